#pragma once
namespace engine {
class ComponentRegistry;
}

// Registers the four turret kinds and the shot under their template names, "clHazard_A" ...
// "clHazard_D" and "clProjectile_A".
void registerHazardComponents(engine::ComponentRegistry& aRegistry);
