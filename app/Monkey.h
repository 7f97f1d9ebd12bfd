#pragma once
// The soak bot: plays like a careless player, from a seed. Each frame it may tap, hold, drag or
// swipe anywhere on the screen, press keys, ask for a pause or lose the focus; over a long run that
// walks the menus, runs, popups and the shop. It also watches the game: when the state summary
// stops changing for a long stretch of input, the screen has stopped answering and it says so
// with an "ERROR: " line.
#include <cstdint>
#include <string>

#include "engine/base/Random.h"
#include "engine/input/InputScript.h"

namespace engine {
class Runtime;
}

class Monkey {
public:
    Monkey(std::uint32_t seed, int width, int height);

    // The events it plays go here; the frame loop hands them to the game by unscaled time.
    engine::InputScript& script() { return script_; }
    // After every frame: the next moves, and now and then a look at the game's state.
    void afterFrame(engine::Runtime& runtime);

    // Seconds of game time with input and no change of state after which the screen counts as
    // stuck.
    double stuckAfter = 120;

private:
    void plan(double now);
    void watch(engine::Runtime& runtime, double now);

    engine::Random random_;
    engine::InputScript script_;
    float width_, height_;
    double busyUntil_ = 0; // a hold or drag in progress plays out before the next move
    std::string lastState_;
    double lastChange_ = 0;
    double nextLook_ = 0;
    bool reported_ = false;
};
