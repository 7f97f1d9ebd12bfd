// The ad manager over the scripted services: consent at start, the interstitial's count-and-time
// rule, the rewarded video's fetches, and the banner cover of tall screens. Frames are half a
// second long so that the 45 s and 60 s rules take a few dozen frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/clGameRefs.h"
#include "core/clNotificationCenter.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/scene/SceneObject.h"
#include "presentation/clMenuCamera.h"
#include "services/clAdManager.h"
#include "services/clDesktopAds.h"
#include "services/clScriptedAds.h"
#include "tests/support/GuiLabels.h"

namespace {

// The helpers work only after start(), because am, ads and consent are null until then. A test
// gets a manager by calling start(), drives it with gameOver() and wait(), and reads the outcome
// from the manager's request and counters or from the loads the scripted service recorded.
class AdManagerTest : public ::testing::Test {
protected:
    // Half a second is exact in binary, so summed frames do not drift: 45 s is 90 frames and 60 s
    // is 120.
    static constexpr double cDT = 0.5;

    // The factory and the switch are static and would outlive the test, and the factory holds this
    // fixture's address. The consent test also calls this by hand between its cases, so it must
    // bear running twice: resetting an empty h does nothing.
    void TearDown() override {
        clAdManager::sServiceFactory = nullptr;
        clAdManager::sAdsOff = false;
        h.reset();
        clGameRefs::mClear();
    }

    // A fresh ad manager whose consent service answers aConsent.
    void start(enConsentStatus aConsent = enConsentStatus::NotRequired, bool aFailUpdate = false) {
        engine::HarnessOptions o;
        o.dt = cDT;
        // On a second start within one test the new harness is built first, and the assignment
        // then destroys the old one together with its scene.
        h = std::make_unique<engine::Harness>(o);
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        // Has to be set before the component is added and run. The two arguments are captured by
        // value because the factory stays in a static after start() returns, when references to
        // them would dangle; ads and consent are reached through the fixture itself.
        clAdManager::sServiceFactory = [&, aConsent, aFailUpdate](clAdManager&) {
            clAdManager::stServices s;
            auto a = std::make_unique<clScriptedAds>();
            auto c = std::make_unique<clScriptedConsent>();
            c->pAnswer = aConsent;
            c->pFailUpdate = aFailUpdate;
            // The plain pointers are taken before the moves below, which leave a and c empty.
            ads = a.get();
            consent = c.get();
            s.pAds = std::move(a);
            s.pConsent = std::move(c);
            return s;
        };
        engine::SceneObject& o2 = h->scene().createObject("AdManager");
        am = &o2.addComponent<clAdManager>();
        frames(4); // consent asked and answered, the ads service started, first loads answered
    }
    void frames(int n) { h->runFrames(n); }
    // Adding 0.5 rounds to the nearest frame instead of cutting down: wait(1.5) gives 3.5, so 3
    // frames.
    void wait(double aSeconds) { frames(static_cast<int>(aSeconds / cDT + 0.5)); }
    // One game over; answers whether the interstitial is due and shown.
    bool gameOver() {
        // Counts the game over and updates the requests without running a frame, so several calls
        // in a row happen at the same instant. False can mean not due or not loaded; tests that
        // care which read the two parts themselves.
        am->mAvaliate();
        return am->mRequest().pInterstitial && am->mIsInterstitialLoaded();
    }
    // Does not ask whether the interstitial is due, so a test can call it straight after start()
    // to set the time of the last close. One must be loaded.
    void closeInterstitial() {
        am->mShowInterstitial();
        frames(1);
        ads->mFinish();
        frames(2); // closed, and the next one loaded
    }
    // Counts requests, not successes: a load scripted to fail is counted too.
    int loadsOf(enAdFormat aFormat) const {
        int n = 0;
        for (const auto& l : ads->pLoads) n += l.pFormat == aFormat;
        return n;
    }

