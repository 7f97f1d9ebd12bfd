#pragma once
// This frame's touches, mouse and named buttons, built from the frame's events at step 1.
//
// Touch phases follow a finger across frames: Began in the frame it went down, then Moved or
// Stationary, Ended in the frame it lifted; the next frame it is gone. A finger that goes down and
// up within one frame is Began in that frame and Ended in the next, so no tap is lost.
#include <array>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class DeviceKind { Desktop, Handheld };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};      // pixels from the bottom left
    Vec2 deltaPosition{0.0f}; // since the previous frame
};

// The named buttons and the keys that drive them.
struct ButtonBinding {
    std::string_view button; // "Jump", "Fire1"
    std::string_view key;    // "Space", "LeftCtrl"; "Mouse0" is the left mouse button
};

class Input {
public:
    Input();

    // Step 1 of the frame.
    void beginFrame(const std::vector<InputEvent>& events);

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* touch(int index) const;

    Vec2 mousePosition() const { return mousePosition_; }
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;

    bool key(std::string_view name) const;
    bool keyDown(std::string_view name) const;
    bool keyUp(std::string_view name) const;
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;

    // A pause was asked for from outside this frame (focus lost, minimised, Escape, P).
    bool pauseRequested() const { return pauseRequested_; }
    bool quitRequested() const { return quitRequested_; }

    DeviceKind deviceKind() const { return deviceKind_; }
    void setDeviceKind(DeviceKind kind) { deviceKind_ = kind; }

private:
    struct KeyState {
        std::array<char, 16> name{};
        bool held = false, down = false, up = false;
    };
    KeyState* keyState(std::string_view name, bool create);
    const KeyState* keyState(std::string_view name) const;
    bool anyBoundKey(std::string_view button, bool KeyState::*flag) const;

    std::vector<Touch> touches_;
    std::vector<int> endNextFrame_; // fingers that went down and up in one frame
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    Vec2 mousePosition_{0.0f};
    std::vector<KeyState> keys_; // every key seen so far
    bool pauseRequested_ = false;
    bool quitRequested_ = false;
    DeviceKind deviceKind_ = DeviceKind::Desktop;
};

} // namespace engine
