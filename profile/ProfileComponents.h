#pragma once
// The component types of the profile subsystem, by the names templates give them.
namespace engine {
class ComponentRegistry;
} // namespace engine

void registerProfileComponents(engine::ComponentRegistry& r);
