/*
 * Makes the gem's two component classes available to templates by their class names.
 */
#include "playfield/ItemComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "playfield/clItem.h"

void registerItemComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clItem_A>("clItem_A");
    aRegistry.add<clItemTriggerHit>("clItemTriggerHit");
}
