#include "playfield/PlayerComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "playfield/clPlayer.h"

void registerPlayerComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clPlayer>("clPlayer");
}
