// Where the picture sits in the window and what the mouse, fingers and keys become, without a
// window: the SDL glue only hands these plain values over.
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/InputTranslator.h"
#include "engine/backend/sdl/ViewLayout.h"

namespace {

using namespace engine;
using namespace engine::sdl;
using Button = InputTranslator::MouseButton;
using Phase = InputTranslator::FingerPhase;

// The 64 is taken off the usable height, and what is left sets the width at the wanted shape: 1080
// - 64 = 1016 and 1016 × 0.75 = 762; likewise 768 - 64 = 704 gives 528. A zero desktop means
// unknown, so the wanted size must come back unchanged instead of shrinking to nothing.
TEST(ViewLayout, WindowShrinksToFitTheDesktopButNeverGrows) {
    const struct {
        Size usable;
        Size expected;
    } kCases[] = {
        {{3840, 2160}, {768, 1024}}, // room to spare
        {{1920, 1080}, {762, 1016}}, // 1016 high below the title bar, same shape
        {{1024, 768}, {528, 704}},   // a landscape laptop
        {{0, 0}, {768, 1024}},       // no desktop known
    };
    for (const auto& c : kCases)
        EXPECT_EQ(fitWindow({768, 1024}, c.usable, 64), c.expected) << c.usable.width;
}

// The tighter side fills the drawable and the spare pixels are halved into the offset. At 1920 ×
// 1080 the height decides: 1080 × 0.75 = 810 wide, and (1920 - 810) / 2 = 555.
TEST(ViewLayout, LetterboxCentresThePortraitView) {
    const struct {
        Size drawable;
        RectInt expected;
    } kCases[] = {
        {{240, 320}, {0, 0, 240, 320}},  // exactly the shape
        {{256, 320}, {8, 0, 240, 320}},  // wider: bars left and right
        {{240, 400}, {0, 40, 240, 320}}, // taller: bars top and bottom
        {{1920, 1080}, {555, 0, 810, 1080}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(letterbox(c.drawable, 0.75f), c.expected) << c.drawable.width;
}

// A drawable whose shape lies inside the range is used whole; outside it, the nearest limit is
// letterboxed. 400 × 1000 is 0.4, under the limit of 9 / 19.5 = 0.46, so the height becomes 400 ×
// 19.5 / 9 = 866.7, rounded to 867, and half of the 133 spare rows is 66.5, which has to come out
// as 66.
TEST(ViewLayout, TheGameSeesTheWindowsShapeWithinItsRangeAndBarsBeyond) {
    const struct {
        const char* what;
        Size drawable;
        RectInt expected;
    } kCases[] = {
        {"a tall phone's 9:19.5, the narrowest", {720, 1560}, {0, 0, 720, 1560}},
        {"3:4, the widest", {768, 1024}, {0, 0, 768, 1024}},
        {"9:16, in between", {540, 960}, {0, 0, 540, 960}},
        {"landscape: pillarboxed to 3:4", {1024, 768}, {224, 0, 576, 768}},
        {"taller than any phone: bars top and bottom", {400, 1000}, {0, 66, 400, 867}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(gameView(c.drawable, AspectRange{}), c.expected) << c.what;
}

TEST(ViewLayout, WindowPointsMapToViewPixelsFromTheBottomLeft) {
    // A high-DPI window: 2 pixels a point, with 8-pixel bars on either side.
    const ViewMapping m{{128, 160}, {256, 320}, {8, 0, 240, 320}};
    // The point is scaled to pixels, shifted by the bar and flipped: x = 64 × 2 - 8 = 120, y = 320
    // - 80 × 2 = 160.
    EXPECT_EQ(m.fromWindow(64, 80), Vec2(120, 160));
    EXPECT_EQ(m.fromWindow(4, 0), Vec2(0, 320));     // top left of the view
    EXPECT_EQ(m.fromWindow(124, 160), Vec2(240, 0)); // bottom right
}

class Translator : public ::testing::Test {
protected:
    // Window, drawable and view are the same size here, so positions change only by the flip of y
    // and, for the mouse, the half pixel to its centre.
    void SetUp() override { input.setMapping({{240, 320}, {240, 320}, {0, 0, 240, 320}}); }
    // The translator appends to the caller's list. Swapping leaves it empty, so the next size
    // check counts only what came after this call.
    std::vector<InputEvent> take() {
        std::vector<InputEvent> e;
        e.swap(out);
        return e;
    }
    // Position is left out, so tests that care about it compare it on their own.
    static void expectEvent(const InputEvent& e, InputEventType type, int id) {
        EXPECT_EQ(e.type, type) << toString(e.type) << " instead of " << toString(type);
        EXPECT_EQ(e.id, id);
    }
    InputTranslator input;
    std::vector<InputEvent> out;
};

// The mouse event comes first and its touch second, which is why the touch is looked for at e[1].
// Moving without a button gives no touch at all.
TEST_F(Translator, LeftMouseIsTouchZeroOnlyWhileHeld) {
    input.mouseMotion({10, 10}, false, out);
    auto e = take();
    ASSERT_EQ(e.size(), 1u);
    expectEvent(e[0], InputEventType::MouseMove, 0);

    input.mouseButton(Button::Left, true, {100, 300}, false, out);
    e = take();
    ASSERT_EQ(e.size(), 2u);
    expectEvent(e[0], InputEventType::MouseDown, 0);
    expectEvent(e[1], InputEventType::TouchDown, 0);
    // 320 - 300 - 0.5 = 19.5.
    EXPECT_EQ(e[1].position, Vec2(100.5f, 19.5f)); // the pixel's centre, counted from the bottom

    input.mouseMotion({110, 290}, false, out);
    e = take();
    ASSERT_EQ(e.size(), 2u);
    expectEvent(e[1], InputEventType::TouchMove, 0);

    input.mouseButton(Button::Right, true, {110, 290}, false, out);
    e = take();
    ASSERT_EQ(e.size(), 1u) << "only the left button touches";
    expectEvent(e[0], InputEventType::MouseDown, 1);

    input.mouseButton(Button::Left, false, {110, 290}, false, out);
    e = take();
    ASSERT_EQ(e.size(), 2u);
    expectEvent(e[0], InputEventType::MouseUp, 0);
    expectEvent(e[1], InputEventType::TouchUp, 0);
}

// SDL can report a finger as a mouse and a mouse as a finger. With the flag set, no event may come
// out and no press may be remembered: a left button still counted as held would turn later motion
// into touch moves.
TEST_F(Translator, EchoesOfTheOtherDeviceAreDropped) {
    input.mouseButton(Button::Left, true, {5, 5}, true, out);
    input.mouseMotion({6, 6}, true, out);
    input.finger(Phase::Down, 7, {0.5f, 0.5f}, true, out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(input.mouseTouching());
}

// Touch 0 belongs to the mouse, so fingers count from 1. Finger 1001 gets 1 and 2002 gets 2;
// lifting 1001 frees 1, which 3003 then takes although 2 is still down.
TEST_F(Translator, FingersGetSmallIdsReusedWhenFree) {
    input.finger(Phase::Down, 1001, {0.5f, 0.5f}, false, out);
    input.finger(Phase::Down, 2002, {0.25f, 0.75f}, false, out);
    input.finger(Phase::Up, 1001, {0.5f, 0.5f}, false, out);
    input.finger(Phase::Down, 3003, {0.1f, 0.1f}, false, out);
    input.finger(Phase::Move, 4004, {0.1f, 0.1f}, false, out); // never went down
    const auto e = take();
    ASSERT_EQ(e.size(), 4u);
    expectEvent(e[0], InputEventType::TouchDown, 1);
    expectEvent(e[1], InputEventType::TouchDown, 2);
    // Finger positions are fractions of the window from the top left: 0.25 × 240 = 60 and 320 -
    // 0.75 × 320 = 80.
    EXPECT_EQ(e[1].position, Vec2(60, 80));
    expectEvent(e[2], InputEventType::TouchUp, 1);
    expectEvent(e[3], InputEventType::TouchDown, 1);
}

// The pause request comes in addition to the key, straight after its press, so Escape gives down,
// pause, up. The repeated Space and the nameless key leave no event, which makes seven in all.
TEST_F(Translator, KeysDropRepeatsAndEscapeOrPAskForAPause) {
    input.key("Space", true, false, out);
    input.key("Space", true, true, out);
    input.key("Space", false, false, out);
    input.key("Escape", true, false, out);
    input.key("Escape", false, false, out);
    input.key("P", true, false, out);
    input.key("", true, false, out); // a key the game has no name for
    const auto e = take();
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].keyName(), "Space");
    EXPECT_EQ(e[1].type, InputEventType::KeyUp);
    EXPECT_EQ(e[2].keyName(), "Escape");
    EXPECT_EQ(e[3].type, InputEventType::PauseRequest);
    EXPECT_EQ(e[4].type, InputEventType::KeyUp);
    EXPECT_EQ(e[5].keyName(), "P");
    EXPECT_EQ(e[6].type, InputEventType::PauseRequest);
}

// Start works like Escape: the key first, then the pause. The second press of A and the Other
// button add nothing, so four events remain.
TEST_F(Translator, ControllerButtonsAreKeysAndStartAsksForAPause) {
    using Pad = InputTranslator::PadButton;
    input.padButton(Pad::A, true, out);
    input.padButton(Pad::A, true, out); // SDL says it twice: still one press
    input.padButton(Pad::A, false, out);
    input.padButton(Pad::Other, true, out);
    input.padButton(Pad::Start, true, out);
    const auto e = take();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].type, InputEventType::KeyDown);
    EXPECT_EQ(e[0].keyName(), "PadA");
    EXPECT_EQ(e[1].type, InputEventType::KeyUp);
    EXPECT_EQ(e[2].keyName(), "PadStart");
    EXPECT_EQ(e[3].type, InputEventType::PauseRequest);
}

// The releases have to come before the pause request, so that the game sees each touch end before
// it stops. Each release repeats the last known place: the finger at (0.5, 0.5) ends at (120,
// 160).
TEST_F(Translator, LosingTheFocusEndsHeldTouchesThenAsksForAPause) {
    input.mouseButton(Button::Left, true, {10, 10}, false, out);
    input.finger(Phase::Down, 99, {0.5f, 0.5f}, false, out);
    input.padButton(InputTranslator::PadButton::X, true, out);
    // Discards the presses, leaving only what losing the focus produces.
    take();
    input.focusLost(out);
    auto e = take();
    ASSERT_EQ(e.size(), 5u);
    expectEvent(e[0], InputEventType::MouseUp, 0);
    expectEvent(e[1], InputEventType::TouchUp, 0);
    expectEvent(e[2], InputEventType::TouchUp, 1);
    EXPECT_EQ(e[2].position, Vec2(120, 160));
    EXPECT_EQ(e[3].type, InputEventType::KeyUp) << "a held controller button would stick";
    EXPECT_EQ(e[3].keyName(), "PadX");
    EXPECT_EQ(e[4].type, InputEventType::PauseRequest);
    // Nothing is held any more: the late ups are ignored.
    input.mouseButton(Button::Left, false, {10, 10}, false, out);
    // The late left release still passes as a plain MouseUp, but without a TouchUp, since touch 0
    // has already ended. The finger's id was freed too, so its release gives nothing.
    input.finger(Phase::Up, 99, {0.5f, 0.5f}, false, out);
    e = take();
    ASSERT_EQ(e.size(), 1u);
    expectEvent(e[0], InputEventType::MouseUp, 0);
}

} // namespace
