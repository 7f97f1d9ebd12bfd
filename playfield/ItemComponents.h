#pragma once
namespace engine {
class ComponentRegistry;
}

// Registers the gem's component types under their template names.
void registerItemComponents(engine::ComponentRegistry& aRegistry);
