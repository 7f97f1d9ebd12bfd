/*
 * Makes the ball component and its shop component available to templates by class name.
 */
#include "playfield/PlayerComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "playfield/clPlayer.h"
#include "playfield/clPlayerShop.h"

void registerPlayerComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clPlayer>("clPlayer");
    aRegistry.add<clPlayerShop>("clPlayerShop");
}
