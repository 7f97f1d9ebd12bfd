#pragma once
namespace engine {
class ComponentRegistry;
}

// Registers the play field's component types under their template names.
void registerPlayfieldComponents(engine::ComponentRegistry& aRegistry);
