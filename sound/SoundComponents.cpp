/*
 * Registers the sound manager under the name that templates use.
 */
#include "sound/SoundComponents.h"

#include "sound/clSoundManager.h"

void registerSoundComponents(engine::ComponentRegistry& r) {
    r.add<clSoundManager>("clSoundManager");
}
