#include "app/GameEntry.h"

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "menu/clMenuManager.h"

bool startGame(engine::Runtime& runtime, bool autoplay, bool dev) {
    clGameManager::sAutoPlay = autoplay;
    clMenuManager::sDevConsoleKey = dev;
    return gyrolla::startGame(runtime);
}
