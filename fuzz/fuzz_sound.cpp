// "sound.dat" as the sound manager reads it at start.
#include "FuzzSupport.h"
#include "engine/scene/Scene.h"
#include "sound/clSoundManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Harness& h = fuzzing::bench();
    // Built on the first run and used for all later ones, so mLoadData() runs repeatedly on one
    // object.
    static clSoundManager* manager = [&] {
        auto o = h.runtime().templates().instantiate(h.scene(), "Managers/SoundManager");
        return o ? o->getComponent<clSoundManager>() : nullptr;
    }();
    // Null when the template or its component is missing; going on would test nothing.
    if (!manager) __builtin_trap();
    fuzzing::writeFile(manager->mGetFilePath(), data, size);
    manager->mLoadData();
    return 0;
}
