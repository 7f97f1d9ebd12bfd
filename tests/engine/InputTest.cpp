/*
 * Turns short text scripts of timed touches, keys and pause requests into input and checks what a
 * scene sees of it. Two tests run a script through the headless harness and read the input state
 * after each frame, so their expectations depend on which sixtieth of a second an event falls in.
 * The other two stop at the parser and look at the events and errors it yields.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/input/InputScript.h"

using namespace engine;

namespace {

TEST(Input, TouchPhasesFollowAFingerAcrossFrames) {
    Harness h;
    h.script(R"(
        # finger 0 holds and drags; finger 1 taps within one frame
        0.010 down 100 200
        0.030 move 120 200
        0.030 down 1 400 500
        0.031 up 1 400 500
        0.070 up 120 200
    )");
    // Frame k sees the events of (k-1/60, k/60].
    h.frame(); // t = 1/60: down
    ASSERT_EQ(h.scene().input().touchCount(), 1);
    EXPECT_EQ(h.scene().input().touch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(h.scene().input().touch(0)->position, Vec2(100, 200));
    h.frame(); // t = 2/60: move, and finger 1 down and up at once
    ASSERT_EQ(h.scene().input().touchCount(), 2);
    EXPECT_EQ(h.scene().input().touch(0)->phase, TouchPhase::Moved);
    // The delta is the way moved since the last frame: 120 - 100 = 20.
    EXPECT_EQ(h.scene().input().touch(0)->deltaPosition, Vec2(20, 0));
    EXPECT_EQ(h.scene().input().touch(1)->phase, TouchPhase::Began) << "a tap is never lost";
    // Finger 1 went up at 0.031, within the frame before, but its end is held back to this one so
    // that both phases can be seen.
    h.frame(); // t = 3/60: nothing new
    ASSERT_EQ(h.scene().input().touchCount(), 2);
    EXPECT_EQ(h.scene().input().touch(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(h.scene().input().touch(1)->phase, TouchPhase::Ended);
    // The ended touch is gone one frame after it was reported. The up of finger 0 at 0.070 is
    // still to come, as this frame ends at 0.067.
    h.frame(); // t = 4/60
    EXPECT_EQ(h.scene().input().touchCount(), 1);
    h.frame(); // t = 5/60 = 0.083: up
    ASSERT_EQ(h.scene().input().touchCount(), 1);
    EXPECT_EQ(h.scene().input().touch(0)->phase, TouchPhase::Ended);
    h.frame();
    EXPECT_EQ(h.scene().input().touchCount(), 0);
}

TEST(Input, KeysDriveTheNamedButtons) {
    Harness h;
    // The second and third events lie on the edge of frame 3, which ends at 3/60 = 0.05 and
    // includes it.
    h.script("0.01 keydown Space\n0.05 keyup Space\n0.05 key LeftCtrl\n0.07 pause\n");
    h.frame();
    EXPECT_TRUE(h.scene().input().buttonDown("Jump"));
    EXPECT_TRUE(h.scene().input().button("Jump"));
    h.frame();
    EXPECT_FALSE(h.scene().input().buttonDown("Jump"));
    EXPECT_TRUE(h.scene().input().button("Jump"));
    h.frame(); // 0.05: Space up, Ctrl pressed and released
    EXPECT_TRUE(h.scene().input().buttonUp("Jump"));
    // A key pressed and released within one frame still shows its down edge, while its held state
    // already reads false.
    EXPECT_TRUE(h.scene().input().buttonDown("Fire1"));
    EXPECT_FALSE(h.scene().input().button("Fire1"));
    h.frame();
    EXPECT_FALSE(h.scene().input().pauseRequested());
    h.frame(); // 0.083: the pause request
    EXPECT_TRUE(h.scene().input().pauseRequested());
    h.frame();
    EXPECT_FALSE(h.scene().input().pauseRequested()) << "a request lasts one frame";
}

TEST(InputScript, BadLinesAreReportedAndSkipped) {
    LogCapture::instance().setEcho(false);
    // Cleared first, so the messages searched for below come from this parse.
    LogCapture::instance().reset();
    const InputScript s = InputScript::parse(
        "0.5 tap 10 20\nsoon down 1 2\n1 wiggle 3 4\n2 down 1\n3 key\n4 up 2 5 6\n", "taps.txt");
    EXPECT_EQ(s.errors(), 4);
    EXPECT_TRUE(LogCapture::instance().contains("taps.txt:2:"));
    EXPECT_TRUE(LogCapture::instance().contains("taps.txt:5:"));
    ASSERT_EQ(s.events().size(), 3u); // the tap's down and up, and finger 2's up
    EXPECT_EQ(s.events()[2].event.id, 2);
    EXPECT_EQ(s.events()[2].event.position, Vec2(5, 6));
}

TEST(InputScript, EscapeAndPAskForAPauseAsAWindowDoesOtherKeysDoNot) {
    const std::pair<const char*, bool> cases[] = {{"1 key Escape", true},
                                                  {"1 keydown P", true},
                                                  {"1 keyup Escape", false},
                                                  {"1 key Space", false}};
    for (const auto& [line, pauses] : cases) {
        SCOPED_TRACE(line);
        bool asked = false;
        const InputScript script = InputScript::parse(line);
        // The request is made by the parser itself, so no frame is run. The whole list is
        // searched, as a line may yield other events beside it.
        for (const auto& t : script.events())
            asked |= t.event.type == InputEventType::PauseRequest;
        EXPECT_EQ(asked, pauses);
    }
}

} // namespace
