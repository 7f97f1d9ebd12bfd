#include "app/GameEntry.h"

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "menu/clMenuManager.h"
#include "services/clAdManager.h"

bool startGame(engine::Runtime& runtime, bool autoplay, bool dev, bool noAds) {
    clGameManager::sAutoPlay = autoplay;
    clMenuManager::sDevConsoleKey = dev;
    clAdManager::sAdsOff = noAds;
    return gyrolla::startGame(runtime);
}
