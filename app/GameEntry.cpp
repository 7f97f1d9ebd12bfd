#include "app/GameEntry.h"

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"

bool startGame(engine::Runtime& runtime, bool autoplay) {
    clGameManager::sAutoPlay = autoplay;
    return gyrolla::startGame(runtime);
}
