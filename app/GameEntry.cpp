#include "app/GameEntry.h"

#include "core/GameSetup.h"

bool startGame(engine::Runtime& runtime) {
    return gyrolla::startGame(runtime);
}
