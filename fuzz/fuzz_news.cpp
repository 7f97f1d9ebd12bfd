// The newsfeed's "newsdata.dat" and "newsinfo.dat" as the news manager reads them at start, and
// what it then does with them short of a download: the step it picks, the entry it would show,
// the store page it would open, the list read again as if just fetched.
// Input: one byte N, then N bytes of "newsdata.dat" (N = 255: no such file), the rest
// "newsinfo.dat" (nothing left: no such file).
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/scene/Scene.h"
#include "services/clNewsManager.h"

namespace {

void placeFile(const std::string& path, const std::uint8_t* data, std::size_t size, bool there) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (there) fuzzing::writeFile(path, data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Harness& h = fuzzing::bench();
    static clNewsManager* manager = [&] {
        // No frame ever runs here, so nothing starts a download: the steps are called by hand.
        h.scene().platform().setLinkOpener([](const std::string&) { return true; });
        auto o = h.runtime().templates().instantiate(h.scene(), "Managers/NewsManager");
        return o ? o->getComponent<clNewsManager>() : nullptr;
    }();
    if (!manager) __builtin_trap();
    const std::string folder = h.saveFolder().string() + "/";
    const std::size_t dataSize = size ? data[0] : 255;
    const bool hasData = dataSize != 255;
    const std::size_t dataTaken = hasData ? std::min(dataSize, size ? size - 1 : 0) : 0;
    const std::uint8_t* info = data + (size ? 1 : 0) + dataTaken;
    const std::size_t infoSize = size ? size - 1 - dataTaken : 0;
    placeFile(folder + clNewsManager::cDATA_FILENAME, data + 1, dataTaken, hasData);
    placeFile(folder + clNewsManager::cINFO_FILENAME, info, infoSize, infoSize > 0);

    manager->onCreate(); // reads both files
    manager->onStart();  // picks the first step from them
    if (manager->mPrgCtrl() == clNewsManager::enPrgCtrl::Analize) manager->mAnalize();
    if (manager->mCanShow()) {
        manager->mGetGameTitle();
        manager->mOpenStorePage();
        manager->mShow();
        manager->mEndGameRun();
    }
    // The list read again as a finished download would be.
    manager->mResolver();
    if (manager->mPrgCtrl() == clNewsManager::enPrgCtrl::Analize) manager->mAnalize();
    nlohmann::json j;
    manager->mDescribe(j);
    (void)j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
