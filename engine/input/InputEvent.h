#pragma once
// One event from outside, as the backend saw it. Positions are pixels from the bottom left.
#include <array>
#include <cstring>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

enum class InputEventType {
    TouchDown,
    TouchMove,
    TouchUp,
    MouseDown,
    MouseUp,
    MouseMove,
    KeyDown,
    KeyUp,
    PauseRequest, // focus lost, minimised, Escape or P: the game decides what pausing means
    Quit,
};

struct InputEvent {
    InputEventType type = InputEventType::TouchDown;
    int id = 0; // finger id, or mouse button (0 left, 1 right, 2 middle)
    Vec2 position{0.0f};
    std::array<char, 16> key{}; // key name for key events ("Space", "LeftCtrl", "Escape" ...)

    std::string_view keyName() const { return std::string_view(key.data()); }
    void setKey(std::string_view name) {
        key.fill('\0');
        std::memcpy(key.data(), name.data(),
                    name.size() < key.size() - 1 ? name.size() : key.size() - 1);
    }

    static InputEvent touch(InputEventType type, int finger, Vec2 position) {
        InputEvent e;
        e.type = type;
        e.id = finger;
        e.position = position;
        return e;
    }
    static InputEvent keyEvent(InputEventType type, std::string_view name) {
        InputEvent e;
        e.type = type;
        e.setKey(name);
        return e;
    }
};

const char* toString(InputEventType type);

} // namespace engine
