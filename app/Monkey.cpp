#include "app/Monkey.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"

namespace {
// Keys a player might press on a desktop build, the pause keys among them.
constexpr const char* cKEYS[] = {"Space", "Return", "Escape", "P",   "Left", "Right",
                                 "Up",    "Down",   "M",      "F11", "Tab",  "A"};
} // namespace

Monkey::Monkey(std::uint32_t seed, int width, int height)
    : random_(seed), width_(static_cast<float>(width)), height_(static_cast<float>(height)) {}

void Monkey::afterFrame(engine::Runtime& runtime) {
    const double now = runtime.scene().time().unscaledTime();
    if (now >= busyUntil_) plan(now);
    watch(runtime, now);
}

// One move, played from the next frame on.
void Monkey::plan(double now) {
    using T = engine::InputEventType;
    const double at = now + 0.02;
    const engine::Vec2 p(random_.range(0.0f, width_), random_.range(0.0f, height_));
    const int roll = random_.range(0, 100);
    if (roll < 40) { // a tap
        script_.add(at, engine::InputEvent::touch(T::TouchDown, 0, p));
        script_.add(at + random_.range(0.03f, 0.15f), engine::InputEvent::touch(T::TouchUp, 0, p));
        busyUntil_ = at + random_.range(0.1f, 1.5f);
    } else if (roll < 65) { // a hold, as the ball's control wants
        const double len = random_.range(0.2f, 3.0f);
        script_.add(at, engine::InputEvent::touch(T::TouchDown, 0, p));
        script_.add(at + len, engine::InputEvent::touch(T::TouchUp, 0, p));
        busyUntil_ = at + len + random_.range(0.05f, 1.0f);
    } else if (roll < 80) { // a drag or swipe (the shop's carousel)
        const engine::Vec2 to(random_.range(0.0f, width_), random_.range(0.0f, height_));
        const int steps = random_.range(2, 12);
        const double len = random_.range(0.1f, 1.0f);
        script_.add(at, engine::InputEvent::touch(T::TouchDown, 0, p));
        for (int i = 1; i <= steps; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(steps);
            script_.add(at + len * k, engine::InputEvent::touch(T::TouchMove, 0, p + (to - p) * k));
        }
        script_.add(at + len, engine::InputEvent::touch(T::TouchUp, 0, to));
        busyUntil_ = at + len + 0.1;
    } else if (roll < 84) { // two fingers at once
        const engine::Vec2 q(random_.range(0.0f, width_), random_.range(0.0f, height_));
        script_.add(at, engine::InputEvent::touch(T::TouchDown, 0, p));
        script_.add(at + 0.05, engine::InputEvent::touch(T::TouchDown, 1, q));
        script_.add(at + 0.3, engine::InputEvent::touch(T::TouchUp, 0, p));
        script_.add(at + 0.4, engine::InputEvent::touch(T::TouchUp, 1, q));
        busyUntil_ = at + 0.6;
    } else if (roll < 92) { // a key
        const char* key = cKEYS[random_.range(0, static_cast<int>(std::size(cKEYS)))];
        script_.add(at, engine::InputEvent::keyEvent(T::KeyDown, key));
        script_.add(at + 0.08, engine::InputEvent::keyEvent(T::KeyUp, key));
        busyUntil_ = at + random_.range(0.1f, 1.0f);
    } else if (roll < 95) { // the focus goes and comes back
        engine::InputEvent e;
        e.type = T::PauseRequest;
        script_.add(at, e);
        busyUntil_ = at + random_.range(0.5f, 4.0f);
    } else { // the player looks away
        busyUntil_ = at + random_.range(1.0f, 8.0f);
    }
}

// Every two seconds: has anything in the game's state moved since the last change?
void Monkey::watch(engine::Runtime& runtime, double now) {
    if (now < nextLook_) return;
    nextLook_ = now + 2;
    nlohmann::json j = engine::StateSummary::instance().build(runtime.scene());
    for (const char* clock : {"frame", "time", "unscaled_time", "log"}) j.erase(clock);
    std::string state = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (state != lastState_) {
        lastState_ = std::move(state);
        lastChange_ = now;
        reported_ = false;
        return;
    }
    if (!reported_ && now - lastChange_ > stuckAfter) {
        reported_ = true;
        engine::logError("monkey: the game has not answered " +
                         std::to_string(static_cast<int>(now - lastChange_)) +
                         " s of input (frame " +
                         std::to_string(runtime.scene().time().frameCount()) + ")");
    }
}
