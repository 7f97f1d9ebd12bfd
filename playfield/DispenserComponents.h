#pragma once
namespace engine {
class ComponentRegistry;
}

// Registers the dispenser's component type under its template name.
void registerDispenserComponents(engine::ComponentRegistry& aRegistry);