    std::unique_ptr<engine::Harness> h;
    // Borrowed, like the two below: the scene holds the manager, and the services were handed over
    // by the factory. They go stale once h is reset, so call start() again before using them.
    clAdManager* am = nullptr;
    clScriptedAds* ads = nullptr;
    clScriptedConsent* consent = nullptr;
};

// [SECTION] Start and consent

TEST_F(AdManagerTest, ConsentDecidesWhenAdsStartAndWhetherTheyMayBePersonal) {
    struct Case {
        const char* name;
        enConsentStatus answer;
        bool failUpdate;
        double secondsBeforeStart; // about; 0: at once
        bool nonPersonalised;
    };
    const Case cases[] = {
        {"not required", enConsentStatus::NotRequired, false, 0, false},
        {"obtained", enConsentStatus::Obtained, false, 0, true}, // obtained earlier, answer no
        {"required and never answered", enConsentStatus::Required, false, 10, true},
        {"the update fails", enConsentStatus::Unknown, true, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.answer, c.failUpdate);
        EXPECT_FALSE(consent->pUnderAgeTag) << "the request is not tagged for minors";
        if (c.secondsBeforeStart > 0) {
            EXPECT_FALSE(ads->pInitialised) << "ads wait for consent";
            // Both waiting cases hold the ads back, but only the required one has a form on
            // screen; a failed update leaves none to answer.
            EXPECT_EQ(c.answer == enConsentStatus::Required, consent->mFormShown());
            // start() has already run 4 frames, so this check comes after frame 22 and the next
            // after frame 25. The ten seconds, 20 frames, are therefore not counted from the first
            // frame.
            wait(9.0);
            EXPECT_FALSE(ads->pInitialised);
            wait(1.5);
        }
        ASSERT_TRUE(ads->pInitialised);
        EXPECT_EQ(am->mPrgCtrl(), clAdManager::enPrgCtrl::Null);
        EXPECT_TRUE(ads->mBannerShown());
        ASSERT_EQ(loadsOf(enAdFormat::Interstitial), 1) << "one interstitial preloaded";
        EXPECT_EQ(loadsOf(enAdFormat::Rewarded), 0) << "no video is fetched at start";
        // The assertion of one interstitial above guarantees that this loop has a request to look
        // at. It covers the requests of each format, not just that one.
        for (const auto& l : ads->pLoads)
            EXPECT_EQ(l.pNonPersonalised, c.nonPersonalised) << mName(l.pFormat);
        // Ends this case's harness and global references before the next start(). If an assertion
        // leaves the loop early, the framework's own call does it.
        TearDown();
    }
}

TEST_F(AdManagerTest, AnsweringTheFormAfterTheTimeOutMakesTheNextRequestsPersonal) {
    start(enConsentStatus::Required);
    // Past the ten seconds with the form unanswered, so the ads start without consent and the
    // first requests go out as non-personal.
    wait(11);
    ASSERT_TRUE(ads->pInitialised);
    consent->mAnswerForm(true);
    frames(2);
    EXPECT_EQ(consent->pFormLoads, 2) << "the form is loaded again after it was answered";
    EXPECT_EQ(consent->pFormShows, 1) << "and not shown again once consent is obtained";
    // Requests already sent keep the flag they were sent with. Closing the interstitial forces a
    // reload, the first request that can carry the new answer.
    closeInterstitial();
    ASSERT_EQ(loadsOf(enAdFormat::Interstitial), 2);
    EXPECT_FALSE(ads->pLoads.back().pNonPersonalised);
}

// [SECTION] Interstitial

TEST_F(AdManagerTest, TheFirstGameOverShowsALoadedInterstitial) {
    start();
    // The manager starts with the count at 2, so a single game over brings it to the 3 that is
    // needed.
    EXPECT_EQ(am->mCounter().pInterstitial, 2) << "the first game over counts as the third";
    EXPECT_TRUE(gameOver());
}

TEST_F(AdManagerTest, AfterACloseTheThirdGameOverAtLeast45SecondsLaterIsDue) {
    start();
    ASSERT_TRUE(gameOver());
    closeInterstitial();
    EXPECT_FALSE(am->mFirstRun());
    // The close set the count back to 0, so these calls make it 1, 2 and 3 at the same moment,
    // about a second after the close at most. The third has the count but not the time.
    EXPECT_FALSE(gameOver()) << "first after the close";
    EXPECT_FALSE(gameOver()) << "second";
    EXPECT_FALSE(gameOver()) << "third, but too soon";
    wait(30);
    EXPECT_FALSE(gameOver()) << "fourth, 30 s on";
    wait(15);
    EXPECT_TRUE(gameOver()) << "45 s after the close";
    closeInterstitial();
    // The opposite case: 50 s satisfies the time, but the second close cleared the count again, so
    // only the third call is due.
    wait(50);
    EXPECT_FALSE(gameOver()) << "time alone is not enough";
    EXPECT_FALSE(gameOver());
    EXPECT_TRUE(gameOver());
}

TEST_F(AdManagerTest, AnInterstitialThatFailsToLoadOrShowIsNotDueAndIsFetchedAgain) {
    start();
    // Set after start(), whose own preload has already succeeded, so it is the reload following
    // the close that fails.
    ads->pFailLoads[1] = {true};
    closeInterstitial(); // its reload fails
    wait(46);
    for (int i = 0; i < 3; ++i) gameOver();
    // gameOver() would only say false here, so the request and the loaded state are read apart:
    // the first must hold while the second does not.
    EXPECT_TRUE(am->mRequest().pInterstitial);
    EXPECT_FALSE(am->mIsInterstitialLoaded()) << "due, but nothing to show: results at once";
    EXPECT_GE(engine::LogCapture::instance().errors(), 1u);

    // A show that fails asks for the next one.
    start();
    ads->pFailNextShow = true;
    ASSERT_TRUE(gameOver());
    am->mShowInterstitial();
    frames(2);
    EXPECT_EQ(loadsOf(enAdFormat::Interstitial), 2);
    EXPECT_TRUE(am->mIsInterstitialLoaded());
    // A failed show must not count as the first one; after a real close this flag is false.
    EXPECT_TRUE(am->mFirstRun()) << "nothing was shown";
}

// [SECTION] Rewarded video

TEST_F(AdManagerTest, AVideoIsFetchedAtTheSecondGameOverAMinuteAfterTheLast) {
    start();
    // With the 2 s of start(), the first two game overs come at about 32 s and the third at about
    // 63 s. The third makes the count 3, so the rule has to accept two or more, not exactly two.
    wait(30);
    gameOver();
    gameOver();
    EXPECT_FALSE(am->mRequest().pVideoReward) << "two game overs, but only 30 s";
    wait(31);
    gameOver();
    frames(1);
    EXPECT_TRUE(am->mRequest().pVideoReward) << "the count went on rising meanwhile";
    EXPECT_TRUE(am->mIsVideoRewardLoaded());
    EXPECT_EQ(am->mCounter().pVideoReward, 0);

    // Enough time and enough game overs for another fetch, so only the video already waiting can
    // be what holds it back.
    wait(70);
    for (int i = 0; i < 4; ++i) gameOver();
    EXPECT_EQ(loadsOf(enAdFormat::Rewarded), 1) << "game overs with a video waiting do not count";
    EXPECT_EQ(am->mCounter().pVideoReward, 0);
}

TEST_F(AdManagerTest, AWatchedVideoPaysAndDelaysTheNextInterstitial) {
    start();
    ASSERT_TRUE(gameOver());
    closeInterstitial();
    // Long enough for both rules: the two game overs below fetch the video, and they also bring
    // the interstitial's count since its close to 2.
    wait(61);
    gameOver();
    gameOver();
    frames(1);
    ASSERT_TRUE(am->mIsVideoRewardLoaded());

    int shown = 0, complete = 0;
    // A local class cannot capture the test's variables, so it reaches the counters through
    // pointers.
    struct Observer : engine::Component, clNotifiable {
        int *shown = nullptr, *complete = nullptr;
        bool mNotify(const clNotification& n) override {
            if (n.pName == "NTF_VIDEO_REWARD_SHOWN") ++*shown;
            if (n.pName == "NTF_VIDEO_REWARD_COMPLETE") ++*complete;
            return true;
        }
    };
    auto& observer = h->scene().createObject("Observer").addComponent<Observer>();
    // Both pointers must be set before the observer is registered, because mNotify follows them
    // unchecked.
    observer.shown = &shown;
    observer.complete = &complete;
    clNotificationCenter::AddObserver(observer, "NTF_VIDEO_REWARD_SHOWN");
    clNotificationCenter::AddObserver(observer, "NTF_VIDEO_REWARD_COMPLETE");

    am->mShowVideoReward();
    frames(1);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(am->mRequest().pVideoReward) << "the video is no longer offered";
    ads->mFinish(true);
    frames(1);
    EXPECT_EQ(complete, 1);

    // The interstitial's 45 s start again from the payout, not from its own close 61 s ago.
    EXPECT_FALSE(gameOver()) << "third game over since the close, just after the video";
    // The count is already 3, so only the time is tested from here: about 44 s after the payout is
    // too early, about 46 s is enough.
    wait(44);
    EXPECT_FALSE(gameOver());
    wait(2);
    EXPECT_TRUE(gameOver());
}

TEST_F(AdManagerTest, AVideoThatFailedToLoadIsFetchedAgainWhenTheCountersAllow) {
    start();
    // One entry fails one load: the second fetch, further down, succeeds.
    ads->pFailLoads[2] = {true};
    wait(61);
    gameOver();
    gameOver();
    frames(1);
    ASSERT_EQ(loadsOf(enAdFormat::Rewarded), 1);
    EXPECT_FALSE(am->mIsVideoRewardLoaded());
    EXPECT_FALSE(am->mRequest().pVideoReward) << "a failed fetch holds nothing";
    gameOver();
    gameOver();
    EXPECT_EQ(loadsOf(enAdFormat::Rewarded), 1) << "the minute since that fetch has not passed";
    wait(61);
    gameOver();
    frames(1);
    EXPECT_EQ(loadsOf(enAdFormat::Rewarded), 2);
    EXPECT_TRUE(am->mIsVideoRewardLoaded());

    // A failed show posts its failure and holds nothing either.
    ads->pFailNextShow = true;
    am->mShowVideoReward();
    frames(1);
    EXPECT_FALSE(am->mRequest().pVideoReward);
}

TEST_F(AdManagerTest, WithAdsOffNothingIsAskedAndNothingIsDue) {
    // Set before start() so that the manager never calls the factory. ads and consent then stay
    // null, and loadsOf() or closeInterstitial() must not be used in this test.
    clAdManager::sAdsOff = true;
    start();
    EXPECT_EQ(ads, nullptr) << "no service is made";
    // Past both time rules, and the five game overs exceed both counts, so nothing but the switch
    // keeps the ads from being due.
    wait(61);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(gameOver());
    EXPECT_FALSE(am->mRequest().pVideoReward);
    EXPECT_FALSE(am->mIsVideoRewardLoaded());
}

// [SECTION] Banner cover

TEST(AdsCoverTest, OnlyATallScreenMovesTheCoverOnceAndOnlyInTheFirstTwoSeconds) {
    struct Case {
        const char* name;
        double tallAt; // seconds after start when the flag is set; < 0 never
        float expectedY;
    };
    const Case cases[] = {{"tall from the start", 0, -0.75f},
                          {"tall after a second", 1.0, -0.75f},
                          {"tall too late", 2.5, 0.0f},
                          {"never tall", -1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::HarnessOptions o;
        o.dt = 0.25;
        engine::Harness h(o);
        // The flag is static, so each case starts by clearing it and clears it again at the end,
        // lest it leak into the next case or another test.
        clMenuCamera::isIphoneX = false;
        engine::SceneObject& cover = h.scene().createObject("Cover");
        auto& mover = h.scene().createObject("Mover").addComponent<clAdsCover>();
        mover.adsCover = engine::Ref<engine::SceneObject>(&cover);
        for (double t = 0; t < 4; t += o.dt) {
            // Set before the frame that should see it. At 0.25 s a frame, the flag for 1.0 s is up
            // for the fifth frame and the one for 2.5 s only for the eleventh.
            if (c.tallAt >= 0 && t >= c.tallAt) clMenuCamera::isIphoneX = true;
            h.frame();
        }
        // Read after all 16 frames, which is what proves a single move: a shift of -0.75 repeated
        // in each would end at -12.
        EXPECT_FLOAT_EQ(cover.transform().localPosition().y, c.expectedY);
        clMenuCamera::isIphoneX = false;
    }
}

} // namespace

// [SECTION] The house screens' layout

namespace {

// Every line the house interstitial and the banner draw fits inside its box, at the game's
// widest and narrowest screens: the text sizes follow the screen's height, the boxes its width.
TEST(HouseAds, EveryLineFitsItsBoxOnWideAndTallScreens) {
    const std::pair<int, int> screens[] = {{768, 1024}, {390, 844}, {1080, 2340}};
    for (const auto& [w, h] : screens) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::HarnessOptions o;
        o.width = w;
        o.height = h;
        // Declared before ads, which is built on its scene, so that ads is destroyed first.
        engine::Harness harness(o);
        engine::LogCapture::instance().setEcho(false);
        clDesktopAds ads(harness.scene(), stHouseLooks{}, [] {
            return stHouseContent{{"SET YOUR FIRST BEST", "Every 2 s on the move is a point",
                                   "56 balls wait in the shop", "100 gems unlock one of them"}};
        });
        engine::Gui& gui = harness.runtime().gui();
        ASSERT_NE(gui.defaultFont(), nullptr);
        auto expectFits = [&](const char* what) {
            SCOPED_TRACE(what);
            // The helper's count must be at least two, or an ad that drew no labels would pass.
            EXPECT_GT(expectEveryLabelFitsItsBox(gui), 1);
        };
        ads.mLoad(enAdFormat::Banner, "banner", {});
        ads.mShow(enAdFormat::Banner);
        harness.frame(); // a new frame for the draws
        ads.mDraw(gui);
        expectFits("the banner");
        ads.mLoad(enAdFormat::Interstitial, "interstitial", {});
        ads.mShow(enAdFormat::Interstitial);
        harness.frame();
        ads.mDraw(gui);
        expectFits("the interstitial");
    }
}

// A loaded interstitial measures its texts while it waits, one a frame, for the GUI to keep: its
// first frame on the screen measures none of them, and draws just what it draws unwarmed.
TEST(HouseAds, AWaitingInterstitialMeasuresItsLinesBeforeItShowsAndDrawsTheSame) {
    const auto content = [] {
        return stHouseContent{{"YOUR BEST: 48", "Can you beat it next run?",
                               "56 balls wait in the shop", "100 gems unlock one of them"}};
    };
    // Holds its own copy of the text, because the GUI it was read from dies with the harness
    // inside the lambda below.
    struct stDrawn {
        std::string text;
        engine::Rect rect;
        float size;
    };
    // Runs a whole harness of its own, so the cold run leaves no measured text behind for the warm
    // one. aMeasuredThere receives the measurements of the first shown frame alone.
    auto firstShownFrame = [&](bool aWarm, std::uint64_t& aMeasuredThere) {
        engine::HarnessOptions o;
        o.width = 390;
        o.height = 844;
        engine::Harness harness(o);
        engine::LogCapture::instance().setEcho(false);
        clDesktopAds ads(harness.scene(), stHouseLooks{}, content);
        engine::Gui& gui = harness.runtime().gui();
        ads.mLoad(enAdFormat::Interstitial, "interstitial", {});
        // Skipped entirely for a cold run. At one text a frame, eight frames must cover every text
        // the interstitial draws; an ad with more lines needs more frames here.
        for (int i = 0; aWarm && i < 8; ++i) {
            harness.frame();
            ads.mDraw(gui);
        }
        ads.mShow(enAdFormat::Interstitial);
        harness.frame();
        // The counter keeps running, so it is read right before the draw and the difference is
        // taken after it.
        const std::uint64_t before = gui.fitsMeasured();
        ads.mDraw(gui);
        aMeasuredThere = gui.fitsMeasured() - before;
        std::vector<stDrawn> drawn;
        for (const engine::GuiDraw& d : gui.draws())
            if (d.kind == engine::GuiDrawKind::Label)
                drawn.push_back({std::string(gui.text(d)), d.rect, d.fontSize});
        return drawn;
    };
    std::uint64_t coldMeasures = 0, warmMeasures = 0;
    const std::vector<stDrawn> cold = firstShownFrame(false, coldMeasures);
    const std::vector<stDrawn> warm = firstShownFrame(true, warmMeasures);
    // The control for the next check: it shows that an unwarmed frame does measure, without which
    // a zero for the warm one would prove nothing.
    EXPECT_GT(coldMeasures, 0u);
    EXPECT_EQ(warmMeasures, 0u) << "every text was measured while the ad waited";
    // Must stop the test on a mismatch, since the loop indexes warm by the size of cold.
    ASSERT_EQ(warm.size(), cold.size());
    for (std::size_t i = 0; i < cold.size(); ++i) {
        EXPECT_EQ(warm[i].text, cold[i].text);
        // Compared exactly, with no tolerance: a kept measurement has to give the very same size
        // as a fresh one.
        EXPECT_EQ(warm[i].size, cold[i].size) << cold[i].text;
        EXPECT_EQ(warm[i].rect.x, cold[i].rect.x) << cold[i].text;
        EXPECT_EQ(warm[i].rect.y, cold[i].rect.y) << cold[i].text;
        EXPECT_EQ(warm[i].rect.width, cold[i].rect.width) << cold[i].text;
    }
}

} // namespace
