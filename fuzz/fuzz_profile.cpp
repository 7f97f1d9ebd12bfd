// "profiles.dat" as the profile store reads it at start.
#include "FuzzSupport.h"
#include "engine/scene/Scene.h"
#include "profile/clProfileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Harness& h = fuzzing::bench();
    static clProfileManager* manager = [&] {
        auto o = h.runtime().templates().instantiate(h.scene(), "Managers/ProfileManager");
        return o ? o->getComponent<clProfileManager>() : nullptr;
    }();
    if (!manager) __builtin_trap();
    fuzzing::writeFile(manager->pFilePath, data, size);
    manager->pData = clProfileManagerDefs::clData{};
    manager->mLoadData();
    // What the screens read from it must stay in range.
    if (manager->mGetShopIndex() < 0 || manager->mGetShopIndex() >= clGameDefs::cNUMBER_PRODUCTS)
        __builtin_trap();
    manager->mGetRate();
    manager->mGetRandomProductForPurchase();
    return 0;
}
