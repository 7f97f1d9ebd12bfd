/*
 * Runs the game's popup manager in a headless scene and checks what a requester, a player and the
 * log get to see. One fixture builds the start scene's own templates, the other builds small
 * broken ones from text and a temporary folder; both let the menu manager start for a frame, call
 * Initialize, then run another frame before using the popups. A request returns an id, a button
 * release travels to the manager as a notification carrying that id, and the manager posts the
 * requester's result name and closes the popup. The log capture and several game values are shared
 * by the whole process, so the fixtures reset them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "conductor/GameSetup.h"
#include "core/clGameRefs.h"
#include "core/clNotificationCenter.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clPopup.h"
#include "menu/clPopupKinds.h"
#include "menu/clPopupManager.h"
#include "missions/clMissionSystem.h"
#include "presentation/clFadeShadow.h"

namespace {

using PM = clPopupManager;
using engine::Vec2;
// The same name is passed with the requests, registered with the notification center and spelled
// out in the listener's handler table; change all of them together or the listener hears nothing.
constexpr const char* cRESULT = "NTF_TEST_POPUP_RESULT";

engine::LogCapture& logs() {
    return engine::LogCapture::instance();
}

// Hears the requester's result name: the "result" of each post, and how many popups were open
// when it came.
class clResultHeard : public engine::Component, public clNotifiable {
public:
    // Filled in step with pOpenAtPost: entry i of both vectors belongs to the same post, so a test
    // that clears one must clear the other.
    std::vector<int> pResults;
    std::vector<std::size_t> pOpenAtPost;
    // Not owned. It must be set before the listener is registered, because the handler follows it
    // without a null check.
    const clPopupManager* pManager = nullptr;
    // The open count is read inside the handler, so it records the state at the moment of posting,
    // not at the end of the frame. A post that carries no result is recorded as -1.
    void NTF_TEST_POPUP_RESULT(const clNotification& n) {
        EXPECT_EQ(n.pSender.get(), pManager) << "posted by the popup manager";
        pResults.push_back(n.mGet<int>(PM::HASH_RESULT, -1));
        pOpenAtPost.push_back(pManager->OpenPopupCount());
    }
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }
    // The text here is what routes a post to the method, so it has to equal cRESULT letter for
    // letter.
    static constexpr tNotificationHandler<clResultHeard> cHandlers[] = {
        {"NTF_TEST_POPUP_RESULT", &clResultHeard::NTF_TEST_POPUP_RESULT},
    };
};

// What a requester of each kind passes: English texts from the game's own table.
std::int32_t mOpen(clPopupManager& m, std::int32_t aType, const std::string& aResult = cRESULT) {
    // The type decides which request call is made, not just the wording. Kinds without a case of
    // their own, such as OK_PITCH or NEWSFEED, go through the one-button request in the default
    // branch.
    switch (aType) {
    case PM::POPUP_ID_YES_NO_A:
        return m.RequestPopupYesNo(aType, "alert", "transactions\nrestored!", "YES", "NO", aResult,
                                   true);
    case PM::POPUP_ID_YES_NO_CANCEL_A:
        return m.RequestPopupYesNoCancel(aType, "alert", "transaction\nfailed!", "YES", "NO",
                                         "CANCEL", aResult);
    case PM::POPUP_ID_NO_BUTTONS:
    case PM::POPUP_ID_NO_BUTTONS_SPINNER:
    case PM::POPUP_ID_JUST_SPINNER:
        // Auto-dismiss is off and the time is 0, so these popups stay open until the test closes
        // them.
        return m.RequestPopupNoButtons(aType, "please wait", "connecting to\nthe store...", aResult,
                                       false, 0);
    case PM::POPUP_ID_EARNED_STARS:
        return m.RequestPopupOK(aType, "Congratulations!", "you got", "OK", aResult, true);
    default:
        return m.RequestPopupOK(aType, "oops!", "please try\nagain later...", "OK", aResult, true);
    }
}

// How much of a text's width lies left of its origin.
float mAnchorShare(engine::TextAnchor aAnchor) {
    // The caller gets the left edge as x minus width times this share: a text 200 wide at x 50
    // starts at 50 if left-anchored, at -50 if centred and at -150 if right-anchored.
    switch (aAnchor) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::MiddleLeft:
    case engine::TextAnchor::LowerLeft:
        return 0.0f;
    case engine::TextAnchor::UpperRight:
    case engine::TextAnchor::MiddleRight:
    case engine::TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.5f;
    }
}

// Every object of a popup, the root first.
void mObjects(engine::SceneObject& aRoot, std::vector<engine::SceneObject*>& out) {
    // Walks depth first and appends without clearing, so the caller starts with an empty vector.
    out.push_back(&aRoot);
    for (engine::Transform* child : aRoot.transform().children()) mObjects(child->object(), out);
}

// The game's menu camera and its menu manager with the popup manager of the start scene; the
// manager shows no screen, so only popups are on screen.
class PopupTest : public ::testing::Test {
protected:
    // The ASSERT checks matter here: a fatal failure in SetUp makes gtest skip the test body,
    // which would otherwise use pointers that were never set.
    void SetUp() override {
        logs().setEcho(false);
        logs().reset();
        // Static references may still point into the scene of an earlier test, so they are dropped
        // before anything new is built.
        clGameRefs::mClear();
        gyrolla::registerGameComponents(h.runtime());
        ASSERT_TRUE(h.runtime().templates().instantiate(h.scene(), "Scenes/Start/MenuCamera"));
        engine::Ref<engine::SceneObject> o =
            h.runtime().templates().instantiate(h.scene(), "Scenes/Start/MenuManager");
        ASSERT_TRUE(o) << logs().lastError();
        menu = o->getComponent<clMenuManager>();
        // Set between building the object and its first frame, so that both its start and
        // Initialize find the value in place.
        menu->initializationMenuIndex = clMenuManager::SUB_IDX_NONE;
        h.frame(); // object start
        menu->Initialize();
        h.frame(); // the menu manager's initialising step initialises the popups
        popups = menu->pPopupManager.get();
        ASSERT_NE(popups, nullptr) << "the start scene's menu manager has its popup manager";
        heard = &h.scene().createObject("Listener").addComponent<clResultHeard>();
        // Comes before AddObserver, so no post can reach the handler while the pointer is still
        // null.
        heard->pManager = popups;
        clNotificationCenter::AddObserver(*heard, cRESULT);
        // Tests that later expect zero errors rely on a set-up that logged none itself.
        ASSERT_EQ(logs().errors(), 0u) << logs().lastError();
    }
    // Both values are static and outlive the harness; left alone, they would leak into the next
    // test.
    void TearDown() override {
        clGameRefs::mClear();
        clPopupEarnedStars::rewardAmount = 0;
    }

    // Looks the popup up afresh on each call and gives null once it has closed, which is how the
    // tests detect closing. Don't keep the pointer across a frame that may close it.
    clPopup* popup(std::int32_t aID) const { return popups->GetPopupInstanceByID(aID); }
    // The popup must still be open, and the name is looked up directly under its Panel child.
    clMenuTouchComponent& button(std::int32_t aID, const std::string& aName) {
        engine::SceneObject* o = popup(aID)->object().find("Panel/" + aName);
        EXPECT_NE(o, nullptr) << aName;
        return *o->getComponent<clMenuTouchComponent>();
    }
    // A release on the named button, the way the desktop build's debug switch makes one.
    void press(std::int32_t aID, const std::string& aName) {
        // The flag is picked up during the next frame. When this returns, the result has been
        // posted and the popup closed, so references to the button taken earlier are no longer
        // valid.
        button(aID, aName).debugTouchUp = true;
        h.frame();
    }
    // The popup needs a frame after opening before this is called, since the button has to find
    // the menu camera first. A rectangle starting at x 100 with width 60 gives 130.
    Vec2 middleOnScreen(clMenuTouchComponent& aArea) {
        engine::Rect r;
        EXPECT_TRUE(aArea.ScreenRect(r));
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // Down and up go into separate frames so that the button sees a press begin and then end. The
    // extra frame lets a second tap start with finger 0 already released.
    void tap(Vec2 at) {
        h.queue(engine::InputEvent::touch(engine::InputEventType::TouchDown, 0, at));
        h.frame();
        h.queue(engine::InputEvent::touch(engine::InputEventType::TouchUp, 0, at));
        h.frame();
        h.frame(); // the finger is gone
    }
    // World depth, because popups hang under the popup manager and shadows under the menu manager,
    // which makes their local depths impossible to compare.
    static float worldZ(const engine::Component& c) { return c.transform().position().z; }

    // Owns the scene in which the three pointers below live, so they are good only as long as it
    // is.
    engine::Harness h;
    clMenuManager* menu = nullptr;
    clPopupManager* popups = nullptr;
    clResultHeard* heard = nullptr;
};

// A smaller z is nearer the viewer. The first popup opens at -6 and the second at -7, each with
// its shadow one unit behind it, so the second shadow lands at -6, between the two popups.
TEST_F(PopupTest, StackedPopupsCountIdsFromOneAndStepDepthsDownWithEachShadowBetween) {
    const std::int32_t a = mOpen(*popups, PM::POPUP_ID_OK_A);
    const std::int32_t b = mOpen(*popups, PM::POPUP_ID_YES_NO_A);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    clPopup& first = *popup(a);
    clPopup& second = *popup(b);
    // The order is fixed by the request itself and can be checked at once; the world positions
    // below need a frame first.
    EXPECT_FLOAT_EQ(first.zOrder, -6.0f);
    EXPECT_FLOAT_EQ(second.zOrder, -7.0f);
    EXPECT_EQ(first.object().transform().parent(), &popups->transform());
    h.frame(); // the shadows lay themselves under the menu manager, where they were put
    EXPECT_FLOAT_EQ(worldZ(*first.pivot), -6.0f);
    EXPECT_FLOAT_EQ(worldZ(*second.pivot), -7.0f);
    ASSERT_TRUE(first.shadowInstance && second.shadowInstance);
    EXPECT_EQ(second.shadowInstance->transform().parent(), &menu->transform());
    const float shadowA = worldZ(*first.shadowInstance);
    const float shadowB = worldZ(*second.shadowInstance);
    EXPECT_FLOAT_EQ(shadowA, -5.0f);
    EXPECT_FLOAT_EQ(shadowB, -6.0f);

    // The newer popup's shadow dims the older popup and nothing of the newer one.
    auto drawn = [](clPopup& p) {
        std::vector<float> z;
        std::vector<engine::SpriteRenderer*> sprites;
        std::vector<engine::TextMesh*> texts;
        p.object().getComponentsInChildren(sprites, true);
        p.object().getComponentsInChildren(texts, true);
        for (auto* s : sprites) z.push_back(worldZ(*s));
        for (auto* t : texts) z.push_back(worldZ(*t));
        return z;
    };
    // The second shadow shares the depth -6 with the first popup's pivot, so each drawn part of
    // the first popup has to lie strictly between -6 and -5 to be dimmed by it.
    for (float z : drawn(first)) {
        EXPECT_GT(z, shadowB) << "the older popup is behind the newer one's shadow";
        EXPECT_LT(z, shadowA) << "and in front of its own";
    }
    for (float z : drawn(second)) EXPECT_LT(z, shadowB);

    // Closing the newest lets the next popup take its depth; its id is new.
    EXPECT_TRUE(popups->RequestDismissPopUp(b));
    const std::int32_t c = mOpen(*popups, PM::POPUP_ID_NO_BUTTONS);
    // The id counter runs on although a place in the stack came free: ids go 1, 2, 3 while the
    // depth returns to -7. An id therefore says nothing about position.
    EXPECT_EQ(c, 3);
    EXPECT_FLOAT_EQ(popup(c)->zOrder, -7.0f);
    EXPECT_EQ(logs().errors(), 0u) << logs().lastError();
}

TEST_F(PopupTest, EveryPopupTemplateBuildsCleanOnTheMenuLayerWithinItsDepthAndATallPhone) {
    const int menuLayer = h.scene().layers().find("Menu");
    ASSERT_GE(menuLayer, 0);
    struct Kind {
        std::int32_t type;
        const char* className; // empty: named for later, not in the game yet
    };
    const Kind kinds[] = {
        {PM::POPUP_ID_OK_A, "clPopupOk"},
        {PM::POPUP_ID_YES_NO_A, "clPopupYesNo"},
        {PM::POPUP_ID_YES_NO_CANCEL_A, "clPopupYesNoCancel"},
        {PM::POPUP_ID_NO_BUTTONS, "clPopupNoButtons"},
        {PM::POPUP_ID_OK_PITCH, "clPopupOk"},
        {PM::POPUP_ID_NO_BUTTONS_SPINNER, "clPopupNoButtons"},
        {PM::POPUP_ID_UNLOCK_CHAR, "clPopupFunnyUnlock"},
        {PM::POPUP_ID_EARNED_STARS, "clPopupEarnedStars"},
        {PM::POPUP_ID_JUST_SPINNER, "clPopupNoButtons"},
        {PM::POPUP_ID_MISSION_REWARD, "clPopupMissionReward"},
        {PM::POPUP_ID_NEWSFEED, "clPopupNewsfeed"},
    };
    // A popup added to the start scene without a row in this table fails here instead of going
    // untested.
    ASSERT_EQ(popups->pPopupDefinitions.size(), std::size(kinds));
    for (const Kind& k : kinds) {
        const std::string* name = popups->TemplateName(k.type);
        ASSERT_NE(name, nullptr) << "type " << k.type << " has a name";
        SCOPED_TRACE(*name);
        // Reset for each kind, so that an error counted below belongs to the popup named in the
        // trace.
        logs().reset();
        // The mission reward popup pays a completed mission: one must be waiting.
        clMissionSystem::missionSlots[0].displayEndGameAchievement =
            k.type == PM::POPUP_ID_MISSION_REWARD ? 1 : 0;
        // The widest amount the game pays at once (the first gift, a watched video).
        clPopupEarnedStars::rewardAmount = 100;
        const std::int32_t id = mOpen(*popups, k.type);
        if (*k.className == '\0') {
            EXPECT_EQ(id, -1);
            EXPECT_EQ(logs().count("ERROR: Unable to instantiate requested popup of type index: " +
                                   std::to_string(k.type)),
                      1u);
            continue;
        }
        ASSERT_GT(id, 0) << logs().lastError();
        // A frame runs before anything is measured, so errors from the popup's first update are
        // counted too.
        h.frame();
        EXPECT_EQ(logs().errors(), 0u) << logs().lastError();
        clPopup& p = *popup(id);
        EXPECT_EQ(p.ClassName(), k.className);

        std::vector<engine::SceneObject*> objects;
        mObjects(p.object(), objects);
        for (engine::SceneObject* o : objects) {
            EXPECT_EQ(o->layer(), menuLayer) << o->name() << " is drawn by the menu camera";
            // In front of its own shadow, behind the shadow of a popup opened over it.
            for (engine::Component* c : o->components()) {
                auto* sprite = dynamic_cast<engine::SpriteRenderer*>(c);
                auto* text = dynamic_cast<engine::TextMesh*>(c);
                // Colliders, springs and other components draw nothing, so their depth and width
                // don't matter here.
                if (!sprite && !text) continue;
                // Both bounds are strict. For a popup at -6 the parts lie between -6 and -5: its
                // own shadow sits at -5, and the shadow of a popup opened over it would sit at -6.
                EXPECT_GT(worldZ(*c), p.zOrder) << o->name();
                EXPECT_LT(worldZ(*c), p.zOrder + 1.0f) << o->name();
                // The narrowest phone shows x from about -235 to 235.
                const float width =
                    (sprite ? sprite->size.x : text->bounds().x) * o->transform().lossyScale().x;
                const float x = o->transform().position().x;
                // A sprite is taken as centred on its object; a text is shifted by its anchor
                // instead. Width already includes the world scale, so both edges are in world
                // units.
                float from = x - width * 0.5f;
                if (text) from = x - width * mAnchorShare(text->style().anchor);
                // Leaves about 14.5 units of margin inside the visible 235. A centred part 440
                // wide spans -220 to 220 and passes; one 450 wide reaches -225 and fails.
                EXPECT_GE(from, -220.5f) << o->name() << " fits a tall phone";
                EXPECT_LE(from + width, 220.5f) << o->name() << " fits a tall phone";
            }
        }
        // Closing each popup before the next opens lets every kind be measured alone, without a
        // stack beneath it.
        EXPECT_TRUE(popups->RequestDismissPopUp(id));
    }
}

TEST_F(PopupTest, AButtonPostsItsResultWhileThePopupIsOpenThenThePopupGoes) {
    struct Case {
        std::int32_t type;
        const char* button;
        int result;
    };
    const Case cases[] = {
        {PM::POPUP_ID_YES_NO_A, "ButtonB", PM::RESULT_BTN_B},
        {PM::POPUP_ID_YES_NO_A, "ButtonA", PM::RESULT_BTN_A},
        {PM::POPUP_ID_YES_NO_CANCEL_A, "ButtonC", PM::RESULT_BTN_C},
        {PM::POPUP_ID_OK_PITCH, "ButtonA", PM::RESULT_BTN_A},
        {PM::POPUP_ID_EARNED_STARS, "ButtonA", PM::RESULT_BTN_A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.button);
        // The listener is shared by all cases of this test, so earlier results have to go before
        // the exact comparisons below.
        heard->pResults.clear();
        heard->pOpenAtPost.clear();
        const std::int32_t id = mOpen(*popups, c.type);
        ASSERT_GT(id, 0);
        h.frame();
        // Taken before the press, because the popup can't be looked up afterwards. A Ref doesn't
        // keep the object alive; it turns false once the object is destroyed, and the check below
        // depends on that.
        engine::Ref<engine::SceneObject> object(&popup(id)->object());
        engine::Ref<clFadeShadow> shadow = popup(id)->shadowInstance;
        // The id as text is the button's link to its popup: popup 1 has "1" here, and the manager
        // uses it to find which popup was pressed.
        EXPECT_EQ(button(id, c.button).touchNotificationHash, std::to_string(id));
        press(id, c.button);
        EXPECT_EQ(heard->pResults, std::vector<int>{c.result});
        EXPECT_EQ(heard->pOpenAtPost, std::vector<std::size_t>{1}) << "posted before closing";
        EXPECT_EQ(popup(id), nullptr);
        EXPECT_EQ(popups->OpenPopupCount(), 0u);
        EXPECT_FALSE(object) << "destroyed at the end of the frame";
        ASSERT_TRUE(shadow);
        EXPECT_TRUE(shadow->fadeOutWasRequested) << "the shadow fades out on its own";
    }
    // The log isn't reset between cases, so this covers all of them.
    EXPECT_EQ(logs().warnings(), 0u) << logs().lastError();
}

TEST_F(PopupTest, APopupWithoutAResultNameClosesWithoutPostingAnything) {
    const std::int32_t id = mOpen(*popups, PM::POPUP_ID_OK_A, "");
    h.frame();
    press(id, "ButtonA");
    EXPECT_EQ(popup(id), nullptr);
    EXPECT_TRUE(heard->pResults.empty());
    // Separates a manager that posted nothing from one that posted under an empty name with nobody
    // listening, which would leave this line in the log.
    EXPECT_FALSE(logs().contains("Notify list not found")) << "nothing was posted at all";
    EXPECT_EQ(logs().warnings() + logs().errors(), 0u) << logs().lastError();
}

TEST_F(PopupTest, ClosingOrPressingAPopupThatIsNotOpenIsWarnedAndIgnored) {
    const std::int32_t id = mOpen(*popups, PM::POPUP_ID_YES_NO_A);
    const std::int32_t other = mOpen(*popups, PM::POPUP_ID_OK_A);
    // The older of the two is closed while the newer stays open, so closing works by id and not by
    // stacking order.
    EXPECT_TRUE(popups->RequestDismissPopUp(id));
    EXPECT_EQ(logs().warnings(), 0u);
    EXPECT_FALSE(popups->RequestDismissPopUp(id));
    EXPECT_EQ(
        logs().count("WARNING: Attempt to dismiss inexistent popup with id: " + std::to_string(id)),
        1u);
    // Returns false like the call above but adds no warning, so the count stays at 1.
    EXPECT_FALSE(popups->RemovePopupByID(id));
    EXPECT_EQ(logs().warnings(), 1u) << "removing by id is quiet";

    // A release that names no open popup: a late one, one without the id, one with garbage.
    const std::pair<const char*, const char*> presses[] = {{PM::NTF_BTN_B.c_str(), "1"},
                                                           {PM::NTF_BTN_A.c_str(), ""},
                                                           {PM::NTF_BTN_CANCEL.c_str(), "2x"}};
    // "1" is the id closed above. "2x" is the delicate one: the other popup has id 2, so a parser
    // that stopped at the first bad character would press a popup that is really open.
    for (const auto& [name, idText] : presses) {
        SCOPED_TRACE(std::string(name) + " '" + idText + "'");
        logs().reset();
        tNotificationData data;
        data[clMenuTouchComponent::HASHTABLE_STR] = std::string(idText);
        // Posted without a sender, with the id text under the key a real button uses, so the
        // manager takes its normal path for a press.
        clNotificationCenter::PostNotification(nullptr, name, std::move(data));
        EXPECT_EQ(logs().warnings(), 1u);
        EXPECT_TRUE(
            logs().contains("press on popup that was not found. id = " + std::string(idText)));
    }
    // The log was reset before each post, so this line can only come from the last one, the cancel
    // press.
    EXPECT_TRUE(logs().contains("Notification for btn SELF CANCEL press"));
    EXPECT_TRUE(heard->pResults.empty());
    EXPECT_NE(popup(other), nullptr) << "the popup that is open stays";
}

TEST_F(PopupTest, APleaseWaitPopupDismissesItselfAfterItsTimeWithoutPosting) {
    const std::int32_t timed = popups->RequestPopupNoButtons(PM::POPUP_ID_NO_BUTTONS, "please wait",
                                                             "please wait...", cRESULT, true, 2.0f);
    // Has the same 2 seconds as the timed popup but with the flag off, which shows that the flag
    // and not the time decides.
    const std::int32_t held = popups->RequestPopupNoButtons(
        PM::POPUP_ID_NO_BUTTONS_SPINNER, "please wait", "please wait...", cRESULT, false, 2.0f);
    int frames = 0;
    // The limit of 600 frames is 10 seconds, so a popup that never closes fails the test instead
    // of hanging it.
    ASSERT_TRUE(h.runUntil(
        [&] {
            ++frames;
            return popup(timed) == nullptr;
        },
        600));
    // 2 seconds make 120 frames, plus the one in which the popup opened; the tolerance of 1
    // absorbs rounding in the summed frame times.
    EXPECT_NEAR(frames, 121, 1) << "2 s at 60 frames a second, from the frame after it opened";
    EXPECT_TRUE(heard->pResults.empty());
    // With the roughly 121 frames before, the held popup has been open for about 7 seconds, well
    // past its 2.
    h.runFrames(300);
    EXPECT_NE(popup(held), nullptr) << "without auto-dismiss it waits for its requester";
    EXPECT_EQ(logs().warnings() + logs().errors(), 0u) << logs().lastError();
}

TEST_F(PopupTest, TheEarnedGemsPopupShowsAPlusAndTheAmountSetBeforeItOpens) {
    // Has to be set before the request: the texts are checked without running a frame, so they are
    // filled in while the popup opens.
    clPopupEarnedStars::rewardAmount = 25;
    const std::int32_t id = mOpen(*popups, PM::POPUP_ID_EARNED_STARS);
    // A cast to a reference throws if the popup is of another class, so a wrong template fails the
    // test here.
    auto& gems = dynamic_cast<clPopupEarnedStars&>(*popup(id));
    EXPECT_EQ(gems.amountText->text(), "+25");
    EXPECT_EQ(gems.caption->text(), "Congratulations!");
    EXPECT_EQ(gems.message->text(), "you got");
    EXPECT_EQ(gems.buttonAText->text(), "OK");
}

// Uses queued touches instead of the debug switch, so the button's screen rectangle and its hit
// test through the camera are covered as well.
TEST_F(PopupTest, AFingerOnARealButtonThroughTheMenuCameraAnswersTheRequester) {
    const std::int32_t id = mOpen(*popups, PM::POPUP_ID_YES_NO_A);
    h.frame(); // the buttons find the menu camera
    const Vec2 no = middleOnScreen(button(id, "ButtonB"));
    const Vec2 yes = middleOnScreen(button(id, "ButtonA"));
    EXPECT_GT(no.x, yes.x) << "NO is on the right";
    tap(no);
    EXPECT_EQ(heard->pResults, std::vector<int>{PM::RESULT_BTN_B});
    EXPECT_EQ(popup(id), nullptr);
}

TEST_F(PopupTest, OnlyTheNewestOfTwoStackedPopupsAnswersATapWhereTheirButtonsOverlap) {
    const std::int32_t below = mOpen(*popups, PM::POPUP_ID_OK_A);
    const std::int32_t above = mOpen(*popups, PM::POPUP_ID_OK_A);
    h.frame();
    // A plain copy of the position, so it survives the upper popup. Both popups are of the same
    // kind and their buttons coincide on screen, which lets one point serve both taps.
    const Vec2 ok = middleOnScreen(button(above, "ButtonA"));
    tap(ok);
    EXPECT_EQ(popup(above), nullptr);
    ASSERT_NE(popup(below), nullptr) << "the tap was the newer popup's";
    // A covered popup has its input switched off; closing the one above must switch it back on, or
    // the second tap would do nothing.
    EXPECT_TRUE(button(below, "ButtonA").isInputEnabled) << "the older one answers again";
    tap(ok);
    EXPECT_EQ(popup(below), nullptr);
    EXPECT_EQ(heard->pResults, (std::vector<int>{PM::RESULT_BTN_A, PM::RESULT_BTN_A}));
}

TEST_F(PopupTest, TheStateSummaryListsTheOpenPopupsWithTheirKindDepthAndResultName) {
    mOpen(*popups, PM::POPUP_ID_OK_A);
    mOpen(*popups, PM::POPUP_ID_JUST_SPINNER, "");
    const nlohmann::json j = engine::StateSummary::instance().build(h.scene())["clPopupManager"];
    // The generator holds the last id given out, not the next one: 2 after two requests.
    EXPECT_EQ(j["popupGUID_Generator"], 2);
    // Fatal on purpose, because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(j["popupList"].size(), 2u);
    const nlohmann::json& a = j["popupList"][0];
    EXPECT_EQ(a["popupID"], 1);
    EXPECT_EQ(a["popupType"], PM::POPUP_ID_OK_A);
    EXPECT_EQ(a["template"], "PopupOk");
    EXPECT_EQ(a["class"], "clPopupOk");
    EXPECT_EQ(a["zOrder"], -6.0);
    EXPECT_EQ(a["resultNotificationName"], cRESULT);
    const nlohmann::json& b = j["popupList"][1];
    EXPECT_EQ(b["popupType"], PM::POPUP_ID_JUST_SPINNER);
    EXPECT_EQ(b["template"], "PopupJustSpinner");
    EXPECT_EQ(b["zOrder"], -7.0);
    EXPECT_EQ(b["resultNotificationName"], "");
}

TEST_F(PopupTest, InitialisingAgainClosesThePopupsLeftOpenAndCountsIdsAfresh) {
    mOpen(*popups, PM::POPUP_ID_OK_A);
    mOpen(*popups, PM::POPUP_ID_NO_BUTTONS);
    menu->Initialize();
    h.frame();
    EXPECT_EQ(popups->OpenPopupCount(), 0u);
    // Counts the popup objects alone; the shadows are children of the menu manager.
    EXPECT_EQ(popups->transform().childCount(), 0u) << "nothing is left on screen";
    // Ids restart at 1, so an id kept from before the second Initialize may name a different popup
    // afterwards.
    EXPECT_EQ(mOpen(*popups, PM::POPUP_ID_OK_A), 1);
    EXPECT_FLOAT_EQ(popup(1)->zOrder, -6.0f);
}

// [SECTION] Broken set-ups, from templates written for the test

// A resource folder of its own, with popups that are broken on purpose and no art at all.
std::filesystem::path mBrokenResources() {
    // The process id keeps test programs running side by side out of each other's folder. Calling
    // this again in the same process gives the same path and writes the same files over.
    const auto root =
        std::filesystem::temp_directory_path() / ("gyrolla-popups-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Menus/Popups");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete when the function returns. This template builds an object but has no popup
    // component.
    std::ofstream(root / "Menus/Popups/NotAPopup.json") << R"({ "name": "NotAPopup" })";
    // A yes/no popup whose template names only its pivot and button A.
    std::ofstream(root / "Menus/Popups/PopupHalf.json") << R"(
{ "name": "PopupHalf", "layer": "Menu",
  "components": [ { "type": "clPopupYesNo", "pivot": "@Panel#clMenuPositionComponent",
                    "buttonA": "@Panel/ButtonA#clMenuTouchComponent" } ],
  "children": [ { "name": "Panel", "layer": "Menu",
                  "components": [ { "type": "clSpring2D" }, { "type": "clMenuPositionComponent" } ],
                  "children": [ { "name": "ButtonA", "layer": "Menu",
                                  "components": [ { "type": "BoxCollider2D", "size": [300, 96] },
                                                  { "type": "clMenuTouchComponent",
                                                    "touchEventsEnabled": true } ] } ] } ] })";
    return root;
}

// From z -100, a popup at -7 is 93 units away and one at -6 is 94, so the later popup is in front
// and both lie well within the near and far planes.
constexpr const char* cMENU_CAMERA = R"({ "name": "MenuCamera", "position": [0, 0, -100],
  "components": [ { "type": "Camera", "orthographic": true, "size": 512, "near": 0.3,
                    "far": 1000, "depth": 1, "clear": "depth" },
                  { "type": "clMenuCamera" } ] })";

class BrokenPopupTest : public ::testing::Test {
protected:
    BrokenPopupTest() : h(options()) {}
    void SetUp() override {
        logs().setEcho(false);
        logs().reset();
        clGameRefs::mClear();
        gyrolla::registerGameComponents(h.runtime());
        ASSERT_TRUE(h.runtime().templates().instantiateText(h.scene(), cMENU_CAMERA, "camera"));
        // A popup type is an index into this list: 0 is the half-filled popup, 1 names a template
        // with no file, 2 is an empty name and 3 builds an object that is no popup.
        engine::Ref<engine::SceneObject> o = h.runtime().templates().instantiateText(
            h.scene(), R"({ "name": "MenuManager", "components": [ { "type": "clMenuManager",
                 "initializationMenuIndex": -1, "pPopupManager": "@PopupManager#clPopupManager" } ],
               "children": [ { "name": "PopupManager", "components": [ { "type": "clPopupManager",
                 "pPopupDefinitions": ["PopupHalf", "PopupGone", "", "NotAPopup"] } ] } ] })",
            "menu manager");
        ASSERT_TRUE(o) << logs().lastError();
        menu = o->getComponent<clMenuManager>();
        h.frame();
        menu->Initialize();
        h.frame();
        popups = menu->pPopupManager.get();
        ASSERT_NE(popups, nullptr);
    }
    void TearDown() override {
        clGameRefs::mClear();
        // The call is made for its path; it writes the files once more, and then the whole folder
        // is removed.
        std::filesystem::remove_all(mBrokenResources());
    }

    engine::Harness h;
    clMenuManager* menu = nullptr;
    clPopupManager* popups = nullptr;

private:
    // Static because it runs while h is being initialised, before the fixture is complete. It
    // writes the folder as it goes, so the templates exist before the harness gets their path.
    static engine::HarnessOptions options() {
        engine::HarnessOptions o;
        o.resources = mBrokenResources();
        return o;
    }
};

TEST_F(BrokenPopupTest, AFailedRequestAnswersMinusOneLeavesNothingAndUsesUpItsId) {
    struct Case {
        const char* what;
        std::int32_t type;
        const char* line;
    };
    const Case cases[] = {
        {"no such template", 1, "ERROR: Unable to instantiate requested popup of type index: 1"},
        {"no name", 2, "ERROR: Unable to instantiate requested popup of type index: 2"},
        {"not a popup", 3,
         "ERROR: Unable to get popup component out of prefab instance: NotAPopup"},
        {"beyond the list", 4, "ERROR: Unable to instantiate requested popup of type index: 4"},
        {"negative", -1, "ERROR: Unable to instantiate requested popup of type index: -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs().reset();
        EXPECT_EQ(popups->RequestPopupOK(c.type, "oops!", "", "OK", cRESULT, false), -1);
        EXPECT_TRUE(logs().contains(c.line)) << logs().lastError();
        // Destroyed objects leave at the end of a frame, so what is left of a failed popup can be
        // checked only after one.
        h.frame();
        EXPECT_EQ(popups->OpenPopupCount(), 0u);
        EXPECT_EQ(popups->transform().childCount(), 0u) << "nothing of it is left";
    }
    const std::int32_t id = popups->RequestPopupOK(0, "oops!", "", "OK", cRESULT, false);
    // Five failures took ids 1 to 5, so the first popup that opens gets 6. A gap in the ids is
    // normal and doesn't mean a popup is open.
    EXPECT_EQ(id, static_cast<std::int32_t>(std::size(cases)) + 1) << "every failure used an id";
}

TEST_F(BrokenPopupTest, MissingTemplateFieldsAreLoggedAtStartAndThePopupStillWorks) {
    const std::int32_t id =
        popups->RequestPopupYesNo(0, "alert", "are you sure?", "YES", "NO", "", false);
    // Already logged when the request returns, before any frame; the last check of this test makes
    // sure that later frames don't repeat it.
    EXPECT_EQ(logs().count("ERROR: Null components found on popup: PopupHalf"), 1u);
    ASSERT_GT(id, 0);
    clPopup& p = *popups->GetPopupInstanceByID(id);
    auto& a = *p.object().find("Panel/ButtonA")->getComponent<clMenuTouchComponent>();
    EXPECT_EQ(a.touchUpNotification, PM::NTF_BTN_A) << "the button it has is routed";
    h.frame();
    a.debugTouchUp = true;
    h.frame();
    // The missing button B, texts and other fields must not stop the release of button A from
    // closing the popup.
    EXPECT_EQ(popups->OpenPopupCount(), 0u);
    EXPECT_EQ(logs().count("Null components found"), 1u) << "once, at start";
}

// The test's resource folder holds no shadow template, so each popup opened here goes without one.
// That costs a warning, not the request.
TEST_F(BrokenPopupTest, AShadowWithoutATemplateIsWarnedAndThePopupOpensAnyway) {
    const std::int32_t id = popups->RequestPopupNoButtons(0, "please wait", "", "", false, 0);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(logs().contains("WARNING: clPopup::AttachShadow: no shadow template"));
    EXPECT_EQ(popups->OpenPopupCount(), 1u);
}

TEST_F(BrokenPopupTest, AMenuManagerWithoutItsPopupManagerSaysSoWhenInitialised) {
    engine::Ref<engine::SceneObject> bare = h.runtime().templates().instantiateText(
        h.scene(), R"({ "name": "BareMenu", "components": [ { "type": "clMenuManager" } ] })",
        "bare menu manager");
    ASSERT_TRUE(bare);
    // Drops whatever building the bare object logged, so the counts below belong to the Initialize
    // calls.
    logs().reset();
    bare->getComponent<clMenuManager>()->Initialize();
    EXPECT_EQ(logs().count("ERROR: PopupManager not assigned!"), 1u);
    menu->Initialize();
    // Still the one error from the bare manager, so the second Initialize added none.
    EXPECT_EQ(logs().errors(), 1u) << "the manager that has one is fine";
}

} // namespace
