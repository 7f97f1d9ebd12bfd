#pragma once
namespace engine {
class ComponentRegistry;
}

// Registers the ball's component types under their template names.
void registerPlayerComponents(engine::ComponentRegistry& aRegistry);
