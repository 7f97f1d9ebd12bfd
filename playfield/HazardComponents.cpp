/*
 * Makes the turret classes and the shot class available to templates, each under a string equal to
 * its class name.
 */
#include "playfield/HazardComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "playfield/clHazard.h"
#include "playfield/clProjectile.h"

void registerHazardComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clHazard_A>("clHazard_A");
    aRegistry.add<clHazard_B>("clHazard_B");
    aRegistry.add<clHazard_C>("clHazard_C");
    aRegistry.add<clHazard_D>("clHazard_D");
    aRegistry.add<clProjectile_A>("clProjectile_A");
}
