// The shop as a player meets it: the whole game booted headless, the shop opened from the main
// menu, its balls dragged and its buttons tapped where they are drawn.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "conductor/clEngine.h"
#include "core/clGameData.h"
#include "core/clNotificationCenter.h"
#include "engine/platform/Platform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "menu/clPopup.h"
#include "menu/clPopupManager.h"
#include "playfield/clPlayer.h"
#include "playfield/clPlayerShop.h"
#include "presentation/clShareBuffer.h"
#include "presentation/clThemeManager.h"
#include "services/clAndroidTools.h"
#include "services/clSettings.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Vec2;

// Offsets of "profiles.dat".
constexpr std::size_t kTokens = 21, kIndex = 25, kProducts = 29;

// Joins four bytes, lowest first: 44, 1, 0, 0 gives 44 + 256 = 300. The top byte is made unsigned
// before its shift, because a byte of 128 or more moved up by 24 would not fit a signed int.
// Nothing checks the range, so the buffer must hold at least at + 4 bytes.
std::int32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Plays the maker's plugin on a phone that is online or not, and notes the social page calls.
class FakePlugin : public engine::NativePlugin {
public:
    bool online = true;
    int socialCalls = 0;
    // Answers true to every method, so the caller sees each call as handled. A result is written
    // only for the connection query; for the others it stays as the caller passed it.
    bool call(std::string_view method, const std::vector<engine::NativeValue>& args,
              engine::NativeValue& result) override {
        (void)args;
        if (method == clAndroidTools::cMETHOD_IS_CONNECTED) result = online;
        if (method == clAndroidTools::cMETHOD_SOCIAL_PAGE) ++socialCalls;
        return true;
    }
};

// Hears two names, in order.
struct Heard : engine::Component, clNotifiable {
    std::vector<std::string> names;
    void NTF_FIRST(const clNotification&) { names.push_back("first"); }
    void NTF_SECOND(const clNotification&) { names.push_back("second"); }
    // Delivery goes through the table below, so a name missing from cHandlers is never noted, even
    // if an observer is registered for it.
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }
    static constexpr tNotificationHandler<Heard> cHandlers[] = {{"NTF_FIRST", &Heard::NTF_FIRST},
                                                                {"NTF_SECOND", &Heard::NTF_SECOND}};
};

