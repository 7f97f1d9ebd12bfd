#include "app/GameEntry.h"

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "services/clAdManager.h"

bool startGame(engine::Runtime& runtime, bool autoplay, bool noAds) {
    clGameManager::sAutoPlay = autoplay;
    clAdManager::sAdsOff = noAds;
    return gyrolla::startGame(runtime);
}
