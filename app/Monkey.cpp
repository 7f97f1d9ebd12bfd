#include "app/Monkey.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"

namespace {
std::string text(const nlohmann::json& j) {
    return j.is_string() ? j.get<std::string>()
                         : j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// What the watchdog leaves out: entries that move with the clock whether or not anyone plays.
constexpr const char* cCLOCKS[] = {"/frame",
                                   "/time",
                                   "/unscaled_time",
                                   "/log",
                                   "/clAdManager/pTimeSpan/secondsSinceInterstitial",
                                   "/clAdManager/pTimeSpan/secondsSinceReward"};

// Keys a player might press on a desktop build, the pause keys among them.
constexpr const char* cKEYS[] = {"Space", "Return", "Escape", "P",   "Left", "Right",
                                 "Up",    "Down",   "M",      "F11", "Tab",  "A"};
} // namespace

Monkey::Monkey(std::uint32_t seed, int width, int height)
    : random_(seed), width_(static_cast<float>(width)), height_(static_cast<float>(height)) {}

void Monkey::afterFrame(engine::Runtime& runtime) {
    const double now = runtime.scene().time().unscaledTime();
    if (now >= busyUntil_) plan(runtime, now);
    watch(runtime, now);
}

std::string Monkey::stillness(const nlohmann::json& summary) {
    nlohmann::json j = summary;
    for (const char* clock : cCLOCKS) {
        const nlohmann::json::json_pointer at(clock);
        if (j.contains(at)) j[at.parent_pointer()].erase(at.back());
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Monkey::where(const nlohmann::json& j) {
    std::string out;
    const nlohmann::json menu = j.value("clMenuManager", nlohmann::json::object());
    out += "menu " + text(menu.value("pCurrentState", nlohmann::json("none")));
    const nlohmann::json screen = menu.value("pSubMenu", nlohmann::json());
    if (screen.is_object()) {
        out += ", screen " + text(screen.value("class", nlohmann::json(""))) + " \"" +
               text(screen.value("name", nlohmann::json(""))) + "\"";
        const nlohmann::json state = screen.value("state", nlohmann::json::object());
        if (!state.empty()) out += " " + text(state);
    } else {
        out += ", no screen";
    }
    const nlohmann::json popups = j.value("clPopupManager", nlohmann::json::object())
                                      .value("popupList", nlohmann::json::array());
    out += "; popups:";
    if (popups.empty()) out += " none";
    for (const nlohmann::json& p : popups) {
        out += " " + text(p.value("class", nlohmann::json(""))) + " \"" +
               text(p.value("template", nlohmann::json(""))) + "\"";
        const nlohmann::json state = p.value("state", nlohmann::json::object());
        if (state.is_object() && !state.empty()) out += " " + text(state);
    }
    const nlohmann::json game = j.value("clGameManager", nlohmann::json::object());
    out += "; game " + text(game.value("pPrgCtrl", nlohmann::json("none")));
    for (const char* step : {"pStartSeq", "pResetGame", "pMainMenu"})
        if (game.contains(step) && text(game[step]) != "Null")
            out += " " + std::string(step) + "=" + text(game[step]);
    if (game.value("pPaused", false)) out += " paused";
    const nlohmann::json run =
        j.value("clGameData", nlohmann::json::object()).value("pGame", nlohmann::json::object());
    out += run.value("pRunning", false) ? "; a run is on (" + text(run.value("pMode", "")) + ")"
                                        : "; no run";
    return out;
}

// A point on the screen. The two draws are separate statements: as arguments of one call their
// order is the compiler's choice, and the same seed would play another game in another build.
engine::Vec2 Monkey::anywhere() {
    const float x = random_.range(0.0f, width_);
    const float y = random_.range(0.0f, height_);
    return {x, y};
}

// A point inside one of the buttons the screen offers now (the touch areas that take input and
// lie on the screen), picked at random; false when there is none.
bool Monkey::aimAtButton(engine::Runtime& runtime, engine::Vec2& at) {
    const nlohmann::json j = engine::StateSummary::instance().build(runtime.scene());
    std::vector<engine::Rect> buttons;
    const auto add = [&](const nlohmann::json& rect) {
        if (!rect.is_array() || rect.size() != 4 ||
            !std::all_of(rect.begin(), rect.end(), [](const auto& v) { return v.is_number(); }))
            return;
        const engine::Rect r{rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(),
                             rect[3].get<float>()};
        const engine::Vec2 centre(r.x + r.width / 2, r.y + r.height / 2);
        if (r.width > 0 && r.height > 0 && centre.x >= 0 && centre.x < width_ && centre.y >= 0 &&
            centre.y < height_)
            buttons.push_back(r);
    };
    // An overlay that covers the screen (an ad, the consent form, the leaderboard) takes every
    // touch while it is up: its own buttons, then, and none of the menus under it.
    bool covered = false;
    for (const auto& [name, section] : j.items()) {
        if (!section.is_object() || !section.contains("overlay")) continue;
        covered = true;
        for (const nlohmann::json& rect :
             section["overlay"].value("buttons", nlohmann::json::array()))
            add(rect);
    }
    if (!covered)
        for (const nlohmann::json& area : j.value("clMenuTouchComponent", nlohmann::json::array()))
            if (area.value("active", false) && area.value("isInputEnabled", false))
                add(area.value("screenRect", nlohmann::json()));
    if (buttons.empty()) return false;
    const engine::Rect& r =
        buttons[static_cast<std::size_t>(random_.range(0, static_cast<int>(buttons.size())))];
    // Somewhere in its middle, as a finger lands on a button.
    const float x = r.x + r.width * random_.range(0.25f, 0.75f);
    const float y = r.y + r.height * random_.range(0.25f, 0.75f);
    at = {x, y};
    return true;
}

// One move, played from the next frame on.
void Monkey::plan(engine::Runtime& runtime, double now) {
    using T = engine::InputEventType;
    const double at = now + 0.02;
    engine::Vec2 p = anywhere();
    const int roll = random_.range(0, 100);
    if (roll < 40) { // a tap, often on a button
        if (random_.range(0, 100) < aimedTaps) aimAtButton(runtime, p);
        script_.add(at, engine::InputEvent::touch(T::TouchDown, 0, p));
        script_.add(at + random_.range(0.03f, 0.15f), engine::InputEvent::touch(T::TouchUp, 0, p));
        busyUntil_ = at + random_.range(0.1f, 1.5f);
    } else if (roll < 65) { // a hold, as the ball's control wants
        const double len = random_.range(0.2f, 3.0f);
        script_.add(at, engine::InputEvent::touch(T::TouchDown, 0, p));
        script_.add(at + len, engine::InputEvent::touch(T::TouchUp, 0, p));
        busyUntil_ = at + len + random_.range(0.05f, 1.0f);
    } else if (roll < 80) { // a drag or swipe (the shop's carousel)
        const engine::Vec2 to = anywhere();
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
        const engine::Vec2 q = anywhere();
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
    const nlohmann::json j = engine::StateSummary::instance().build(runtime.scene());
    std::string state = stillness(j);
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
                         std::to_string(runtime.scene().time().frameCount()) + "): " + where(j));
    }
}
