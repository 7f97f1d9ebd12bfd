/*
 * Checks how clButton turns touch and mouse input into the states Down, Up and Null and into
 * callbacks. Each test builds its own ButtonBench, which picks the platform, places one button
 * under the menu camera and writes each callback into a list of strings. A step queues events,
 * runs a frame and then calls mInput, because the button is polled by its owner. The running flag
 * and the game references are static, so the bench sets them up when it is built and puts them
 * back when it goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conductor/GameSetup.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "menu/clButton.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Vec2;
using State = clButton::enControlState;

// The pixel of the world origin, where the bench puts the button. At 200 by 100 it reaches 100
// pixels to either side and 50 up and down, which leaves cOUT well outside.
constexpr Vec2 cIN{384, 512};
constexpr Vec2 cOUT{50, 50};

// Packs the platform into options because the harness takes it at construction, in the bench's
// initialiser list.
engine::HarnessOptions on(engine::PlatformKind aPlatform) {
    engine::HarnessOptions o;
    o.platform = aPlatform;
    return o;
}

// A 200 × 100 button in the middle of the menu camera's view that writes down its callbacks.
struct ButtonBench {
    explicit ButtonBench(engine::PlatformKind aPlatform) : h(on(aPlatform)) {
        engine::LogCapture::instance().setEcho(false);
        gyrolla::registerGameComponents(h.runtime());
        clGameRefs::mClear();
        // The button ignores input outside a run, so without this every press in these tests would
        // go unnoticed.
        clGameData::pGame.pRunning = true;
        h.runtime().templates().instantiate(h.scene(), "Scenes/Start/MenuCamera");
        engine::SceneObject& o = h.scene().createObject("Button");
        o.addComponent<engine::BoxCollider2D>().setSize(Vec2(200, 100));
        button = &o.addComponent<clButton>();
        // The callbacks capture this, so a bench has to stay where it was built and must not be
        // copied or moved.
        button->mOnEventDown = [this] { calls.push_back("down"); };
        button->mOnEventUp = [this] { calls.push_back("up"); };
        // Anything but Up is written as "event down". A callback for Null would therefore show as
        // an extra "event down", and the expected lists also prove that there is none.
        button->mOnEvent = [this](State s) {
            calls.push_back(s == State::Up ? "event up" : "event down");
        };
        h.frame();
    }
    // Undoes the static state while h still exists, since members are destroyed after this body
    // has run.
    ~ButtonBench() {
        clGameData::pGame.pRunning = false;
        clGameRefs::mClear();
    }
    // One frame with the events, then the owner's poll.
    void step(std::initializer_list<InputEvent> aEvents = {}) {
        for (const InputEvent& e : aEvents) h.queue(e);
        h.frame();
        // Polled after the frame, so the button sees the events queued above within the same step.
        button->mInput();
    }
    static InputEvent finger(InputEventType aType, Vec2 aAt) {
        return InputEvent::touch(aType, 0, aAt);
    }
    // Left button; the event's id is the mouse button.
    static InputEvent mouse(InputEventType aType, Vec2 aAt) {
        // The touch helper serves to fill in type, id and position. The type passed in is what
        // makes it a mouse event.
        return InputEvent::touch(aType, 0, aAt);
    }
    bool pressedLook() const { return button->transform().localScale().x > 1.05f; }

    engine::Harness h;
    clButton* button = nullptr;
    std::vector<std::string> calls;
};

TEST(TouchButton, AFingerPressAndReleaseOnTheButtonCallsBack) {
    ButtonBench b(engine::PlatformKind::Android);
    // The control type follows from the platform given to the harness: Touch here, Mouse in the
    // desktop test.
    EXPECT_EQ(b.button->mControl().pType, clButton::enControlType::Touch);
    b.step({ButtonBench::finger(InputEventType::TouchDown, cIN)});
    EXPECT_EQ(b.button->mControl().pState, State::Down);
    EXPECT_TRUE(b.pressedLook());
    // Pressing enlarges the button in its plane and leaves the depth alone.
    EXPECT_EQ(b.button->transform().localScale().z, 1.0f);
    b.step({ButtonBench::finger(InputEventType::TouchUp, cIN)});
    EXPECT_EQ(b.button->mControl().pState, State::Up);
    EXPECT_FALSE(b.pressedLook());
    // For each change the specific callback comes before the general one.
    EXPECT_EQ(b.calls, (std::vector<std::string>{"down", "event down", "up", "event up"}));
}

// Null is the end of a press that did not count, as opposed to Up, which is a release on the
// button. Neither "up" nor "event up" is called for it, so an owner hears of the press but not of
// its end.
TEST(TouchButton, AnAbandonedPressEndsInNullWithoutARelease) {
    struct Case {
        const char* what;
        std::vector<InputEvent> after; // after a press on the button
    };
    const Case cases[] = {
        {"lifted elsewhere",
         {ButtonBench::finger(InputEventType::TouchMove, cOUT),
          ButtonBench::finger(InputEventType::TouchUp, cOUT)}},
        {"slid off", {ButtonBench::finger(InputEventType::TouchMove, cOUT)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each case, so the state and the recorded calls start empty.
        ButtonBench b(engine::PlatformKind::Android);
        b.step({ButtonBench::finger(InputEventType::TouchDown, cIN)});
        b.step(); // stationary
        // One step per event, so the move and the lift are seen in separate frames.
        for (const InputEvent& e : c.after) b.step({e});
        EXPECT_EQ(b.button->mControl().pState, State::Null);
        EXPECT_FALSE(b.pressedLook());
        EXPECT_EQ(b.calls, (std::vector<std::string>{"down", "event down"}));
    }
}

TEST(TouchButton, TheMouseOnADesktop) {
    ButtonBench b(engine::PlatformKind::Desktop);
    EXPECT_EQ(b.button->mControl().pType, clButton::enControlType::Mouse);
    b.step({ButtonBench::mouse(InputEventType::MouseDown, cIN)});
    b.step({ButtonBench::mouse(InputEventType::MouseUp, cIN)});
    EXPECT_EQ(b.button->mControl().pState, State::Up);
    b.step({ButtonBench::mouse(InputEventType::MouseDown, cIN)});
    // Released outside without a move in between: the place of the release decides, so the second
    // press ends in Null and adds just its two "down" lines.
    b.step({ButtonBench::mouse(InputEventType::MouseUp, cOUT)});
    EXPECT_EQ(b.button->mControl().pState, State::Null);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"down", "event down", "up", "event up", "down",
                                                 "event down"}));
}

// Each pass breaks exactly one of the two conditions: first no run with the button enabled, then a
// run with the button disabled. Either is enough to keep it in Null.
TEST(TouchButton, DeafOutsideARunOrWhenSwitchedOff) {
    for (bool running : {false, true}) {
        ButtonBench b(engine::PlatformKind::Android);
        clGameData::pGame.pRunning = running;
        b.button->mEnabled(!running);
        b.step({ButtonBench::finger(InputEventType::TouchDown, cIN)});
        EXPECT_EQ(b.button->mControl().pState, State::Null);
        EXPECT_TRUE(b.calls.empty());
    }
}

// Traces the states directly, without input. Up from Null is ignored, Down fires, the second Down
// changes nothing, Null resets silently, and the last Up finds no press to release. One pair of
// calls remains out of five.
TEST(TouchButton, StateChangesFireOnlyOnARealChange) {
    ButtonBench b(engine::PlatformKind::Android);
    b.button->mSetInputControl(State::Up); // not pressed: nothing to release
    b.button->mSetInputControl(State::Down);
    b.button->mSetInputControl(State::Down);
    b.button->mSetInputControl(State::Null);
    b.button->mSetInputControl(State::Up);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"down", "event down"}));
    EXPECT_FALSE(b.pressedLook());
}

} // namespace
