#include "app/GameEntry.h"

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "menu/clMenuManager.h"
#include "services/clAdManager.h"

namespace {
// How long an unattended launch looks at a full-screen ad before closing it.
constexpr float kUnattendedAdSeconds = 2.0f;
} // namespace

bool startGame(engine::Runtime& runtime, bool autoplay, bool dev, bool noAds) {
    clGameManager::sAutoPlay = autoplay;
    clMenuManager::sDevConsoleKey = dev;
    clAdManager::sAdsOff = noAds;
    clAdManager::sUnattendedCloseSeconds = autoplay ? kUnattendedAdSeconds : 0.0f;
    return gyrolla::startGame(runtime);
}