// The usual order in a test is own(), open(), then drag() or a tap, with rest() after whatever
// moves the carousel. Each tap already runs two frames, one for the finger down and one for the
// finger up, which matters wherever a test counts frames.
class Shop : public ScreenGame {
protected:
    engine::Scene& scene() { return h->scene(); }
    // The profile as the test wants it, on file as well.
    void own(std::int32_t aTokens, std::int32_t aIndex, const std::vector<std::int32_t>& aBalls) {
        // Starts from the profile's present shop data, so a field that is not set below keeps its
        // value. The purchases are cleared first, or balls owned before would stay owned beside
        // the ones asked for.
        clProfileManagerDefs::stShop shop = profile().mGetShopData();
        shop.pProduct.fill(false);
        for (std::int32_t b : aBalls) shop.pProduct[static_cast<std::size_t>(b)] = true;
        shop.pTokens = aTokens;
        shop.pIndex = aIndex;
        profile().mSetShopData(shop);
        // Saving here gives the tests that read the file a known starting point: a later change in
        // it comes from the shop and not from this setup.
        profile().mSaveData();
    }
    // From the main menu by its cart, until the carousel rests.
    clSubShop* open() {
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns one. A failed opening comes back as null, which the
        // caller has to assert on.
        EXPECT_TRUE(tap("Shop"));
        // settled() watches the menu state and the pivots only. The carousel moves by itself and
        // may still be gliding then, hence the separate rest().
        clSubShop* s = settled<clSubShop>();
        if (s) rest(*s);
        return s;
    }
    void rest(clSubShop& s) {
        EXPECT_TRUE(h->runUntil([&] { return s.swipeControl->isIdle; }, 400));
        h->frame(); // the shop takes the centred block in its next step
    }
    std::int32_t centred(const clSubShop& s) const { return s.swipeControl->GetActiveIndex(); }
    // The price tag (or owned tag) of block k.
    clMenuTouchComponent& tag(const clSubShop& s, std::int32_t k) {
        // Reached through the block and not by name: button() returns the first live area whose
        // name matches, which could not tell one block's tag from another's.
        return *s.mProduct(k)->blockItem.touchComponent;
    }
    // A finger on the middle of the carousel, moved slowly by dx pixels and held still before it
    // lets go, so that the carousel comes to rest on the nearest ball without a fling.
    void drag(float dx) {
        // In a 768x1024 view the centre is (384, 512); the finger goes down 90 pixels off it in y.
        // A drag of -340 ends at x = 44, still inside that view.
        const Vec2 from(384, 512 + 90);
        h->queue(InputEvent::touch(InputEventType::TouchDown, 0, from));
        h->frame();
        const int steps = 30;
        for (int i = 1; i <= steps; ++i) {
            // The product is a float before the division, so no step is lost to integer rounding:
            // with dx = -340 the finger moves about 11.3 pixels a frame and is at -170 after step
            // 15.
            h->queue(InputEvent::touch(InputEventType::TouchMove, 0,
                                       from + Vec2(dx * static_cast<float>(i) / steps, 0)));
            h->frame();
        }
        // The finger stays down without moving for these frames, so that the speed of the drag has
        // died away when it lifts. The release below is at the last position and adds no movement.
        h->runFrames(30);
        h->queue(InputEvent::touch(InputEventType::TouchUp, 0, from + Vec2(dx, 0)));
        h->frame();
    }
    std::vector<std::uint8_t> file() const {
        std::vector<std::uint8_t> bytes;
        std::string error;
        // The error text is dropped and the caller gets only the bytes. Tests index into them
        // directly, so a profile must have been saved before, as own() does.
        engine::Platform::readFile(h->saveFolder() / "profiles.dat", bytes, error);
        return bytes;
    }
    clPopupManager& popups() const { return *menu->pPopupManager; }
    // The back of the list is taken as the latest popup. Null when none is open, so tests assert
    // on it before they use it.
    clPopup* newestPopup() const {
        return popups().popupList.empty() ? nullptr : popups().popupList.back().get();
    }
    // The popup's button A, pressed by a finger.
    bool pressA(clPopup& p) {
        std::vector<clMenuTouchComponent*> areas;
        p.object().getComponentsInChildren(areas, false);
        // The button is recognised by the notification it sends and not by its name. False when
        // the popup has no such area or tapOn() finds no place for the finger.
        for (clMenuTouchComponent* a : areas)
            if (a->touchUpNotification == clPopupManager::NTF_BTN_A) return tapOn(*a);
        return false;
    }
    static std::string message(const clPopup& p) {
        std::vector<engine::TextMesh*> texts;
        const_cast<clPopup&>(p).object().getComponentsInChildren(texts, true);
        for (engine::TextMesh* t : texts)
            if (t->object().name() == "Message") return t->text();
        // A popup without a "Message" text gives an empty string, so a comparison with the
        // expected words fails instead of crashing.
        return "";
    }
    // Compares x and y only, within one unit: an offset of (0.5, 0.5) is about 0.71 away and
    // counts as shown, (1, 0) does not. This name hides the fixture's shown<T>() inside this
    // class; settled() still uses that one.
    static bool shown(const clMenuPositionComponent& aPivot) {
        const engine::Vec3 at = aPivot.transform().localPosition();
        return glm::distance(engine::Vec2(at), engine::Vec2(aPivot.showingPosition)) < 1.0f;
    }
};

// [SECTION] Opening and choosing

