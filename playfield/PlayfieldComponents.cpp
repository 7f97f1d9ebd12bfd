#include "playfield/PlayfieldComponents.h"

#include "engine/templates/ComponentRegistry.h"

void registerPlayfieldComponents(engine::ComponentRegistry& aRegistry) { (void)aRegistry; }
