/*
 * Turns the events of one frame into touch, mouse and key state that the game then queries.
 * beginFrame() first ages what the last frame left, dropping finished touches and clearing the
 * one-frame flags, and then applies the new events in order. Held state carries over between
 * frames, while down and up flags last for one. Mouse buttons are also recorded as keys, so named
 * buttons need just one lookup path: from kBindings to a key's flags.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// clang-format off
constexpr ButtonBinding kBindings[] = {
    {"Jump",  "Space"},
    {"Fire1", "LeftCtrl"},
    {"Fire1", "Mouse0"},
    // Players reach for Space first; on a controller any face button holds.
    {"Fire1", "Space"},
    {"Fire1", "PadA"},
    {"Fire1", "PadB"},
    {"Fire1", "PadX"},
    {"Fire1", "PadY"},
    {"Fire2", "LeftAlt"},
    {"Fire2", "Mouse1"},
    {"Submit", "Return"},
    {"Cancel", "Escape"},
};
// clang-format on

bool sameName(const std::array<char, 16>& stored, std::string_view name) {
    // Reads up to the first zero byte. At most 15 characters are stored, so a longer name matches
    // nothing.
    return std::string_view(stored.data()) == name;
}

constexpr std::string_view kMouseKeys[3] = {"Mouse0", "Mouse1", "Mouse2"};
} // namespace

const char* toString(InputEventType type) {
    switch (type) {
    case InputEventType::TouchDown:
        return "down";
    case InputEventType::TouchMove:
        return "move";
    case InputEventType::TouchUp:
        return "up";
    case InputEventType::MouseDown:
        return "mousedown";
    case InputEventType::MouseUp:
        return "mouseup";
    case InputEventType::MouseMove:
        return "mousemove";
    case InputEventType::KeyDown:
        return "key";
    case InputEventType::KeyUp:
        return "keyup";
    case InputEventType::PauseRequest:
        return "pause";
    case InputEventType::Quit:
        return "quit";
    }
    return "?";
}

Input::Input() {
    touches_.reserve(16);
    endNextFrame_.reserve(16);
    keys_.reserve(32);
}

// The pointer holds only until another key is created, since keys_ may then move its storage.
Input::KeyState* Input::keyState(std::string_view name, bool create) {
    for (KeyState& k : keys_)
        if (sameName(k.name, name)) return &k;
    if (!create) return nullptr;
    KeyState& k = keys_.emplace_back();
    // The name starts out zero-filled and its last byte is never written, so it stays terminated.
    std::memcpy(k.name.data(), name.data(), std::min(name.size(), k.name.size() - 1));
    return &k;
}

const Input::KeyState* Input::keyState(std::string_view name) const {
    for (const KeyState& k : keys_)
        if (sameName(k.name, name)) return &k;
    return nullptr;
}

void Input::beginFrame(const std::vector<InputEvent>& events) {
    // Last frame's ended touches leave; the rest start the frame as stationary.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    // This must follow both passes above: before the erase the touch would vanish without showing
    // Ended, and before the reset its phase would be overwritten with Stationary.
    for (int finger : endNextFrame_)
        for (Touch& t : touches_)
            if (t.fingerId == finger) t.phase = TouchPhase::Ended;
    endNextFrame_.clear();

    mouseDown_.fill(false);
    mouseUp_.fill(false);
    for (KeyState& k : keys_) k.down = k.up = false;
    pauseRequested_ = false;

    // Ended touches are passed over, so a finger id that goes down again in the same frame gets a
    // touch of its own.
    auto findTouch = [this](int finger) -> Touch* {
        for (Touch& t : touches_)
            if (t.fingerId == finger && t.phase != TouchPhase::Ended) return &t;
        return nullptr;
    };

    for (const InputEvent& e : events) {
        switch (e.type) {
        case InputEventType::TouchDown:
            if (Touch* t = findTouch(e.id)) {
                t->position = e.position; // a repeated down is a move
            } else {
                touches_.push_back(Touch{e.id, TouchPhase::Began, e.position, Vec2(0.0f)});
            }
            break;
        case InputEventType::TouchMove:
            if (Touch* t = findTouch(e.id)) {
                // Several moves in one frame add up: going from x 10 to 12 to 15 gives a delta of
                // 5. A touch that began this frame keeps its Began phase even when it moves.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase == TouchPhase::Stationary && t->deltaPosition != Vec2(0.0f))
                    t->phase = TouchPhase::Moved;
            }
            break;
        case InputEventType::TouchUp:
            if (Touch* t = findTouch(e.id)) {
                t->position = e.position;
                if (t->phase == TouchPhase::Began)
                    endNextFrame_.push_back(e.id);
                else
                    t->phase = TouchPhase::Ended;
            }
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            mousePosition_ = e.position;
            if (e.id >= 0 && e.id < 3) {
                const bool down = e.type == InputEventType::MouseDown;
                (down ? mouseDown_ : mouseUp_)[e.id] = true;
                mouseHeld_[e.id] = down;
                KeyState* k = keyState(kMouseKeys[e.id], true);
                k->held = down;
                (down ? k->down : k->up) = true;
            }
            break;
        case InputEventType::MouseMove:
            mousePosition_ = e.position;
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            KeyState* k = keyState(e.keyName(), true);
            const bool down = e.type == InputEventType::KeyDown;
            // A repeated KeyDown while the key is held sets no new down flag. A press and release
            // within one frame leave both flags set and held false.
            if (down && !k->held) k->down = true;
            if (!down && k->held) k->up = true;
            k->held = down;
            break;
        }
        case InputEventType::PauseRequest:
            pauseRequested_ = true;
            break;
        case InputEventType::Quit:
            // Unlike the pause request, this is not cleared by beginFrame(), so it stays set once
            // a quit has come.
            quitRequested_ = true;
            break;
        }
    }
}

const Touch* Input::touch(int index) const {
    // The index is a place in the list, not a finger id, and can shift when earlier touches leave.
    // The pointer is good until the next beginFrame().
    return index >= 0 && index < touchCount() ? &touches_[index] : nullptr;
}

bool Input::mouseButton(int b) const {
    return b >= 0 && b < 3 && mouseHeld_[b];
}
bool Input::mouseButtonDown(int b) const {
    return b >= 0 && b < 3 && mouseDown_[b];
}
bool Input::mouseButtonUp(int b) const {
    return b >= 0 && b < 3 && mouseUp_[b];
}

bool Input::key(std::string_view name) const {
    const KeyState* k = keyState(name);
    return k && k->held;
}

bool Input::keyDown(std::string_view name) const {
    const KeyState* k = keyState(name);
    return k && k->down;
}

bool Input::keyUp(std::string_view name) const {
    const KeyState* k = keyState(name);
    return k && k->up;
}

// The flag is a member pointer, so held, down and up share this loop. One matching key is enough:
// with Space held and LeftCtrl just released, Fire1 answers true to both button() and buttonUp().
// An unknown name gives false.
bool Input::anyBoundKey(std::string_view button, bool KeyState::*flag) const {
    for (const ButtonBinding& b : kBindings)
        if (b.button == button)
            if (const KeyState* k = keyState(b.key); k && k->*flag) return true;
    return false;
}

bool Input::button(std::string_view name) const {
    return anyBoundKey(name, &KeyState::held);
}
bool Input::buttonDown(std::string_view name) const {
    return anyBoundKey(name, &KeyState::down);
}
bool Input::buttonUp(std::string_view name) const {
    return anyBoundKey(name, &KeyState::up);
}

} // namespace engine
