/*
 * Lets templates attach the dispenser component by the key "clDispenser".
 */
#include "playfield/DispenserComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "playfield/clDispenser.h"

void registerDispenserComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clDispenser>("clDispenser");
}
