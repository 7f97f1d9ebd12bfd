#include "app/GameEntry.h"

#include "core/GameSetup.h"
#include "core/clGameManager.h"

bool startGame(engine::Runtime& runtime, bool autoplay) {
    clGameManager::sAutoPlay = autoplay;
    return gyrolla::startGame(runtime);
}
