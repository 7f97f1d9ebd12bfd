// Start-up, counted in instructions: one program per measurement, since a second game in one
// process starts from warm caches and static tables. Run under callgrind with collection on the
// one function that holds the measured stretch:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*StartToFirstFrame*'
//       build/bench/game/bench_startup first-frame
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*StartToMenuTap*'
//       build/bench/game/bench_startup menu-tap
// Without callgrind it prints the frames it took and the wall time. The game is torn down after
// the measured function returns: closing it is not part of starting it.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"

namespace {

// From nothing to the first frame of the start scene: the runtime, the game's registrations, the
// start scene and one frame.
__attribute__((noinline)) int StartToFirstFrame(std::unique_ptr<engine::Harness>& game) {
    game = std::make_unique<engine::Harness>();
    engine::Harness& h = *game;
    if (!gyrolla::startGame(h.runtime())) return -1;
    h.frame();
    return 1;
}

// From nothing to the main menu answering a tap on its play area: the loader's steps, the fade,
// the hand-over, the menu's fade-in, and a tap every other frame until the menu takes one.
__attribute__((noinline)) int StartToMenuTap(std::unique_ptr<engine::Harness>& game) {
    game = std::make_unique<engine::Harness>();
    engine::Harness& h = *game;
    if (!gyrolla::startGame(h.runtime())) return -1;
    const engine::Vec2 playArea(384, 512);
    for (int frame = 0; frame < 2000; ++frame) {
        clGameManager* gm = clGameRefs::pGameManager.get();
        if (gm && gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::FadeOut) return frame;
        const bool down = frame % 2 == 0;
        if (!clGameRefs::pLoader)
            h.queue(engine::InputEvent::touch(down ? engine::InputEventType::TouchDown
                                                   : engine::InputEventType::TouchUp,
                                              0, playArea));
        h.frame();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (what != "first-frame" && what != "menu-tap") {
        std::fprintf(stderr, "usage: bench_startup first-frame|menu-tap\n");
        return 2;
    }
    engine::LogCapture::instance().setEcho(false);
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<engine::Harness> game;
    const int frames = what == "first-frame" ? StartToFirstFrame(game) : StartToMenuTap(game);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    game.reset();
    if (frames < 0) {
        std::fprintf(stderr, "ERROR: %s: the game did not get there\n", argv[1]);
        return 1;
    }
    std::printf("%s: %d frames, %.1f ms\n", argv[1], frames, ms);
    return 0;
}
