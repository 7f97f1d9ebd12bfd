/*
 * Gathers the play field's registrations in one call: three classes are added directly, and the
 * rest through one function for each actor group.
 */
#include "playfield/PlayfieldComponents.h"

#include "core/clMonoBase.h"
#include "engine/templates/ComponentRegistry.h"
#include "playfield/DispenserComponents.h"
#include "playfield/EnemyComponents.h"
#include "playfield/HazardComponents.h"
#include "playfield/ItemComponents.h"
#include "playfield/PlayerComponents.h"
#include "playfield/clAssetManager.h"
#include "playfield/clPlayfield.h"

void registerPlayfieldComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clAssetManager>("clAssetManager");
    aRegistry.add<clPlayfield>("clPlayfield");
    aRegistry.add<clTriggerHit>("clTriggerHit");
    // Each group adds its own classes to the same registry, so this function needn't include their
    // headers.
    registerDispenserComponents(aRegistry);
    registerPlayerComponents(aRegistry);
    registerEnemyComponents(aRegistry);
    registerHazardComponents(aRegistry);
    registerItemComponents(aRegistry);
}
