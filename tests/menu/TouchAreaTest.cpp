/*
 * Drives clMenuTouchComponent through the headless harness: each test queues touch or mouse
 * events, steps frames, then compares the notifications heard and the state of the area with what
 * it expects. The fixture sets up a menu camera, a listener registered with the notification
 * centre and one button at the world origin. Input travels from the queue through a frame to the
 * component and comes back as lines in the listener. Queued events do nothing until h.frame()
 * runs, so the checks on presses and releases come after a frame. The game references and the log
 * capture are shared between tests, which is why SetUp starts by resetting them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conductor/GameSetup.h"
#include "core/clGameRefs.h"
#include "core/clNotificationCenter.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "menu/clMenuTouchComponent.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Vec2;

// The menu camera shows 1024 world units over 1024 pixels, centred on the screen's middle, so a
// button at the world origin sits around pixel (384, 512).
constexpr Vec2 cIN{384, 512};
// The area at the origin covers pixels x 284 to 484 and y 462 to 562, so this second point lies
// inside it too and a move from cIN to here stays on the button.
constexpr Vec2 cIN2{420, 530};
// Misses the area on both axes, since 50 is below 284 and below 462.
constexpr Vec2 cOUT{50, 50};

// Hears the test button's two names and keeps what came, with the data where there was some.
class clHeard : public engine::Component, public clNotifiable {
public:
    // In order of arrival, so a comparison with an expected list checks order and number as well
    // as content. Tests that run several cases clear it between them.
    std::vector<std::string> pLines;
    void NTF_DOWN(const clNotification& n) { pLines.push_back("down" + mData(n)); }
    void NTF_UP(const clNotification& n) { pLines.push_back("up" + mData(n)); }
    // cHandlers may be used here before its declaration because member bodies are compiled as if
    // they stood after the whole class.
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }
    // The names have to match the strings given to AddObserver in SetUp and the ones button() puts
    // on the area, as they are the link between the two sides.
    static constexpr tNotificationHandler<clHeard> cHandlers[] = {
        {"NTF_DOWN", &clHeard::NTF_DOWN},
        {"NTF_UP", &clHeard::NTF_UP},
    };

private:
    // Turns the two identifying strings into a suffix: Popup and Yes become "(Popup,Yes)", so the
    // line reads "down(Popup,Yes)". A notification without data adds nothing and stays a bare
    // "down".
    static std::string mData(const clNotification& n) {
        // Asked before the lookups below, so mGet is used just on notifications that carry data.
        if (!n.pHasData) return "";
        return "(" + n.mGet<std::string>(clMenuTouchComponent::HASHTABLE_STR) + "," +
               n.mGet<std::string>(clMenuTouchComponent::HASHTABLE_STR2) + ")";
    }
};

// Builds a fresh scene for each test. The button is started by the time a test body begins, so the
// body can queue input straight away.
class TouchAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        // Has to precede the template and the addComponent calls below, which create components of
        // the registered kinds.
        gyrolla::registerGameComponents(h.runtime());
        // Done before the camera is made, so a reference left by an earlier test cannot be taken
        // for this scene's camera.
        clGameRefs::mClear();
        h.runtime().templates().instantiate(h.scene(), "Scenes/Start/MenuCamera");
        heard = &h.scene().createObject("Listener").addComponent<clHeard>();
        // The listener observes both names before the button exists, so no press can go unheard.
        clNotificationCenter::AddObserver(*heard, "NTF_DOWN");
        clNotificationCenter::AddObserver(*heard, "NTF_UP");
        area = &button("PlayButton", Vec2(0, 0));
        h.frame(); // object start
    }
    // The references are static while h dies with the fixture, so they are dropped before the
    // scene they point into is destroyed.
    void TearDown() override { clGameRefs::mClear(); }

    // A 200 × 100 area centred on the world point, posting NTF_DOWN and NTF_UP.
    clMenuTouchComponent& button(const std::string& name, Vec2 at) {
        engine::SceneObject& o = h.scene().createObject(name);
        o.transform().setLocalPosition(engine::Vec3(at, 0));
        o.addComponent<engine::BoxCollider2D>().setSize(Vec2(200, 100));
        auto& a = o.addComponent<clMenuTouchComponent>();
        // These fields are set before the object's first frame. Callers run h.frame() after
        // button() so that the new area has started before input reaches it.
        a.touchEventsEnabled = true;
        a.touchDownNotification = "NTF_DOWN";
        a.touchUpNotification = "NTF_UP";
        return a;
    }
    // Finger 0 throughout, so a down, a move and an up sent one after another belong to the same
    // touch.
    void touch(InputEventType type, Vec2 at) { h.queue(InputEvent::touch(type, 0, at)); }
    // Filled in by hand because the id stands for the mouse button here rather than for a finger.
    void mouse(InputEventType type, Vec2 at) {
        InputEvent e;
        e.type = type;
        e.id = 0;
        e.position = at;
        h.queue(e);
    }
    // The limit lies halfway between the resting scale of 1.0 and the pressed scale of 1.1, so
    // rounding cannot tip the answer either way.
    bool grown() const { return area->transform().localScale().x > 1.05f; }

    // Owns the scene, and with it the objects that the two pointers below refer to.
    engine::Harness h;
    clHeard* heard = nullptr;
    // Not owned. It is no longer usable once a test destroys the button's object.
    clMenuTouchComponent* area = nullptr;
};

// Follows one finger through down, move and up. Entering the area with the finger already down
// counts as a press, while leaving it ends the press without an "up", so the third case hears
// "down" alone and the fourth hears both.
TEST_F(TouchAreaTest, AFingerPostsOnPressAndOnALiftOverTheArea) {
    struct Case {
        const char* what;
        Vec2 down, move, up;
        // The lines expected for this case, not to be confused with the fixture's listener of the
        // same name.
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"pressed and lifted on it", cIN, cIN2, cIN2, {"down", "up"}},
        {"pressed and lifted elsewhere", cOUT, cOUT, cOUT, {}},
        {"slid off before the lift", cIN, cOUT, cOUT, {"down"}},
        {"slid on and lifted on it", cOUT, cIN, cIN, {"down", "up"}},
    };
    // The cases share one area, so each has to leave it at rest for the next. The frames after the
    // lift and the last two checks make sure of that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard->pLines.clear();
        touch(InputEventType::TouchDown, c.down);
        // The press is seen in this frame. The next one brings no new event, and a second "down"
        // there would make the lists differ.
        h.frame();
        h.frame(); // stationary: a held finger presses only once
        touch(InputEventType::TouchMove, c.move);
        h.frame();
        touch(InputEventType::TouchUp, c.up);
        h.frame();
        h.frame(); // the finger is gone
        EXPECT_EQ(heard->pLines, c.heard);
        EXPECT_FALSE(area->isRollOverStateOn);
        EXPECT_EQ(area->transform().localScale(), engine::Vec3(1.0f)) << "the look at rest is back";
    }
}

// Being on the area is judged frame by frame: one frame off it is enough to drop both the pressed
// state and the larger scale, and one frame back on it restores them.
TEST_F(TouchAreaTest, GrowsWhilePressedAndCancelsOnTheFirstFrameOffIt) {
    touch(InputEventType::TouchDown, cIN);
    h.frame();
    EXPECT_TRUE(area->isRollOverStateOn);
    // Checked with a tolerance because 1.1 has no exact binary form.
    EXPECT_NEAR(area->transform().localScale().x, 1.1f, 1e-6);
    EXPECT_NEAR(area->transform().localScale().y, 1.1f, 1e-6);
    touch(InputEventType::TouchMove, cOUT);
    h.frame();
    EXPECT_FALSE(area->isRollOverStateOn);
    EXPECT_FALSE(grown());
    touch(InputEventType::TouchMove, cIN);
    h.frame();
    EXPECT_TRUE(grown()) << "coming back presses again";
    // Two presses and no "up": sliding off cancels silently, and coming back is a new press rather
    // than the old one continued.
    EXPECT_EQ(heard->pLines, (std::vector<std::string>{"down", "down"}));
}

TEST_F(TouchAreaTest, AQuickTapIsAPressAndAReleaseOnTheNextFrame) {
    // The engine keeps a tap that goes down and up between two frames as Began, then Ended.
    touch(InputEventType::TouchDown, cIN);
    // Queued before any frame has run, so both events wait for the same h.frame() call.
    touch(InputEventType::TouchUp, cIN);
    h.frame();
    // The first frame shows the finger as Began, which gives the press. The Ended state comes with
    // the second frame and gives the release.
    EXPECT_EQ(heard->pLines, std::vector<std::string>{"down"});
    h.frame();
    EXPECT_EQ(heard->pLines, (std::vector<std::string>{"down", "up"}));
}

// The mouse differs from a finger in how a press ends. When the pointer is no longer held over the
// area, "up" is posted at once, even if the button is still down somewhere else, where a finger
// sliding off would post nothing.
TEST_F(TouchAreaTest, TheMouseReleasesOnTheFirstFrameItIsNoLongerHeldOverTheArea) {
    mouse(InputEventType::MouseDown, cIN);
    h.frame();
    // Tells a mouse press from a touch press. It stays set while the press lasts and is cleared
    // with the release, as checked below.
    EXPECT_TRUE(area->requestWasByMouseClick);
    // A second frame with the button still held must not add another "down".
    h.frame();
    EXPECT_EQ(heard->pLines, std::vector<std::string>{"down"});
    mouse(InputEventType::MouseUp, cIN);
    h.frame();
    EXPECT_EQ(heard->pLines, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(area->requestWasByMouseClick);

    // Dragged off while held, the press still counts where it last was.
    heard->pLines.clear();
    mouse(InputEventType::MouseDown, cIN);
    h.frame();
    mouse(InputEventType::MouseMove, cOUT);
    h.frame();
    EXPECT_EQ(heard->pLines, (std::vector<std::string>{"down", "up"}));
    // The press was already closed by the frame that saw the drag, so the real release outside
    // adds nothing and the count stays at two.
    mouse(InputEventType::MouseUp, cOUT);
    h.frame();
    EXPECT_EQ(heard->pLines.size(), 2u);
}

// Guards against counting one click twice when it arrives by both routes, whichever of them the
// area takes up.
TEST_F(TouchAreaTest, AMouseThatIsAlsoTheFirstTouchPressesOnce) {
    // What a window does with a click: the same press as a mouse button and as finger 0.
    mouse(InputEventType::MouseDown, cIN);
    touch(InputEventType::TouchDown, cIN);
    h.frame();
    h.frame();
    mouse(InputEventType::MouseUp, cIN);
    touch(InputEventType::TouchUp, cIN);
    // The extra frames give both sources time to end, so a late second press or release would
    // still turn up in the list.
    h.frame();
    h.frame();
    h.frame();
    EXPECT_EQ(heard->pLines, (std::vector<std::string>{"down", "up"}));
}

// The first string decides whether any data is sent. With Popup and Yes both travel and the lines
// carry "(Popup,Yes)". When the first is not set, the second stays behind as well and the lines
// are bare.
TEST_F(TouchAreaTest, IdentifyingStringsTravelOnlyWhenTheFirstIsSet) {
    struct Case {
        const char *hash, *hash2;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"7", "", {"down(7,)", "up(7,)"}},
        {"Popup", "Yes", {"down(Popup,Yes)", "up(Popup,Yes)"}},
        {"", "Yes", {"down", "up"}},
    };
    for (const Case& c : cases) {
        // One side has to be a std::string, because two C string pointers cannot be joined with +.
        SCOPED_TRACE(std::string(c.hash) + "/" + c.hash2);
        heard->pLines.clear();
        // Changed on an area that has already started, so this also shows that new strings take
        // effect without a restart.
        area->touchNotificationHash = c.hash;
        area->touchNotificationHash2 = c.hash2;
        touch(InputEventType::TouchDown, cIN);
        h.frame();
        touch(InputEventType::TouchUp, cIN);
        h.frame();
        h.frame();
        EXPECT_EQ(heard->pLines, c.heard);
    }
}

// The look and the notifications are independent. Without a name for the press just that one
// message is missing, and with events switched off both are, yet the area still grows.
TEST_F(TouchAreaTest, EmptyNamesAndSwitchedOffEventsPostNothingButStillShowThePress) {
    area->touchDownNotification.clear();
    touch(InputEventType::TouchDown, cIN);
    h.frame();
    touch(InputEventType::TouchUp, cIN);
    h.frame();
    h.frame();
    EXPECT_EQ(heard->pLines, std::vector<std::string>{"up"});

    heard->pLines.clear();
    // The name is put back so that the silence that follows can come from the switch alone.
    area->touchDownNotification = "NTF_DOWN";
    area->touchEventsEnabled = false;
    touch(InputEventType::TouchDown, cIN);
    h.frame();
    // Checked while the finger is still down, since the release would shrink the area again.
    EXPECT_TRUE(grown());
    touch(InputEventType::TouchUp, cIN);
    h.frame();
    h.frame();
    EXPECT_TRUE(heard->pLines.empty());
}

// Two separate ways to keep the scale: another kind of rollover, or no rollover at all. In both
// the pressed state is still tracked and just the growth is missing.
TEST_F(TouchAreaTest, ATextureRolloverOrNoRolloverKeepsTheScale) {
    for (bool texture : {true, false}) {
        SCOPED_TRACE(texture ? "TEXTURE" : "rollover off");
        area->rollOverType = texture ? clMenuTouchComponent::RollOverType::TEXTURE
                                     : clMenuTouchComponent::RollOverType::SCALE;
        // Tied to the type above: TEXTURE runs with rollover on and SCALE with it off, so in the
        // second pass the switch is what prevents the growth.
        area->rolloverEnabled = texture;
        touch(InputEventType::TouchDown, cIN);
        h.frame();
        EXPECT_TRUE(area->isRollOverStateOn);
        EXPECT_FALSE(grown());
        // Ends the press so that the second pass starts from an area at rest.
        touch(InputEventType::TouchUp, cIN);
        h.frame();
        h.frame();
    }
}

TEST_F(TouchAreaTest, SwitchedOffItIgnoresInputAndKeepsAPressedLookUntilInputReturns) {
    touch(InputEventType::TouchDown, cIN);
    h.frame();
    // Called in the middle of a press. It also switches off the collider, so the two must stay in
    // step when input is restored.
    area->SetInputEnabled(false);
    EXPECT_FALSE(area->object().getComponent<engine::BoxCollider2D>()->enabled());
    // The lift happens while the area is deaf. It cannot react to it later either, which is why no
    // "up" is expected even at the end.
    touch(InputEventType::TouchUp, cIN);
    h.frame();
    h.frame();
    EXPECT_TRUE(grown()) << "frozen as it was";
    EXPECT_EQ(heard->pLines, std::vector<std::string>{"down"});

    area->RestorePreviousInputState();
    EXPECT_TRUE(area->isInputEnabled);
    EXPECT_TRUE(area->object().getComponent<engine::BoxCollider2D>()->enabled());
    // Restoring does not touch the look by itself. It takes one frame for the area to find that no
    // finger is there and to clear the press, without posting a release.
    h.frame();
    EXPECT_FALSE(grown()) << "no finger: the press is cleared";
    EXPECT_EQ(heard->pLines, std::vector<std::string>{"down"});
}

// Each SetInputEnabled call remembers the state it replaces, and one state is all that is kept.
// For {false, true} the remembered state is the false set by the first call, so restoring gives
// false although input was on just before.
TEST_F(TouchAreaTest, OneLevelOfUndo) {
    struct Case {
        std::vector<bool> sets;
        bool restored;
    };
    const Case cases[] = {
        {{false}, true},
        {{false, false}, false}, // the second call forgets the first state
        {{false, true}, false},
        {{true}, true},
    };
    for (const Case& c : cases) {
        // Called twice so that both the current and the remembered state are true, whatever the
        // previous case left behind.
        area->SetInputEnabled(true);
        area->SetInputEnabled(true);
        for (bool s : c.sets) area->SetInputEnabled(s);
        area->RestorePreviousInputState();
        EXPECT_EQ(area->isInputEnabled, c.restored);
        EXPECT_EQ(area->object().getComponent<engine::BoxCollider2D>()->enabled(), c.restored);
    }
}

// The second area is centred 50 units to the right and covers x 334 to 534, so the two share x 334
// to 484. The touch at x 420 falls in that strip.
TEST_F(TouchAreaTest, WhereAreasOverlapOnlyTheFirstFoundReacts) {
    clMenuTouchComponent& other = button("Covered", Vec2(50, 0));
    // Gives the covered area a line of its own: had both reacted, the list would hold an "up" next
    // to the "down".
    other.touchDownNotification = "NTF_UP"; // would be heard as "up"
    h.frame();
    touch(InputEventType::TouchDown, cIN2); // inside both
    h.frame();
    EXPECT_EQ(heard->pLines, std::vector<std::string>{"down"});
    EXPECT_FALSE(other.isRollOverStateOn);
}

TEST_F(TouchAreaTest, NoCameraIsLoggedAndTheAreaNeverHits) {
    // Taken away before the new area starts. The fixture's own area started earlier with the
    // camera present, so just one error is expected in the log.
    clGameRefs::pMenuCamera.reset();
    clMenuTouchComponent& lost = button("Lost", Vec2(0, 300));
    h.frame();
    EXPECT_EQ(engine::LogCapture::instance().count("ERROR: No Menu Camera Found!"), 1u);
    // The pixel of the lost area's centre: 300 world units above the middle is 512 + 300 = 812, as
    // one unit is one pixel and y grows upwards.
    touch(InputEventType::TouchDown, Vec2(384, 812));
    h.frame();
    EXPECT_FALSE(lost.isRollOverStateOn);
}

TEST_F(TouchAreaTest, TheStateSummaryTellsWhereEachButtonIsOnScreen) {
    const nlohmann::json j = engine::StateSummary::instance().build(h.scene());
    // Stops the test if the section is absent, since operator[] on a const json object needs the
    // key to exist.
    ASSERT_TRUE(j.contains("clMenuTouchComponent"));
    // Points into j, so it is good for as long as j lives.
    const nlohmann::json* play = nullptr;
    for (const auto& e : j["clMenuTouchComponent"])
        if (e["name"] == "PlayButton") play = &e;
    ASSERT_NE(play, nullptr) << j["clMenuTouchComponent"].dump();
    EXPECT_EQ((*play)["touchDownNotification"], "NTF_DOWN");
    EXPECT_EQ((*play)["touchUpNotification"], "NTF_UP");
    EXPECT_EQ((*play)["isInputEnabled"], true);
    const auto& r = (*play)["screenRect"];
    ASSERT_EQ(r.size(), 4u);
    // Left edge, lower edge, width and height in pixels. The centre is at (384, 512) and the area
    // is 200 by 100, so the corner is 384 - 100 = 284 and 512 - 50 = 462.
    EXPECT_NEAR(r[0].get<float>(), 284, 0.5);
    EXPECT_NEAR(r[1].get<float>(), 462, 0.5);
    EXPECT_NEAR(r[2].get<float>(), 200, 0.5);
    EXPECT_NEAR(r[3].get<float>(), 100, 0.5);

    h.scene().destroy(area->object());
    // Lets the destruction take effect before the second summary is built. From here on area must
    // not be used.
    h.frame();
    // The summary is kept whole while its section is walked.
    const nlohmann::json after = engine::StateSummary::instance().build(h.scene());
    for (const auto& e : after["clMenuTouchComponent"])
        EXPECT_NE(e["name"], "PlayButton") << "a destroyed button leaves the list";
}

} // namespace

#if __has_include("menu/clSwipeControl.h")
#include "menu/clSwipeControl.h"

namespace {

// While the carousel has hold of the input, a finger right on the button gives neither a pressed
// state nor a notification.
TEST_F(TouchAreaTest, AFingerHeldByTheCarouselPressesNoButton) {
    engine::SceneObject& shop = h.scene().createObject("Carousel");
    // Placed 400 units below the button, so its collider does not cover the touched point and the
    // lock alone can explain the button's silence.
    shop.transform().setLocalPosition(engine::Vec3(0, -400, 0));
    shop.addComponent<engine::BoxCollider2D>().setSize(Vec2(100, 100));
    shop.addComponent<clSwipeControl>();
    h.frame();
    // The area steps before the carousel (creation order), so it sees the grip set here.
    clSwipeControl::swipeControlHasGrip = true;
    // Confirms that the lock is really in force, as the checks below would prove nothing without
    // it.
    ASSERT_TRUE(clSwipeControl::SwipeControlHasInputLock());
    touch(InputEventType::TouchDown, cIN);
    h.frame();
    EXPECT_FALSE(area->isRollOverStateOn);
    EXPECT_TRUE(heard->pLines.empty());
    // The grip is static and outlives the fixture, so it is released for the tests that come
    // after.
    clSwipeControl::swipeControlHasGrip = false;
}

} // namespace
#endif
