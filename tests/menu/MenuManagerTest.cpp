/*
 * Drives the menu manager through screen switches in a headless scene and checks the shown screen,
 * the calls the screens received and the state machine's fields. A request only fills a one-place
 * buffer; the frames after it spring the old screen out, load and spring in the new one, then
 * settle. The test screens log their calls to the shared gEvents, emptied for each test, and turn
 * their button's notification into the next request. The manager member must be set, usually by
 * start(), before shown() or serve() is of use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "conductor/GameSetup.h"
#include "core/clGameRefs.h"
#include "core/clNotificationCenter.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clSubMenu.h"

namespace {

using State = clMenuManager::STATE;

// What the test screens were asked to do, in order ("A:in", "B:register" ...).
std::vector<std::string> gEvents;

// A screen with one pivot and one button; its button's notification asks for pNextIndex.
class clTestScreen : public clSubMenu, public clNotifiable {
public:
    void readTemplate(engine::TemplateReader& r) override {
        clSubMenu::readTemplate(r);
        pPivot = r.component<clMenuPositionComponent>("pPivot");
        pNextIndex = r.integer("pNextIndex", -1);
    }
    void SpringInComponents() override {
        gEvents.push_back(pMenuName + ":in");
        pPivot->SpringToShowingPosition(0);
    }
    void SpringOutComponents() override {
        gEvents.push_back(pMenuName + ":out");
        pPivot->SpringToHiddenPosition(0);
    }
    // Registration and removal both use the name Next() builds from pMenuName, so pMenuName must
    // stay the same in between or the removal would ask for a different name.
    void RegisterObservers() override {
        gEvents.push_back(pMenuName + ":register");
        clNotificationCenter::AddObserver(*this, Next());
    }
    void UnRegisterObservers() override {
        gEvents.push_back(pMenuName + ":unregister");
        clNotificationCenter::RemoveObserver(*this, Next());
    }
    // This only places the request. The switch runs in later frames of the manager, so the screen
    // is not replaced in the middle of its own notification.
    bool mNotify(const clNotification& n) override {
        if (n.pName != Next()) return false;
        clMenuManager::GetInstance()->RequestMenuIndex(pNextIndex);
        return true;
    }
    std::string Next() const { return "NTF_TEST_NEXT_" + pMenuName; }
    std::string_view ClassName() const override { return "clTestScreen"; }
    // Ends up as the "state" object of the shown screen in the state summary, beside ClassName()
    // as "class".
    void DescribeState(nlohmann::json& j) const override { j["pNextIndex"] = pNextIndex; }

    engine::Ref<clMenuPositionComponent> pPivot;
    int pNextIndex = -1;
};

// Keeps the share notifications as short words in order of arrival, so a test can compare the
// whole list. A further notification needs a handler and a row in cHandlers, as well as an
// AddObserver call in the test.
class clShareHeard : public engine::Component, public clNotifiable {
public:
    std::vector<std::string> pLines;
    void NTF_HIGH_SCORE_SHARE_COMPLETE(const clNotification&) { pLines.push_back("complete"); }
    void NTF_HIGH_SCORE_SHARE_FAILED(const clNotification&) { pLines.push_back("failed"); }
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }
    static constexpr tNotificationHandler<clShareHeard> cHandlers[] = {
        {"NTF_HIGH_SCORE_SHARE_COMPLETE", &clShareHeard::NTF_HIGH_SCORE_SHARE_COMPLETE},
        {"NTF_HIGH_SCORE_SHARE_FAILED", &clShareHeard::NTF_HIGH_SCORE_SHARE_FAILED},
    };
};

// 1024 world units over 1024 pixels, so the world origin sits around pixel (384, 512).
constexpr const char* cMENU_CAMERA = R"({ "name": "MenuCamera", "position": [0, 0, -100],
  "components": [ { "type": "Camera", "orthographic": true, "size": 512, "near": 0.3,
                    "far": 1000, "depth": 1, "clear": "depth" },
                  { "type": "clMenuCamera" } ] })";
constexpr engine::Vec2 cBUTTON{384, 512};

class MenuManagerTest : public ::testing::Test {
protected:
    MenuManagerTest() : h(options()) {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        clGameRefs::mClear();
        // Component types have to be registered before a template that names them is instantiated,
        // so both registrations come ahead of the menu camera.
        gyrolla::registerGameComponents(h.runtime());
        h.runtime().registry().add<clTestScreen>("clTestScreen");
        gEvents.clear();
        h.runtime().templates().instantiateText(h.scene(), cMENU_CAMERA, "menu camera");
    }
    // The destructor body runs before the members are destroyed, so the references are cleared
    // while the harness still exists.
    ~MenuManagerTest() override { clGameRefs::mClear(); }

    // The manager with screens A (0) and B (1), initialised and through its initialise step, so
    // the next frame serves the first request.
    clMenuManager& start(int aFirstIndex) {
        // The object's name matters: the share test sends its messages to "MenuManager".
        const std::string json =
            R"({ "name": "MenuManager", "components": [ { "type": "clMenuManager",
                 "pSubMenus": ["TestA", "TestB"], "initializationMenuIndex": )" +
            std::to_string(aFirstIndex) + " } ] }";
        engine::Ref<engine::SceneObject> o =
            h.runtime().templates().instantiateText(h.scene(), json, "menu manager");
        EXPECT_TRUE(o) << engine::LogCapture::instance().lastError();
        manager = o->getComponent<clMenuManager>();
        h.frame(); // object start
        manager->Initialize();
        h.frame();
        return *manager;
    }
    // A switch takes three frames.
    void serve() { h.runFrames(3); }
    std::string shown() const {
        // A null submenu and one of another class both fail the cast and give the empty string.
        auto* s = dynamic_cast<clTestScreen*>(manager->SubMenu());
        return s ? s->pMenuName : "";
    }
    engine::SceneObject* screen(const char* aName) { return h.scene().find(aName); }
    float pivotY(engine::SceneObject& aScreen) const {
        return aScreen.getComponent<clTestScreen>()->pPivot->transform().localPosition().y;
    }
    // Down and up go into separate frames, so a tap costs two frames, and the manager may already
    // be at work on its request when this returns.
    void tap(engine::Vec2 at) {
        h.queue(engine::InputEvent::touch(engine::InputEventType::TouchDown, 0, at));
        h.frame();
        h.queue(engine::InputEvent::touch(engine::InputEventType::TouchUp, 0, at));
        h.frame();
    }

    engine::Harness h;
    clMenuManager* manager = nullptr;

private:
    // Static because it is called to initialise h, before the fixture's own members exist.
    static engine::HarnessOptions options() {
        engine::HarnessOptions o;
        o.resources = std::string(GYROLLA_TEST_DATA) + "/resources";
        return o;
    }
};

using Events = std::vector<std::string>;

TEST_F(MenuManagerTest, SwitchSpringsOutThenInOneStepPerFrameAndDropsTheOldScreenHalfASecondLater) {
    clMenuManager& m = start(0);
    serve();
    ASSERT_EQ(shown(), "A");
    // At 60 frames a second this is 1.5 s, enough for A's spring to come to rest within one unit
    // of its target.
    h.runFrames(90);
    EXPECT_NEAR(pivotY(*screen("TestA")), 0.0f, 1.0f) << "A's pivot sprang in";
    gEvents.clear();

    m.RequestMenuIndex(1);
    // A leaves and stops listening one frame before B registers, so the two do not hear
    // notifications together. The active index stays 0 until the third frame settles the switch.
    h.frame();
    EXPECT_EQ(gEvents, (Events{"A:out", "A:unregister"}));
    EXPECT_EQ(m.pCurrentState, State::TRANSITION_OUT);
    EXPECT_EQ(m.activeSubMenuIndex, 0);
    h.frame();
    EXPECT_EQ(gEvents, (Events{"A:out", "A:unregister", "B:in", "B:register"}));
    EXPECT_EQ(m.pCurrentState, State::TRANSITION_IN);
    EXPECT_EQ(m.previousSubMenuIndex, 0);
    h.frame();
    EXPECT_EQ(m.pCurrentState, State::IDLE);
    EXPECT_EQ(m.activeSubMenuIndex, 1);
    EXPECT_EQ(m.requestedMenuIndexBuffer, -1);
    EXPECT_EQ(shown(), "B");
    // The leaving screen's buttons take no more taps: for half a second they would otherwise
    // swallow the ones meant for the new screen.
    EXPECT_FALSE(screen("TestA")
                     ->find("Pivot/NextButton")
                     ->getComponent<clMenuTouchComponent>()
                     ->isInputEnabled);
    EXPECT_TRUE(screen("TestB")
                    ->find("Pivot/NextButton")
                    ->getComponent<clMenuTouchComponent>()
                    ->isInputEnabled);

    // A is released on the second frame of the switch; 1 frame of the switch has run since.
    engine::Ref<engine::SceneObject> a(screen("TestA"));
    // The Ref does not keep A alive: it turns false once the object is destroyed, which the last
    // checks rely on. The total there is 1 + 10 + 16 + 6 = 33 frames, 33/60 = 0.55 s.
    ASSERT_TRUE(a);
    h.runFrames(10);
    EXPECT_LT(pivotY(*a), -100.0f) << "A springs out while B springs in";
    clNotificationCenter::PostNotification(nullptr, "NTF_TEST_NEXT_A");
    EXPECT_EQ(m.requestedMenuIndexBuffer, -1) << "A no longer hears its button";
    h.runFrames(16); // 27 frames: 0.45 s
    EXPECT_TRUE(a) << "both screens live for half a second";
    h.runFrames(6); // 0.55 s
    EXPECT_FALSE(a);
    EXPECT_NE(screen("TestB"), nullptr);
}

TEST_F(MenuManagerTest, ALaterRequestReplacesAPendingOne) {
    // A first index of -1 places no request, so the first serve() loads nothing. Both later
    // requests fall between two frames, and the second overwrites the first in the buffer.
    clMenuManager& m = start(-1);
    serve();
    EXPECT_TRUE(gEvents.empty());
    m.RequestMenuIndex(0);
    m.RequestMenuIndex(1);
    serve();
    EXPECT_EQ(gEvents, (Events{"B:in", "B:register"})) << "A was never loaded";
    EXPECT_EQ(m.activeSubMenuIndex, 1);
    EXPECT_EQ(screen("TestA"), nullptr);
}

TEST_F(MenuManagerTest, ARequestPlacedDuringASwitchIsNeitherLostNorMistakenForTheLoadedScreen) {
    clMenuManager& m = start(0);
    serve();
    // Placed while the old screen springs out: the load that follows takes the newer request.
    m.RequestMenuIndex(1);
    // A is now on its way out while activeSubMenuIndex still reads 0. The request for 0 must not
    // be dropped as already shown at this point, or no screen would be asked for after A has left.
    h.frame();
    m.RequestMenuIndex(0);
    h.runFrames(2);
    EXPECT_EQ(m.activeSubMenuIndex, 0);
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(m.requestedMenuIndexBuffer, -1);

    // Placed while the new screen settles: B is what was loaded, and A waits its turn.
    m.RequestMenuIndex(1);
    // Two frames take the switch past the load of B, so the request for 0 comes too late for it.
    // The third frame must set the active index from what was loaded, not from the buffer, which
    // then holds 0.
    h.runFrames(2);
    m.RequestMenuIndex(0);
    h.frame();
    EXPECT_EQ(m.activeSubMenuIndex, 1);
    EXPECT_EQ(shown(), "B");
    EXPECT_EQ(m.requestedMenuIndexBuffer, 0);
    serve();
    EXPECT_EQ(m.activeSubMenuIndex, 0);
    EXPECT_EQ(shown(), "A");
}

TEST_F(MenuManagerTest, RequestsThatChangeNothingAreDropped) {
    clMenuManager& m = start(0);
    serve();
    gEvents.clear();
    struct Case {
        const char* what;
        int index;
        std::size_t warnings;
    };
    // An empty buffer reads -1, so the negative index tried here is -2. Asking for the shown
    // screen is dropped silently, the two invalid indices with one warning each.
    const Case cases[] = {
        {"the screen already shown", 0, 0},
        {"an index with no screen named", 5, 1},
        {"a negative index", -2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting the log starts each case's warning count at zero, and the five frames give a
        // warning repeated per frame time to show.
        engine::LogCapture::instance().reset();
        m.RequestMenuIndex(c.index);
        h.runFrames(5);
        EXPECT_EQ(m.requestedMenuIndexBuffer, -1);
        EXPECT_EQ(m.pCurrentState, State::IDLE);
        EXPECT_EQ(m.activeSubMenuIndex, 0);
        EXPECT_EQ(engine::LogCapture::instance().warnings(), c.warnings) << "once, not per frame";
        EXPECT_TRUE(gEvents.empty());
    }
}

TEST_F(MenuManagerTest, AClearGoesOfflineAndGoPreviousBringsTheScreenBack) {
    clMenuManager& m = start(0);
    // The first request, for index 0, is still waiting when the clear arrives. Dropping the clear
    // must leave that request in place, since the serve() below relies on it to bring A.
    m.RequestClearMenu();
    h.frame();
    EXPECT_FALSE(m.requestedClearMenus) << "nothing shown yet: the clear is dropped";
    EXPECT_EQ(m.pCurrentState, State::IDLE);
    serve();
    ASSERT_EQ(shown(), "A");

    m.RequestClearMenu();
    // A clear is through in two frames, as no new screen has to settle. Index 0 moves from active
    // to previous, which is where NTF_GO_PREVIOUS finds the screen to bring back.
    h.runFrames(2);
    EXPECT_EQ(m.pCurrentState, State::OFFLINE);
    EXPECT_EQ(m.activeSubMenuIndex, -1);
    EXPECT_EQ(m.previousSubMenuIndex, 0);
    EXPECT_EQ(m.SubMenu(), nullptr);

    clNotificationCenter::PostNotification(nullptr, "NTF_GO_PREVIOUS");
    EXPECT_TRUE(m.IsMenuIdle()) << "idle while the request waits";
    serve();
    EXPECT_EQ(shown(), "A");
    // The cleared A lives on for a while under the same name as the new one. Another 30 frames
    // outlast its half second, so the lookup can then find only the new A.
    h.runFrames(30);
    EXPECT_NE(screen("TestA"), nullptr) << "the new A, not the cleared one";
}

TEST_F(MenuManagerTest, ATapOnAScreensButtonBringsTheNextScreen) {
    start(0);
    serve();
    h.runFrames(90); // A's pivot, and its button with it, come up from below
    // The tap ends in A's mNotify, which requests A's pNextIndex, and the switch then has to
    // arrive at index 1.
    tap(cBUTTON);
    serve();
    EXPECT_EQ(manager->activeSubMenuIndex, 1);
    EXPECT_EQ(shown(), "B");
}

TEST_F(MenuManagerTest, TheStateSummaryNamesTheMachineAndTheShownScreen) {
    start(0);
    manager->RequestMenuIndex(1);
    // No frame has run since the request, so the summary shows it waiting: 1 has replaced the
    // first index 0 in the buffer, and no screen is loaded yet.
    nlohmann::json j = engine::StateSummary::instance().build(h.scene())["clMenuManager"];
    EXPECT_EQ(j["pCurrentState"], "IDLE");
    EXPECT_EQ(j["requestedMenuIndexBuffer"], 1);
    EXPECT_TRUE(j["pSubMenu"].is_null());
    serve();
    j = engine::StateSummary::instance().build(h.scene())["clMenuManager"];
    EXPECT_EQ(j["activeSubMenuIndex"], 1);
    EXPECT_EQ(j["requestedMenuIndexBuffer"], -1);
    EXPECT_EQ(j["pSubMenu"]["class"], "clTestScreen");
    EXPECT_EQ(j["pSubMenu"]["name"], "TestB");
    // This 0 was read from B's template; a missing entry would show as the default -1.
    EXPECT_EQ(j["pSubMenu"]["state"]["pNextIndex"], 0);
}

TEST_F(MenuManagerTest, AScreenNotInTheGameIsWarnedOnceAndTheRequestDropped) {
    // The screen list in start() is fixed, so this test builds its own manager and keeps the same
    // order: one frame for the object to start, then Initialize().
    engine::Ref<engine::SceneObject> o = h.runtime().templates().instantiateText(
        h.scene(), R"({ "name": "MenuManager", "components": [ { "type": "clMenuManager",
            "pSubMenus": ["TestA", "TestGone"], "initializationMenuIndex": 1 } ] })",
        "manager");
    ASSERT_TRUE(o);
    manager = o->getComponent<clMenuManager>();
    h.frame();
    manager->Initialize();
    h.runFrames(10);
    // The first count matches the warning itself, the second any log line with the name. With both
    // at 1 after ten frames, the failed load was neither repeated nor reported elsewhere.
    EXPECT_EQ(engine::LogCapture::instance().count("\"TestGone\" for menu index 1"), 1u);
    EXPECT_EQ(engine::LogCapture::instance().count("TestGone"), 1u) << "nothing else about it";
    EXPECT_EQ(manager->requestedMenuIndexBuffer, -1);
    manager->RequestMenuIndex(0);
    serve();
    EXPECT_EQ(shown(), "A") << "the menus go on";
}

TEST_F(MenuManagerTest, ShareRepliesFromThePhoneBecomeNotifications) {
    start(-1);
    auto& heard = h.scene().createObject("Listener").addComponent<clShareHeard>();
    clNotificationCenter::AddObserver(heard, "NTF_HIGH_SCORE_SHARE_COMPLETE");
    clNotificationCenter::AddObserver(heard, "NTF_HIGH_SCORE_SHARE_FAILED");
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"IOS_MSG_SHARE_COMPLETED", {"complete"}},
        {"IOS_MSG_SHARE_FAILED", {"failed"}},
        {"IOS_MSG_SOMETHING_ELSE", {}},
    };
    // No frame runs between message and check, so the notification must be posted and heard within
    // sendMessage(). The unknown message also returns true but reaches neither handler, and
    // clearing pLines keeps one case's lines out of the next.
    for (const auto& [message, expected] : cases) {
        SCOPED_TRACE(message);
        heard.pLines.clear();
        EXPECT_TRUE(h.scene().sendMessage("MenuManager", message, "ignored"));
        EXPECT_EQ(heard.pLines, expected);
    }
}

} // namespace
