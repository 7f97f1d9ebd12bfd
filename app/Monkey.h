#pragma once
// The soak bot: plays like a careless player, from a seed. Each frame it may tap, hold, drag or
// swipe anywhere on the screen, press keys, ask for a pause or lose the focus; some of its taps
// go to the buttons the menus show, as a player's would. Over a long run that walks the menus,
// runs, popups and the shop. It also watches the game: when the state summary stops changing for
// a long stretch of input, the screen has stopped answering and it says so with an "ERROR: "
// line that names where the game was.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Math.h"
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

    // What the watchdog compares: the state summary without the entries that move with the clock
    // alone (frame, times, the log, the ad manager's seconds since its last ads).
    static std::string stillness(const nlohmann::json& summary);
    // Where the game is, for a report: the menu manager's state and screen, the open popups, the
    // game manager's flow and whether a run is on.
    static std::string where(const nlohmann::json& summary);

    // Seconds of game time with input and no change of state after which the screen counts as
    // stuck.
    double stuckAfter = 120;
    // Of its taps, the share aimed at a button the menus show (percent).
    int aimedTaps = 50;

private:
    engine::Vec2 anywhere();
    bool aimAtButton(engine::Runtime& runtime, engine::Vec2& at);
    void plan(engine::Runtime& runtime, double now);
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
