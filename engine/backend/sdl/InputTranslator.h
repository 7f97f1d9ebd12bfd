#pragma once
// Turns the window's raw input into the engine's events. The mouse plays the first touch (id 0)
// so the one-touch game runs on a desktop; real fingers get small ids from 1 in order of contact.
// The platform layer fakes mouse events from touches and touches from the mouse; those echoes are
// dropped here so nothing arrives twice. No SDL here: the SDL glue calls these with plain values.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/ViewLayout.h"
#include "engine/input/InputEvent.h"

namespace engine::sdl {

// Small stable ids for the fingers on the glass: 1, 2, ... in order of contact, the lowest free
// one reused when a finger lifts.
class FingerIds {
public:
    static constexpr int kMaxFingers = 10;
    // The id of a new finger; 0 when every slot is taken.
    int press(std::int64_t finger);
    // The id of a finger already down; 0 when unknown.
    int find(std::int64_t finger) const;
    // Frees the finger's id and answers it; 0 when unknown.
    int lift(std::int64_t finger);
    bool held(int id) const { return id >= 1 && id <= kMaxFingers && used_[id - 1]; }
    void clear() { used_.fill(false); }

private:
    std::array<std::int64_t, kMaxFingers> fingers_{};
    std::array<bool, kMaxFingers> used_{};
};

class InputTranslator {
public:
    enum class MouseButton { Left, Right, Middle, Other };
    enum class FingerPhase { Down, Move, Up };
    // The buttons of a game controller the game has a use for; the rest are ignored.
    enum class PadButton { A, B, X, Y, Start, Other };

    void setMapping(const ViewMapping& mapping) { mapping_ = mapping; }
    const ViewMapping& mapping() const { return mapping_; }

    // Positions in window points (top-left origin). `fromTouch`: the platform made it up from a
    // finger.
    void mouseButton(MouseButton button, bool down, Vec2 window, bool fromTouch,
                     std::vector<InputEvent>& out);
    void mouseMotion(Vec2 window, bool fromTouch, std::vector<InputEvent>& out);
    // Normalised window position (0..1 from the top left). `fromMouse`: the platform made it up
    // from the mouse.
    void finger(FingerPhase phase, std::int64_t finger, Vec2 normalised, bool fromMouse,
                std::vector<InputEvent>& out);
    // A named key; repeats of a held key are dropped. Escape and P also ask for a pause.
    void key(std::string_view name, bool down, bool repeat, std::vector<InputEvent>& out);
    // A controller's button, as the key "PadA", "PadB", "PadX", "PadY" or "PadStart"; Start also
    // asks for a pause.
    void padButton(PadButton button, bool down, std::vector<InputEvent>& out);
    // Focus lost or minimised: held touches and controller buttons end (their ups will never
    // come) and a pause is asked.
    void focusLost(std::vector<InputEvent>& out);
    void quit(std::vector<InputEvent>& out);

    bool mouseTouching() const { return leftHeld_; }

private:
    Vec2 fromWindowPixel(Vec2 window) const;

    ViewMapping mapping_;
    FingerIds fingers_;
    bool leftHeld_ = false;
    std::array<bool, 5> padHeld_{};                         // by PadButton, Other excluded
    Vec2 lastMouse_{0.0f};                                  // game-view pixels
    std::array<Vec2, FingerIds::kMaxFingers> lastFinger_{}; // by finger id - 1, game-view pixels
};

} // namespace engine::sdl
