#pragma once
// The screens' component types, by the names templates give them.
namespace engine {
class ComponentRegistry;
}

void registerScreenComponents(engine::ComponentRegistry& aRegistry);
