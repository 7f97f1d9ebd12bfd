/*
 * Each handler turns one raw report into zero or more events appended to the caller's list, so the
 * order of the pushes is the order the game sees. Pointer positions pass through the current
 * mapping, which has to be set before input arrives. Held buttons, finger slots and last positions
 * are remembered between calls, and focusLost uses them to close whatever is still down.
 */
#include "engine/backend/sdl/InputTranslator.h"

namespace engine::sdl {

// [SECTION] FingerIds

int FingerIds::press(std::int64_t finger) {
    // A repeated press of a finger already down keeps its id instead of taking a second slot.
    if (const int known = find(finger)) return known;
    // Scanning from the bottom gives the lowest free id: with 1, 2 and 3 held, lifting 2 makes the
    // next new finger 2 again.
    for (int i = 0; i < kMaxFingers; ++i)
        if (!used_[i]) {
            used_[i] = true;
            fingers_[i] = finger;
            return i + 1;
        }
    return 0;
}

int FingerIds::find(std::int64_t finger) const {
    for (int i = 0; i < kMaxFingers; ++i)
        if (used_[i] && fingers_[i] == finger) return i + 1;
    return 0;
}

int FingerIds::lift(std::int64_t finger) {
    const int id = find(finger);
    if (id) used_[id - 1] = false;
    return id;
}

// [SECTION] Mouse

namespace {

InputEvent at(InputEventType type, int id, Vec2 position) {
    return InputEvent::touch(type, id, position);
}

// These ids number mouse buttons and are separate from touch ids, where 0 is the mouse and fingers
// start at 1.
int buttonId(InputTranslator::MouseButton b) {
    switch (b) {
    case InputTranslator::MouseButton::Left:
        return 0;
    case InputTranslator::MouseButton::Right:
        return 1;
    case InputTranslator::MouseButton::Middle:
        return 2;
    case InputTranslator::MouseButton::Other:
        return 3;
    }
    return 3;
}

} // namespace

Vec2 InputTranslator::fromWindowPixel(Vec2 window) const {
    // SDL reports the pixel the pointer is on; aim at its centre so the top row stays inside.
    return mapping_.fromWindow(window.x + 0.5f, window.y + 0.5f);
}

void InputTranslator::mouseButton(MouseButton button, bool down, Vec2 window, bool fromTouch,
                                  std::vector<InputEvent>& out) {
    if (fromTouch) return; // the finger itself arrives as a touch
    const Vec2 p = fromWindowPixel(window);
    lastMouse_ = p;
    out.push_back(
        at(down ? InputEventType::MouseDown : InputEventType::MouseUp, buttonId(button), p));
    // Only a change of the left button becomes a touch. If focusLost has already ended the press,
    // the late release still gives MouseUp but no second TouchUp.
    if (button != MouseButton::Left || down == leftHeld_) return;
    leftHeld_ = down;
    out.push_back(at(down ? InputEventType::TouchDown : InputEventType::TouchUp, 0, p));
}

void InputTranslator::mouseMotion(Vec2 window, bool fromTouch, std::vector<InputEvent>& out) {
    if (fromTouch) return;
    const Vec2 p = fromWindowPixel(window);
    lastMouse_ = p;
    out.push_back(at(InputEventType::MouseMove, 0, p));
    if (leftHeld_) out.push_back(at(InputEventType::TouchMove, 0, p));
}

// [SECTION] Fingers

void InputTranslator::finger(FingerPhase phase, std::int64_t finger, Vec2 normalised,
                             bool fromMouse, std::vector<InputEvent>& out) {
    if (fromMouse) return; // the mouse itself arrives as touch 0
    // A fraction of the window is already a continuous position, so no half pixel is added: 0.5
    // across an 800-wide window is 400.
    const Vec2 window(normalised.x * static_cast<float>(mapping_.window.width),
                      normalised.y * static_cast<float>(mapping_.window.height));
    const Vec2 p = mapping_.fromWindow(window.x, window.y);
    // Lifting frees the slot at once, but the returned id still labels the TouchUp below.
    const int id = phase == FingerPhase::Down   ? fingers_.press(finger)
                   : phase == FingerPhase::Move ? fingers_.find(finger)
                                                : fingers_.lift(finger);
    if (!id) return; // a finger we never saw go down, or an eleventh one
    lastFinger_[id - 1] = p;
    switch (phase) {
    case FingerPhase::Down:
        out.push_back(at(InputEventType::TouchDown, id, p));
        return;
    case FingerPhase::Move:
        out.push_back(at(InputEventType::TouchMove, id, p));
        return;
    case FingerPhase::Up:
        out.push_back(at(InputEventType::TouchUp, id, p));
        return;
    }
}

// [SECTION] Keys and window

void InputTranslator::key(std::string_view name, bool down, bool repeat,
                          std::vector<InputEvent>& out) {
    if (name.empty() || repeat) return;
    out.push_back(
        InputEvent::keyEvent(down ? InputEventType::KeyDown : InputEventType::KeyUp, name));
    // The pause follows the KeyDown, and the release asks for nothing.
    if (down && (name == "Escape" || name == "P"))
        out.push_back(InputEvent::keyEvent(InputEventType::PauseRequest, ""));
}

namespace {

// Indexed by PadButton's value, so the order must match the enum: Start is 4, the last entry.
constexpr std::string_view kPadKeys[] = {"PadA", "PadB", "PadX", "PadY", "PadStart"};

} // namespace

void InputTranslator::padButton(PadButton button, bool down, std::vector<InputEvent>& out) {
    const auto index = static_cast<std::size_t>(button);
    // The range test comes first because Other is 5, past the end of both arrays. A report that
    // changes nothing is dropped.
    if (index >= padHeld_.size() || padHeld_[index] == down) return;
    padHeld_[index] = down;
    out.push_back(InputEvent::keyEvent(down ? InputEventType::KeyDown : InputEventType::KeyUp,
                                       kPadKeys[index]));
    if (down && button == PadButton::Start)
        out.push_back(InputEvent::keyEvent(InputEventType::PauseRequest, ""));
}

void InputTranslator::focusLost(std::vector<InputEvent>& out) {
    // The window will not see the ups of what is held now; end it here so no touch sticks.
    if (leftHeld_) {
        leftHeld_ = false;
        out.push_back(at(InputEventType::MouseUp, 0, lastMouse_));
        out.push_back(at(InputEventType::TouchUp, 0, lastMouse_));
    }
    // Runs before the clear, which would make held answer false for every finger and lose their
    // TouchUps.
    for (int id = 1; id <= FingerIds::kMaxFingers; ++id)
        if (fingers_.held(id)) out.push_back(at(InputEventType::TouchUp, id, lastFinger_[id - 1]));
    fingers_.clear();
    // Controllers are not heard while the window is away; a button held now would stick.
    for (std::size_t i = 0; i < padHeld_.size(); ++i)
        if (padHeld_[i]) {
            padHeld_[i] = false;
            out.push_back(InputEvent::keyEvent(InputEventType::KeyUp, kPadKeys[i]));
        }
    // Sent even when nothing was held, and after the releases, so the game sees every input end
    // before the pause.
    out.push_back(InputEvent::keyEvent(InputEventType::PauseRequest, ""));
}

void InputTranslator::quit(std::vector<InputEvent>& out) {
    out.push_back(InputEvent::keyEvent(InputEventType::Quit, ""));
}

} // namespace engine::sdl
