#pragma once
// The presentation subsystem's component types, by the names templates give them.
namespace engine {
class ComponentRegistry;
}

void registerPresentationComponents(engine::ComponentRegistry& aRegistry);
