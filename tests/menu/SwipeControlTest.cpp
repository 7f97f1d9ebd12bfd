/*
 * Drives a carousel with queued touch events, frame by frame, and checks where its cursor ends up,
 * which blocks it shows and what it posts. The fixture sets up a camera in which a pixel equals a
 * world unit, builds carousels on demand and registers a listener for the posted names. A queued
 * touch takes effect in the next frame; a drag moves the cursor by the drag ratio, and after the
 * release the carousel glides to a block by itself. The grip is static state shared by carousels,
 * so looped cases remove their carousel before the next one is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestBench.h"
#include "core/clNotificationCenter.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "menu/TouchComponents.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clSwipeControl.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Vec2;
using engine::Vec3;

// With the menu camera of the start scene a pixel is a world unit and the screen's middle,
// (384, 512), is the world origin, where the carousel sits with a 600 × 600 touch rectangle.
constexpr Vec2 cMIDDLE{384, 512};
// The drag ratio of 0.01 is tuned for a 768-pixel-high screen; the bench's is 1024 high.
constexpr float cRATIO = 0.01f * 768.0f / 1024.0f;
constexpr float kEps = 1e-4f;

// Hears the carousel's and the test button's names, in order.
class clHeard : public engine::Component, public clNotifiable {
public:
    std::vector<std::string> pLines;
    void NTF_SWIPE_DOWN(const clNotification&) { pLines.push_back("swipe down"); }
    void NTF_SWIPE_UP(const clNotification&) { pLines.push_back("swipe up"); }
    void NTF_BUY_DOWN(const clNotification&) { pLines.push_back("buy down"); }
    void NTF_BUY_UP(const clNotification&) { pLines.push_back("buy up"); }
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }
    // mDispatch gets this table to find the handler for a notification. The strings have to match
    // the ones registered in the fixture's constructor and set on the carousel and the button.
    static constexpr tNotificationHandler<clHeard> cHandlers[] = {
        {"NTF_SWIPE_DOWN", &clHeard::NTF_SWIPE_DOWN},
        {"NTF_SWIPE_UP", &clHeard::NTF_SWIPE_UP},
        {"NTF_BUY_DOWN", &clHeard::NTF_BUY_DOWN},
        {"NTF_BUY_UP", &clHeard::NTF_BUY_UP},
    };
};

class SwipeControlTest : public ::testing::Test {
protected:
    SwipeControlTest() {
        registerTouchComponents(h().runtime().registry());
        // The start scene's menu camera: orthographic, 512 units from the middle to the top.
        engine::SceneObject* cam = scene().find("MenuCamera");
        cam->transform().setLocalPosition(Vec3(0, 0, -100));
        engine::Camera* c = cam->getComponent<engine::Camera>();
        c->orthographic = true;
        c->orthographicSize = 512;
        heard = &scene().createObject("Listener").addComponent<clHeard>();
        for (const char* n : {"NTF_SWIPE_DOWN", "NTF_SWIPE_UP", "NTF_BUY_DOWN", "NTF_BUY_UP"})
            clNotificationCenter::AddObserver(*heard, n);
    }
    // The grip is static and would outlive a test that ends with the finger still down, for
    // example after a failed ASSERT.
    ~SwipeControlTest() override { clSwipeControl::swipeControlHasGrip = false; }

    engine::Harness& h() { return bench.h; }
    engine::Scene& scene() { return bench.h.scene(); }

    // A carousel of unit blocks that posts NTF_SWIPE_DOWN and NTF_SWIPE_UP.
    clSwipeControl& carousel(int aBlocks, bool aVertical = false) {
        engine::SceneObject& o = scene().createObject("Carousel");
        o.addComponent<engine::BoxCollider2D>().setSize(Vec2(600, 600));
        clSwipeControl& sc = o.addComponent<clSwipeControl>();
        // The axis is set before the blocks are appended, since appending gives a block its place
        // at once, without waiting for a frame.
        sc.verticalControl = aVertical;
        sc.touchEventsEnabled = true;
        sc.touchDownNotification = "NTF_SWIPE_DOWN";
        sc.touchUpNotification = "NTF_SWIPE_UP";
        for (int k = 0; k < aBlocks; ++k) sc.AppendBlock();
        return sc;
    }
    // Runs frames until the carousel rests on a block.
    void settle(clSwipeControl& sc) {
        // The frame limit turns a carousel that does not settle into a failure. The ASSERT leaves
        // just this helper; the calling test runs on.
        ASSERT_TRUE(h().runUntil([&] { return sc.isIdle && sc.cursorAutoControl; }, 600));
    }
    static float along(const clSwipeControl& sc, const Vec3& v) {
        return sc.verticalControl ? v.y : v.x;
    }
    static float cursorAt(const clSwipeControl& sc) {
        return along(sc, sc.cursor->transform().localPosition());
    }
    // The cursor value that centres block k.
    static float centred(const clSwipeControl& sc, int k) {
        // Blocks are children of the cursor, so moving the cursor by minus a block's position
        // brings that block to the middle. Block 5 of a horizontal row of unit blocks lies at x =
        // 5 and needs the cursor at -5. Vertical blocks run downwards, so there the value is
        // positive.
        return -along(sc, sc.blocks[k]->originalPosition);
    }
    void touch(InputEventType type, Vec2 at) { h().queue(InputEvent::touch(type, 0, at)); }
    // Finger down, moved by the steps one frame each, held one frame, lifted, gone.
    void swipe(Vec2 from, const std::vector<Vec2>& steps) {
        touch(InputEventType::TouchDown, from);
        h().frame();
        for (Vec2 s : steps) {
            from += s;
            touch(InputEventType::TouchMove, from);
            h().frame();
        }
        // The release takes effect one frame later: this frame still carries the lifted finger,
        // and a caller that wants the fling to start has to run another.
        touch(InputEventType::TouchUp, from);
        h().frame();
    }

    MenuBench bench{1.0 / 60.0};
    clHeard* heard = nullptr;
};

// [SECTION] The grip and the input lock

TEST_F(SwipeControlTest, AHeldFingerLocksTheButtonsAndKeepsTheDragOverThem) {
    // A buy button lies on the carousel's right side. It was made first, so a fresh touch there
    // finds the button rather than the carousel.
    engine::SceneObject& buy = scene().createObject("Buy");
    buy.transform().setLocalPosition(Vec3(200, 0, 0));
    buy.addComponent<engine::BoxCollider2D>().setSize(Vec2(100, 100));
    auto& button = buy.addComponent<clMenuTouchComponent>();
    button.touchEventsEnabled = true;
    button.touchDownNotification = "NTF_BUY_DOWN";
    button.touchUpNotification = "NTF_BUY_UP";
    button.soundOnTouchDown = false;
    clSwipeControl& sc = carousel(10);
    sc.SnapToBlockIndex(5);
    settle(sc);

    const Vec2 onCarousel = cMIDDLE + Vec2(-200, 0);
    const Vec2 onButton = cMIDDLE + Vec2(200, 0);
    touch(InputEventType::TouchDown, onCarousel);
    h().frame();
    EXPECT_TRUE(sc.isRollOverStateOn);
    EXPECT_TRUE(clSwipeControl::SwipeControlHasInputLock());
    // This one move covers 400 pixels, 400 × 0.0075 = 3 units, and takes the cursor from -5 to -2.
    // It ends over the button, which must stay untouched because the carousel holds the finger.
    touch(InputEventType::TouchMove, onButton);
    h().frame();
    EXPECT_TRUE(sc.isRollOverStateOn) << "the drag goes on over the button";
    EXPECT_NEAR(cursorAt(sc), centred(sc, 5) + 400 * cRATIO, kEps);
    EXPECT_FALSE(button.isRollOverStateOn);
    touch(InputEventType::TouchUp, onButton);
    h().frame();
    EXPECT_TRUE(clSwipeControl::SwipeControlHasInputLock()) << "held through the lifting frame";
    h().frame();
    EXPECT_FALSE(clSwipeControl::SwipeControlHasInputLock()) << "the finger is gone";
    EXPECT_EQ(heard->pLines, (std::vector<std::string>{"swipe down", "swipe up"}));

    // Unlocked, a tap on the button presses it and leaves the carousel alone.
    settle(sc);
    const float rest = cursorAt(sc);
    heard->pLines.clear();
    swipe(onButton, {});
    h().frame();
    EXPECT_EQ(heard->pLines, (std::vector<std::string>{"buy down", "buy up"}));
    EXPECT_EQ(cursorAt(sc), rest);
}

TEST_F(SwipeControlTest, TheLockLapsesWithACarouselThatNoLongerSteps) {
    struct Case {
        const char* what;
        void (*lose)(clSwipeControl&);
    };
    const Case cases[] = {
        {"destroyed", [](clSwipeControl& sc) { sc.scene().destroy(sc.object()); }},
        {"hidden", [](clSwipeControl& sc) { sc.object().setActive(false); }},
        {"input switched off", [](clSwipeControl& sc) { sc.isInputEnabled = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clSwipeControl& sc = carousel(3);
        // Tells later whether the object still exists. In the destroyed case sc may not be used
        // once the object is gone, so the checks below read static state and the clean-up goes
        // through o.
        const engine::Ref<engine::SceneObject> o(&sc.object());
        h().frame();
        touch(InputEventType::TouchDown, cMIDDLE);
        h().frame();
        ASSERT_TRUE(clSwipeControl::SwipeControlHasInputLock());
        c.lose(sc);
        // One frame without a step from the holder has to be enough to drop the lock, although the
        // finger is still down.
        h().frame();
        EXPECT_FALSE(clSwipeControl::SwipeControlHasInputLock());
        EXPECT_FALSE(clSwipeControl::swipeControlHasGrip);
        // Lifting the finger and running two frames keeps this touch from reaching the carousel of
        // the next case.
        touch(InputEventType::TouchUp, cMIDDLE);
        h().frame();
        h().frame();
        if (engine::SceneObject* left = o.get()) scene().destroy(*left);
        h().frame();
    }
}

// [SECTION] Dragging and flinging

TEST_F(SwipeControlTest, ADragMovesTheCursorByTheRatioAlongItsAxisOnly) {
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        clSwipeControl& sc = carousel(10, vertical);
        sc.SnapToBlockIndex(5);
        settle(sc);
        const float start = cursorAt(sc);
        // Two steps of 50 along the axis, with some slip across it.
        const Vec2 step = vertical ? Vec2(20, 50) : Vec2(50, 20);
        touch(InputEventType::TouchDown, cMIDDLE);
        h().frame();
        touch(InputEventType::TouchMove, cMIDDLE + step);
        h().frame();
        touch(InputEventType::TouchMove, cMIDDLE + step * 2.0f);
        h().frame();
        h().frame(); // held still: no creep
        // Two moves of 50 pixels give 100 × 0.0075 = 0.75 units, so the horizontal cursor goes
        // from -5 to -4.25 and the vertical one from 5 to 5.75. The 20 pixels of slip per step
        // must leave no trace, which is checked exactly below.
        EXPECT_NEAR(cursorAt(sc), start + 100 * cRATIO, 1e-5);
        const Vec3 at = sc.cursor->transform().localPosition();
        EXPECT_EQ(vertical ? at.x : at.y, 0.0f);
        touch(InputEventType::TouchUp, cMIDDLE + step * 2.0f);
        h().frame();
        h().frame();
        scene().destroy(sc.object());
        h().frame();
    }
}

TEST_F(SwipeControlTest, AFlingGlidesOnByBlocksAndRestsExactlyOnOne) {
    clSwipeControl& sc = carousel(10);
    settle(sc);
    // 240 pixels to the left in four quick frames: 1.8 blocks dragged, nearest block 2, and a
    // momentum worth two more blocks.
    swipe(cMIDDLE, {Vec2(-60, 0), Vec2(-60, 0), Vec2(-60, 0), Vec2(-60, 0)});
    EXPECT_NEAR(cursorAt(sc), -240 * cRATIO, kEps);
    h().frame(); // the finger is gone: the fling starts
    EXPECT_TRUE(sc.cursorAutoControl);
    EXPECT_FALSE(sc.isIdle);
    float last = cursorAt(sc);
    int frames = 0;
    while (!sc.isIdle && frames < 600) {
        h().frame();
        // Block 4 needs the cursor at -4, so the value has to keep falling or stand still; a rise
        // would mean it overshot and came back.
        EXPECT_LE(cursorAt(sc), last) << "the glide never turns back";
        last = cursorAt(sc);
        ++frames;
    }
    EXPECT_TRUE(sc.isIdle);
    EXPECT_EQ(sc.GetActiveIndex(), 4);
    EXPECT_EQ(cursorAt(sc), centred(sc, 4)) << "exactly on the block";
    // The momentum has to be spent at rest, or the tap below would send the carousel on by further
    // blocks.
    EXPECT_EQ(sc.momentum, 0.0f);

    // A tap on the resting carousel settles where it is: the spent fling does not come back.
    swipe(cMIDDLE, {});
    settle(sc);
    EXPECT_EQ(sc.GetActiveIndex(), 4);

    // A glide step longer than what is left lands on the block instead of beyond it.
    sc.autoControlMaxSpeed = 200;
    // From block 4 to block 7 there are 3 units to go, and a single frame has to cover them
    // without running past.
    sc.TravelToBlockIndex(7);
    h().frame();
    EXPECT_TRUE(sc.isIdle);
    EXPECT_EQ(cursorAt(sc), centred(sc, 7));
}

TEST_F(SwipeControlTest, TheReleaseMovesOnByTheMomentumRoundedHalfToEven) {
    struct Case {
        bool vertical;
        float momentum;
        int target; // from block 2 of 10
    };
    // The target is 2 plus the rounded number of blocks, held between 0 and 9. Horizontal rows
    // count 2 blocks per unit of momentum, with negative meaning onwards: 1.25 × 2 = 2.5 rounds to
    // 2 and gives 4, where rounding half up would give 5. Vertical rows turn the sign round: 10.5
    // × 0.05 = 0.525 rounds to 1 and gives 3.
    const Case cases[] = {
        {false, -1.3f, 5},  // 2.6 blocks onwards: 3
        {false, -1.25f, 4}, // 2.5: to the even 2
        {false, 1.3f, 0},   // backwards past the first block: held at 0
        {false, -10, 9},    // held at the last block
        {false, 0.2f, 2},   // 0.4: stays
        {true, 10, 2},      // 10 × 10 × 0.005 is 0.5: to the even 0
        {true, 10.5f, 3},   // upwards, onwards
        {true, -10.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.momentum) + (c.vertical ? " vertical" : " horizontal"));
        clSwipeControl& sc = carousel(10, c.vertical);
        h().frame();
        sc.SnapToBlockIndex(2);
        // Setting the momentum by hand makes the next frame work out a release without a swipe;
        // the snap before it fixes the block it starts from.
        sc.momentum = c.momentum;
        h().frame();
        EXPECT_EQ(along(sc, sc.cursorTargetPosition), centred(sc, c.target));
        EXPECT_TRUE(sc.cursorAutoControl);
        scene().destroy(sc.object());
        h().frame();
    }
}

// [SECTION] Limits

TEST_F(SwipeControlTest, OverSwipingStopsAtTheToleranceAndGlidesBackToTheEnd) {
    struct Case {
        const char* what;
        float pixels; // dragged to the right
        int rest;
    };
    // 300 pixels are 2.25 units beyond the first block, and 570 pixels are 4.275 units where the
    // last block is 2 away. Both drags ask for more than the tolerance allows, so the cursor has
    // to stop at the bound.
    const Case cases[] = {
        {"past the first block", 300, 0},
        {"past the last block", -570, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clSwipeControl& sc = carousel(3);
        settle(sc);
        // From the carousel's far side, so the finger stays on it.
        const Vec2 from = cMIDDLE + Vec2(c.pixels > 0 ? -290.0f : 290.0f, 0);
        // The touch rectangle reaches 300 pixels to either side. 290 - 570 = -280 is still on it,
        // while a drag that long from the middle would leave it.
        swipe(from, {Vec2(c.pixels / 3, 0), Vec2(c.pixels / 3, 0), Vec2(c.pixels / 3, 0)});
        const float bound = c.pixels > 0 ? sc.cursorMax + sc.overSwipeTolerance
                                         : sc.cursorMin - sc.overSwipeTolerance;
        EXPECT_FLOAT_EQ(cursorAt(sc), bound);
        EXPECT_EQ(sc.momentum, 0.0f) << "the cap kills the momentum";
        settle(sc);
        EXPECT_EQ(cursorAt(sc), centred(sc, c.rest));
        EXPECT_EQ(sc.GetActiveIndex(), c.rest);
        scene().destroy(sc.object());
        h().frame();
    }
}

TEST_F(SwipeControlTest, HintsLimitTheReachableBlocks) {
    struct Case {
        bool vertical;
        int hintMin, hintMax, travelTo;
        // cursorMax belongs to the first reachable block and cursorMin to the last. Vertical
        // blocks run downwards, so there cursorMin is the larger number: 6 for block 6 at y = -6.
        float cursorMax, cursorMin; // of ten unit blocks
        int rest;
    };
    const Case cases[] = {
        {false, 0, 3, 9, 0, -6, 6},  // the last reachable block is 10 - 1 - 3
        {false, 2, 0, 0, -2, -9, 2}, // the first is 2
        {false, 0, 9, 5, 0, 0, 0},   // a hint of n - 1 or more leaves block 0
        {true, 0, 3, 9, 0, 6, 6},    {true, 2, 0, 0, 2, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hintMin) + "/" + std::to_string(c.hintMax) +
                     (c.vertical ? " vertical" : " horizontal"));
        // Starts empty because the hints have to be in place when the blocks are appended. The
        // limits are read right after that, with no frame in between.
        clSwipeControl& sc = carousel(0, c.vertical);
        sc.hintMinIndex = c.hintMin;
        sc.hintMaxIndex = c.hintMax;
        for (int k = 0; k < 10; ++k) sc.AppendBlock();
        EXPECT_FLOAT_EQ(sc.cursorMax, c.cursorMax);
        EXPECT_FLOAT_EQ(sc.cursorMin, c.cursorMin);
        settle(sc);
        // Block 9 exists but lies beyond the hint, so the request ends at block 6 instead of being
        // dropped like an index outside the list.
        sc.TravelToBlockIndex(c.travelTo);
        settle(sc);
        EXPECT_EQ(sc.GetActiveIndex(), c.rest);
        EXPECT_EQ(cursorAt(sc), centred(sc, c.rest));
        scene().destroy(sc.object());
        h().frame();
    }
}

// [SECTION] Requests and queries

TEST_F(SwipeControlTest, OutOfRangeRequestsAreIgnoredAndTheNearestTiesLow) {
    clSwipeControl& empty = carousel(0);
    // With no block there is nothing to be near or to travel to: the index is -1, and both
    // requests for block 0 must leave the cursor at 0.
    EXPECT_EQ(empty.GetNearestIndex(), -1);
    empty.TravelToBlockIndex(0);
    empty.SnapToBlockIndex(0);
    h().runFrames(3);
    EXPECT_TRUE(empty.isIdle);
    EXPECT_EQ(cursorAt(empty), 0.0f);
    scene().destroy(empty.object());

    clSwipeControl& sc = carousel(10);
    sc.SnapToBlockIndex(3);
    settle(sc);
    const Vec3 target = sc.cursorTargetPosition;
    for (int idx : {-1, 10}) {
        sc.SnapToBlockIndex(idx);
        sc.TravelToBlockIndex(idx);
        h().frame();
        EXPECT_TRUE(sc.isIdle) << idx;
        EXPECT_EQ(sc.cursorTargetPosition, target) << idx;
        EXPECT_EQ(cursorAt(sc), centred(sc, 3)) << idx;
    }

    struct Tie {
        float cursor;
        int nearest;
    };
    // The query works on the cursor as it stands, with no frame run. -2.5 is midway between blocks
    // 2 and 3 and goes to the lower one, -2.51 is past the middle, and 0.7 and -12 lie beyond the
    // ends and give the end blocks.
    for (const Tie t : {Tie{-2.5f, 2}, Tie{-2.51f, 3}, Tie{0.7f, 0}, Tie{-12, 9}}) {
        sc.cursor->transform().setLocalPosition(Vec3(t.cursor, 0, 0));
        EXPECT_EQ(sc.GetNearestIndex(), t.nearest) << t.cursor;
    }
}

// [SECTION] Block scales

TEST_F(SwipeControlTest, BlocksShrinkWithDistanceAndSwitchOffBeyondTheInvisibleDistance) {
    struct Case {
        clSwipeControl::SCALE_MODE mode;
        std::vector<float> scales; // blocks 1.5 apart: 0, 1.5, 3, 4.5 from the centre; 6 is off
    };
    // In the default mode the sampled scale falls by 0.125 per unit up to distance 3, so 1 - 1.5 ×
    // 0.125 = 0.8125, and then by 0.25 per unit to reach 0.25 at 4.5. The border mode is still at
    // full size at 3 and down to half at 4.5.
    const Case cases[] = {
        {clSwipeControl::SCALE_DEFAULT, {1, 0.8125f, 0.625f, 0.25f}},
        {clSwipeControl::SCALE_BORDER, {1, 1, 1, 0.5f}},
        {clSwipeControl::SCALE_NONE, {0.3f, 0.3f, 0.3f, 0.3f}}, // left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        clSwipeControl& sc = carousel(0);
        sc.scaleMode = c.mode;
        sc.blockSpacing = Vec2(0.5f, 0);
        // The starting scale of 0.3 differs from the computed ones in the table, so it shows
        // whether a mode wrote the scale or left it alone.
        for (int k = 0; k < 6; ++k) sc.AppendBlock()->transform().setLocalScale(Vec3(0.3f));
        settle(sc);
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(sc.blocks[k]->object().activeSelf()) << k;
            EXPECT_NEAR(sc.blocks[k]->transform().localScale().x, c.scales[k], 1e-5) << k;
            EXPECT_EQ(sc.blocks[k]->transform().localScale().x,
                      sc.blocks[k]->transform().localScale().z);
        }
        EXPECT_FALSE(sc.blocks[4]->object().activeSelf());

        // Moved to block 4, the far end comes back and the first block goes.
        sc.SnapToBlockIndex(4);
        settle(sc);
        EXPECT_TRUE(sc.blocks[4]->object().activeSelf());
        EXPECT_TRUE(sc.blocks[5]->object().activeSelf());
        EXPECT_FALSE(sc.blocks[0]->object().activeSelf());
        if (c.mode != clSwipeControl::SCALE_NONE) {
            EXPECT_NEAR(sc.blocks[4]->transform().localScale().x, 1.0f, 1e-5);
        }
        scene().destroy(sc.object());
        h().frame();
    }
}

// [SECTION] Appending and template values

TEST_F(SwipeControlTest, AppendedBlocksTakeTheNextSlotAndBadOnesAreRefused) {
    clSwipeControl& sc = carousel(0);
    sc.blockSize = Vec2(2, 3);
    // One slot is 2 + 0.5 = 2.5 wide, so three blocks stand at 0, 2.5 and 5, and the last one
    // needs the cursor at -5. The block height of 3 plays no part in a horizontal row.
    sc.blockSpacing = Vec2(0.5f, 0);
    clSwipeControlBlock* first = sc.AppendBlock();
    clSwipeControlBlock* second = sc.AppendBlock();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->object().name(), "SwipeBlock1");

    engine::SceneObject& custom = scene().createObject("Custom");
    custom.addComponent<clSwipeControlBlock>();
    clSwipeControlBlock* third = sc.AppendCustomBlock(&custom);
    ASSERT_NE(third, nullptr);
    for (int k = 0; k < 3; ++k) {
        const clSwipeControlBlock& b = *sc.blocks[k];
        EXPECT_EQ(b.index, k);
        EXPECT_EQ(b.blockSize, Vec2(2, 3));
        EXPECT_EQ(b.transform().parent(), &sc.cursor->transform());
        EXPECT_EQ(b.originalPosition, Vec3(2.5f * static_cast<float>(k), 0, 0));
        EXPECT_EQ(b.transform().localPosition(), b.originalPosition);
    }
    EXPECT_FLOAT_EQ(sc.cursorMin, -5.0f);

    engine::SceneObject& plain = scene().createObject("Plain");
    struct Bad {
        engine::SceneObject* object;
        std::string error;
    };
    const Bad bad[] = {
        {nullptr, "ERROR: Cannot add a null object to the swipe control!"},
        {&plain, "ERROR: Unable to get swipe control block script from object: Plain"},
        {&custom, "ERROR: Swipe control block is already in the swipe control: Custom"},
    };
    for (const Bad& b : bad) {
        // Cleared inside the loop, so that the count of one belongs to this call.
        engine::LogCapture::instance().reset();
        EXPECT_EQ(sc.AppendCustomBlock(b.object), nullptr);
        EXPECT_EQ(engine::LogCapture::instance().count(b.error), 1u) << b.error;
        EXPECT_EQ(sc.blocks.size(), 3u);
    }
    // custom is block 2 already; the refused second append must not move it to a new slot.
    EXPECT_EQ(sc.blocks[2]->originalPosition, Vec3(5, 0, 0));
}

TEST_F(SwipeControlTest, ATemplateCarouselLaysOutItsBlocksOnItsOwnLayer) {
    // One slot is 2 + 1 = 3 high and the row runs downwards: y is 0, -3 and -6, and the cursor
    // needs 6 for the last block. The names with @ refer to the children, which move from Shop to
    // its cursor and get their place along the row, while C keeps its z of 2.
    engine::SceneObject* o = bench.build(R"({"name": "Shop",
        "components": [{"type": "BoxCollider2D", "size": [600, 600]},
                       {"type": "clSwipeControl", "verticalControl": true, "blockSize": [2, 2],
                        "blockSpacing": [1, 1], "scaleMode": "SCALE_BORDER",
                        "blocks": ["@A", "@B", "@C"]}],
        "children": [{"name": "A", "components": [{"type": "clSwipeControlBlock"}]},
                     {"name": "B", "components": [{"type": "clSwipeControlBlock"}]},
                     {"name": "C", "position": [0, 0, 2],
                      "components": [{"type": "clSwipeControlBlock",
                                      "showSceneViewGizmos": false}]}]})");
    ASSERT_NE(o, nullptr);
    auto* sc = o->getComponent<clSwipeControl>();
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(clSwipeControl::lastKnownInstance.get(), sc);
    EXPECT_EQ(o->layer(), scene().layers().find("SwipeControl"));
    EXPECT_EQ(sc->layerMaskSwipeControl, engine::Layers::bit(o->layer()));
    EXPECT_EQ(sc->scaleMode, clSwipeControl::SCALE_BORDER);
    ASSERT_EQ(sc->blocks.size(), 3u);
    EXPECT_EQ(sc->blocks[0]->object().name(), "A");
    EXPECT_EQ(sc->blocks[1]->originalPosition, Vec3(0, -3, 0));
    EXPECT_EQ(sc->blocks[2]->originalPosition, Vec3(0, -6, 2)) << "its own depth is kept";
    EXPECT_FALSE(sc->blocks[2]->showSceneViewGizmos);
    EXPECT_EQ(sc->blocks[2]->transform().parent(), &o->find("Cursor")->transform());
    EXPECT_FLOAT_EQ(sc->cursorMin, 6.0f);

    engine::LogCapture::instance().reset();
    // The instantiation has to fail as a whole instead of falling back to a default mode.
    EXPECT_FALSE(h().runtime().templates().instantiateText(
        scene(), R"({"name": "Typo", "components": [{"type": "clSwipeControl",
                     "scaleMode": "SCALE_BORDERS"}]})",
        "typo"))
        << "an unknown scale mode is a template error";
}

// The ratio is tuned on a 768-pixel-high screen and scaled to the real one at start.
TEST(SwipeControlScreen, TheDragRatioFollowsTheScreenHeight) {
    struct Case {
        int height;
        float ratio;
    };
    // At a height of 768 the ratio stays 0.01; twice the height gives 0.01 × 768 / 1536 = 0.005,
    // so a swipe over the same share of the screen moves the cursor equally far.
    for (const Case c : {Case{768, 0.01f}, Case{1536, 0.005f}}) {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        engine::HarnessOptions o;
        o.height = c.height;
        engine::Harness h(o);
        auto& sc = h.scene().createObject("Carousel").addComponent<clSwipeControl>();
        h.frame();
        EXPECT_FLOAT_EQ(sc.screenToSwipeRatio, c.ratio) << c.height;
        EXPECT_EQ(engine::LogCapture::instance().count("ERROR: No Menu Camera Found!"), 1u)
            << "no menu camera in this scene";
    }
}

} // namespace
