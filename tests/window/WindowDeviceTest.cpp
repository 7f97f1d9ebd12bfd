// The window backend with SDL itself, on the offscreen driver: what it asks of SDL when it opens,
// and a game controller (SDL's virtual one) arriving as the keys the game binds.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"

namespace {

using namespace engine;

class Device : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions w;
        w.width = 240;
        w.height = 320;
        w.mute = true;
        std::string error;
        backend = createSdlBackend(w, error);
        ASSERT_NE(backend, nullptr) << error;
    }
    // One frame's events.
    std::vector<InputEvent> frame() {
        FrameInput in;
        backend->beginFrame(in);
        backend->endFrame();
        return in.events;
    }
    static bool has(const std::vector<InputEvent>& events, InputEventType type,
                    std::string_view key) {
        for (const InputEvent& e : events)
            if (e.type == type && e.keyName() == key) return true;
        return false;
    }
    std::unique_ptr<Backend> backend;
};

// Without it SDL swallows the click that brings the window back (the resume button took two).
TEST_F(Device, TheClickThatFocusesTheWindowReachesTheGame) {
    const char* hint = SDL_GetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
    ASSERT_NE(hint, nullptr);
    EXPECT_STREQ(hint, "1");
}

TEST_F(Device, AControllersFaceButtonsAndStartArriveAsKeys) {
    // An offscreen window never has the focus, and SDL keeps a controller quiet without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    frame(); // the backend hears of the controller and opens it
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_TRUE(has(frame(), InputEventType::KeyDown, "PadA"));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_TRUE(has(frame(), InputEventType::KeyUp, "PadA"));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    const auto start = frame();
    EXPECT_TRUE(has(start, InputEventType::KeyDown, "PadStart"));
    EXPECT_TRUE(has(start, InputEventType::PauseRequest, ""));

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    frame(); // and lets it go again
}

} // namespace
