#include "app/GameEntry.h"

#include "core/GameSetup.h"
#include "core/clGameManager.h"
#include "menu/clMenuManager.h"

bool startGame(engine::Runtime& runtime, bool autoplay, bool dev) {
    clGameManager::sAutoPlay = autoplay;
    clMenuManager::sDevConsoleKey = dev;
    return gyrolla::startGame(runtime);
}