TEST_F(Shop, OpensOnTheProfilesBallSelectedAndCentred) {
    own(0, 7, {0, 3, 7});
    clSubShop* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(centred(*s), 7);
    // Goes through all 56 blocks, 0 to 55, so that a second block left selected by mistake fails
    // too.
    for (std::int32_t k = 0; k < 56; ++k)
        EXPECT_EQ(s->mProduct(k)->blockItem.selected, k == 7) << "block " << k;
    EXPECT_EQ(clGameData::pPlayer.pID, 7);
    EXPECT_TRUE(s->mProduct(3)->blockItem.purchased);
    EXPECT_FALSE(s->mProduct(4)->blockItem.purchased);
    EXPECT_EQ(s->txtCurrency->text(), "0");
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(Shop, SwipingToAnOwnedBallMakesItTheirsAndToALockedOneChangesNothing) {
    own(0, 3, {0, 3, 5});
    clSubShop* s = open();
    ASSERT_NE(s, nullptr);
    // A drag to the left brings the next higher index to the centre, here from 3 to 4. The locked
    // ball may rest in the centre, but the choice must stay 3 both in memory and on file.
    drag(-340); // one ball on: 4, locked
    rest(*s);
    EXPECT_EQ(centred(*s), 4);
    EXPECT_EQ(profile().mGetShopIndex(), 3);
    EXPECT_EQ(read32(file(), kIndex), 3);
    drag(-340); // 5, owned
    rest(*s);
    EXPECT_EQ(centred(*s), 5);
    EXPECT_EQ(profile().mGetShopIndex(), 5);
    EXPECT_EQ(read32(file(), kIndex), 5) << "saved as soon as it is chosen";
    EXPECT_TRUE(s->mProduct(5)->blockItem.selected);
    EXPECT_FALSE(s->mProduct(3)->blockItem.selected);
}

TEST_F(Shop, ArrivingFromTheResultsOfferGlidesToTheFirstLockedBallFromBlockTwo) {
    // From block two on, 2 and 3 are owned, so the first locked ball is 4. Ball 1 is locked as
    // well and lies nearer to the start, which shows that the search does not begin there.
    own(300, 0, {0, 2, 3, 5});
    // A static flag, so it has to be set before the shop opens, and it would outlive this test if
    // the shop did not clear it.
    clSubShop::seekBallToUnlock = true;
    clSubShop* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(clSubShop::seekBallToUnlock) << "used up";
    EXPECT_EQ(centred(*s), 4) << "not ball 1, which only our page unlocks";
    EXPECT_EQ(profile().mGetShopIndex(), 0) << "a locked ball is not chosen";
}

TEST_F(Shop, BackChangesTheBallOnTheFieldAndLeavesOnceHoweverOftenItIsPressed) {
    own(0, 0, {0, 9});
    clSubShop* s = open();
    ASSERT_NE(s, nullptr);
    // Travels straight to the block instead of dragging nine times. The ball is owned, so coming
    // to rest on it is enough to choose it.
    s->swipeControl->TravelToBlockIndex(9);
    rest(*s);
    ASSERT_EQ(profile().mGetShopIndex(), 9);
    clNotificationCenter::PostNotification(nullptr, "NTF_BACK_BTN_PRESSED");
    EXPECT_TRUE(s->willExit);
    EXPECT_EQ(menu->requestedMenuIndexBuffer, clMenuManager::SUB_IDX_MAIN_MENU);
    // With the buffer emptied, a second request from the shop would show up in it; otherwise the
    // old value would hide it.
    menu->requestedMenuIndexBuffer = clMenuManager::SUB_IDX_NONE; // as if served
    clNotificationCenter::PostNotification(nullptr, "NTF_BACK_BTN_PRESSED");
    clNotificationCenter::PostNotification(
        nullptr, "NTF_BLOCK_ITEM_TOUCH",
        {{"dataStr", std::string("12")}, {"dataStr2", std::string("12")}});
    EXPECT_EQ(menu->requestedMenuIndexBuffer, clMenuManager::SUB_IDX_NONE) << "asked once";
    EXPECT_FALSE(profile().mGetShopPurchaseState(12)) << "nothing more is taken";
    const clPlayer* player = clGameRefs::pEngine->pScript->mPlayer();
    ASSERT_NE(player, nullptr);
    const engine::SceneObject* ball = player->mBall();
    ASSERT_NE(ball, nullptr);
    // The material's name carries the ball's index in three digits, 9 becoming 009, so this proves
    // that the ball in play has changed and not just the profile.
    EXPECT_EQ(ball->getComponent<engine::MeshRenderer>()->sharedMaterial()->name,
              "Materials/Players/matPlayer_009");
}

// [SECTION] Buying

TEST_F(Shop, ALockedBallCostsAHundredGemsAndComesInTheUnlockPopup) {
    // One gem short of the price and exactly the price: 99 must buy nothing, 100 must leave 0.
    for (std::int32_t tokens : {99, 100}) {
        SCOPED_TRACE(tokens);
        // SetUp has booted once already; booting again gives each amount a fresh game with an
        // empty save folder, so the first round leaves nothing behind for the second.
        boot();
        own(tokens, 0, {0});
        clSubShop* s = open();
        ASSERT_NE(s, nullptr);
        drag(-340); // block 2 is the right neighbour of block 1
        rest(*s);
        ASSERT_EQ(centred(*s), 1);
        // Ball 2 is bought from beside the centre: ball 1 is centred when the tag is touched, and
        // the purchase itself must bring 2 to the middle.
        ASSERT_TRUE(tapOn(tag(*s, 2)));
        h->frame();
        clPopup* popup = newestPopup();
        ASSERT_NE(popup, nullptr);
        if (tokens == 99) {
            EXPECT_EQ(message(*popup), "not enough gems!");
            EXPECT_FALSE(profile().mGetShopPurchaseState(2));
            EXPECT_EQ(read32(file(), kTokens), 99);
            // Each ball has one byte from kProducts on, so ball 2 is at offset 31; 0 means locked
            // and 1 owned.
            EXPECT_EQ(file()[kProducts + 2], 0);
            EXPECT_EQ(centred(*s), 1);
            EXPECT_TRUE(pressA(*popup));
            h->frame();
            EXPECT_EQ(popups().OpenPopupCount(), 0u);
            continue;
        }
        EXPECT_EQ(popup->ClassName(), "clPopupFunnyUnlock");
        EXPECT_TRUE(profile().mGetShopPurchaseState(2));
        const std::vector<std::uint8_t> bytes = file();
        EXPECT_EQ(bytes[kProducts + 2], 1) << "on file at once";
        EXPECT_EQ(read32(bytes, kTokens), 0);
        EXPECT_EQ(read32(bytes, kIndex), 2);
        EXPECT_EQ(centred(*s), 2);
        EXPECT_TRUE(s->mProduct(2)->blockItem.selected);
        EXPECT_EQ(s->txtCurrency->text(), "0");
        // The shop steps aside while the new ball is shown, and comes back with OK.
        EXPECT_FALSE(shown(*s->pMainPivot));
        // A cast to a reference throws if the popup is of another type, whereas a pointer would
        // come back null.
        auto& unlock = dynamic_cast<clPopupFunnyUnlock&>(*popup);
        EXPECT_EQ(unlock.ball->ballID, 2);
        EXPECT_EQ(unlock.ball->pRenderer->sharedMaterial(),
                  clThemeManager::GetInstance()->playerMaterials[2]);
        // The ball lands with a burst, and its bounce brings the buttons before the second is out.
        auto* sparks = unlock.object().find("Panel/BallPivot/Impact/Sparks");
        ASSERT_NE(sparks, nullptr);
        EXPECT_FALSE(unlock.mButtonsShown());
        ASSERT_TRUE(h->runUntil(
            [&] { return sparks->getComponent<engine::ParticleSystem>()->particleCount() > 0; },
            40))
            << "the impact";
        // Counts the checks of the condition from the impact on. The wait allows 61, but the test
        // demands fewer than 40, so buttons that appear only at the one-second limit pass the wait
        // and still fail.
        int frames = 0;
        ASSERT_TRUE(h->runUntil(
            [&] {
                ++frames;
                return unlock.mButtonsShown();
            },
            61))
            << "the buttons are there after a second at the latest";
        EXPECT_LT(frames, 40) << "the animation shows them as the ball settles";
        EXPECT_TRUE(pressA(unlock));
        h->runFrames(2);
        EXPECT_EQ(popups().OpenPopupCount(), 0u);
        EXPECT_TRUE(shown(*s->pMainPivot));
        EXPECT_EQ(errors(), 0u) << lastError();
    }
}

TEST_F(Shop, TheDiceBuysOneOfTheBallsForSaleButNeverTheSocialOne) {
    std::vector<std::int32_t> owned;
    for (std::int32_t b = 0; b < 56; ++b)
        if (b != 1 && b != 10 && b != 20 && b != 30) owned.push_back(b);
    // Three purchases take 350 to 250, 150 and 50, which leaves too little for a fourth.
    own(350, 0, owned);
    clSubShop* s = open();
    ASSERT_NE(s, nullptr);
    // The dice may pick in any order, so the balls are gathered in a set. Three rounds that end
    // with all three in it also prove that no ball was sold twice.
    std::set<std::int32_t> bought;
    for (int round = 0; round < 3; ++round) {
        const std::int32_t before = profile().mGetShopTokens();
        ASSERT_TRUE(tap("Unlock"));
        h->frame();
        const std::int32_t ball = clPopupFunnyUnlock::BallToBeUnlockedIndex;
        EXPECT_TRUE(ball == 10 || ball == 20 || ball == 30) << ball;
        bought.insert(ball);
        EXPECT_EQ(profile().mGetShopTokens(), before - 100);
        EXPECT_EQ(profile().mGetShopIndex(), ball);
        EXPECT_EQ(centred(*s), ball);
        clPopup* popup = newestPopup();
        ASSERT_NE(popup, nullptr);
        // Button A is pressed only after the popup has shown its buttons. The popup must be closed
        // before the next round, which taps the shop's own button again.
        ASSERT_TRUE(h->runUntil(
            [&] { return dynamic_cast<clPopupFunnyUnlock&>(*popup).mButtonsShown(); }, 61));
        ASSERT_TRUE(pressA(*popup));
        h->runFrames(2);
    }
    EXPECT_EQ(bought, (std::set<std::int32_t>{10, 20, 30}));
    EXPECT_FALSE(profile().mGetShopPurchaseState(1));
    // 50 gems left and only the social ball locked: the dice says so, and buys nothing.
    ASSERT_TRUE(tap("Unlock"));
    h->frame();
    ASSERT_NE(newestPopup(), nullptr);
    EXPECT_EQ(message(*newestPopup()), "not enough gems!");
    EXPECT_EQ(profile().mGetShopTokens(), 50);
}

// [SECTION] The social ball

TEST_F(Shop, TheSocialBallIsUnlockedByOurPageOnlyWhenCentredAndOnline) {
    // The platform is read when the harness is built, so it has to be set before a new boot; the
    // game that SetUp started runs with the default.
    pOptions.platform = engine::PlatformKind::Android;
    boot();
    auto plugin = std::make_shared<FakePlugin>();
    // Installed after boot(), which replaces the harness and its runtime. The test keeps its own
    // pointer to switch the connection and to count the calls.
    h->runtime().platform().setNativePlugin(clSettings::mNativePluginClass(), plugin);
    // 40 gems are below the price of 100, so ball 1 cannot have been paid for, and the unchanged
    // 40 at the end shows that it was free.
    own(40, 0, {0});
    clSubShop* s = open();
    ASSERT_NE(s, nullptr);

    // Its neighbour is centred: the touch does nothing.
    ASSERT_TRUE(tapOn(tag(*s, 1)));
    h->runFrames(3);
    // -1 stands for no request pending. An accepted touch sets it to 0, and the page is opened a
    // few steps later.
    EXPECT_EQ(clSubShop::executeFacebookUnlockRequest, -1);
    EXPECT_EQ(popups().OpenPopupCount(), 0u);

    drag(-340);
    rest(*s);
    ASSERT_EQ(centred(*s), 1);
    plugin->online = false;
    ASSERT_TRUE(tapOn(tag(*s, 1)));
    h->frame();
    ASSERT_EQ(popups().OpenPopupCount(), 1u) << "offline: the error popup";
    EXPECT_EQ(clSubShop::executeFacebookUnlockRequest, -1);
    ASSERT_TRUE(pressA(*newestPopup()));
    h->runFrames(2);

    plugin->online = true;
    ASSERT_TRUE(tapOn(tag(*s, 1)));
    EXPECT_EQ(clSubShop::executeFacebookUnlockRequest, 0);
    h->frame(); // the please-wait notice
    ASSERT_EQ(popups().OpenPopupCount(), 1u);
    EXPECT_EQ(newestPopup()->ClassName(), "clPopupNoButtons");
    h->frame();
    EXPECT_EQ(plugin->socialCalls, 0) << clSubShop::executeFacebookUnlockRequest;
    h->frame(); // two steps later, our page
    EXPECT_EQ(plugin->socialCalls, 1);
    // Together with the two frames after it this brackets the notice: still open 59 frames after
    // the page call, gone by 61. The ball is checked one frame later.
    h->runFrames(59);
    EXPECT_EQ(popups().OpenPopupCount(), 1u) << "the notice stays for a second";
    h->runFrames(2);
    EXPECT_EQ(popups().OpenPopupCount(), 0u);
    h->frame();
    EXPECT_TRUE(profile().mGetShopPurchaseState(1));
    EXPECT_EQ(profile().mGetShopIndex(), 1);
    EXPECT_EQ(profile().mGetShopTokens(), 40) << "free";
    EXPECT_EQ(file()[kProducts + 1], 1);
    EXPECT_EQ(clSubShop::executeFacebookUnlockRequest, -1);
    EXPECT_EQ(popups().OpenPopupCount(), 0u) << "no unlock popup for the social ball";
}

// [SECTION] Sharing

TEST_F(Shop, AnOwnedBallIsSharedAsAPictureOfItsOwn) {
    own(0, 4, {0, 4});
    clSubShop* s = open();
    ASSERT_NE(s, nullptr);
    clShareBuffer& share = *clShareBuffer::GetInstance();
    ASSERT_TRUE(tap("Share"));
    // The tap only asks for the picture. The grab happens in the frames that follow, and the pivot
    // has to stay set up until then.
    EXPECT_EQ(share.mState(), clShareBuffer::eShareState::STATE_GRAB_WAIT);
    EXPECT_TRUE(share.mPivotWasSetup());
    h->runFrames(3);
    EXPECT_EQ(share.mState(), clShareBuffer::eShareState::STATE_IDLE);
    EXPECT_TRUE(share.mCanShareImage());
    EXPECT_FALSE(share.mPivotWasSetup()) << "the pivot is hidden again";
    EXPECT_EQ(share.mShareImage()->width(), 512);
    // The desktop keeps the picture in the player's pictures and says where.
    const auto folder = h->runtime().platform().picturesFolder() / "Gyrolla";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    // Counts the entries in the folder: exactly one, so the share neither failed to save nor saved
    // twice.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    ASSERT_NE(newestPopup(), nullptr);
    EXPECT_NE(message(*newestPopup()).find("Gyrolla"), std::string::npos);
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(Shop, ASecondGrabWhileOneWaitsIsRefusedAndAGrabWithoutAPivotStillHappens) {
    clShareBuffer& share = *clShareBuffer::GetInstance();
    // Clears the log so that the counts below start from zero and lines from the boot do not
    // matter.
    engine::LogCapture::instance().reset();
    share.RequestGrabScreen(false, "NTF_FIRST");
    EXPECT_EQ(engine::LogCapture::instance().count(
                  "WARNING: DID YOU FORGET TO SETUP THE PIVOT BEFORE THE GRAB?"),
              1u);
    // The pivot is set up only now, so the refusal of the next request is due to the waiting grab
    // and not to a missing pivot.
    share.SetupPivot_CharacterShare(3);
    share.RequestGrabScreen(false, "NTF_SECOND");
    EXPECT_EQ(engine::LogCapture::instance().count("Error: already trying to grab a screen!"), 1u);
    // The listener may register after the requests, because the notification is sent only when the
    // grab is done, during the frames run below.
    Heard& heard = h->scene().createObject("Heard").addComponent<Heard>();
    clNotificationCenter::AddObserver(heard, "NTF_FIRST");
    clNotificationCenter::AddObserver(heard, "NTF_SECOND");
    h->runFrames(3);
    // The refused request's notification never arrives, neither at once nor after the first grab.
    // The pivot set up in between is put away as well.
    EXPECT_EQ(heard.names, std::vector<std::string>{"first"});
    EXPECT_FALSE(share.mPivotWasSetup());
}

TEST_F(Shop, TheStartSceneMakesThePurchaseManagerAndTheShareBuffer) {
    EXPECT_TRUE(clGameRefs::pIAPManager) << "registered at start";
    ASSERT_NE(clShareBuffer::GetInstance(), nullptr);
    EXPECT_EQ(clShareBuffer::GetInstance()->mState(), clShareBuffer::eShareState::STATE_IDLE);
    EXPECT_FALSE(clShareBuffer::GetInstance()->mPivotWasSetup()) << "its pivots hidden";
}

// A plain TEST, because the name is computed from the number alone and needs no booted game.
// Numbers are padded to two digits and longer ones are kept whole: 9 gives 09, 123 stays 123.
TEST(StoreScreenshots, NamesCountFromZeroOnePastNine) {
    struct Case {
        std::int32_t id;
        const char* name;
    };
    const Case cases[] = {
        {1, "screen_01"}, {9, "screen_09"}, {10, "screen_10"}, {123, "screen_123"}};
    for (const Case& c : cases) EXPECT_EQ(clTakeStoreScreenshots::mScreenshotName(c.id), c.name);
}

} // namespace
