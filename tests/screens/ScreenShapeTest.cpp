// The game on the screens a desktop window gives it, from a tall phone's to the 3:4 one (a wider
// window is letterboxed to 3:4 before the game sees it): the main camera's field of view, the
// menu camera's view and the stretched menu pivots follow the shape, at start and when the
// window is resized while the game runs; every menu button stays within reach and every line
// of the leaderboard within its box.
#include <algorithm>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ScreenFixture.h"
#include "conductor/clEngine.h"
#include "core/clGameData.h"
#include "core/clNotificationCenter.h"
#include "engine/gui/Gui.h"
#include "playfield/clPlayer.h"
#include "presentation/clHUD.h"
#include "presentation/clMainCamera.h"
#include "services/clDesktopAds.h"
#include "services/clGameCenter.h"
#include "services/clLeaderboard.h"
#include "tests/support/GuiLabels.h"

namespace {

struct stShape {
    const char* pName;
    int pWidth, pHeight; // the game's view
    float pFov;          // the main camera's
    bool pTall;          // the menus' very tall layout
};

// clang-format off
constexpr stShape cSHAPES[] = {
    {"a 720x1560 window (9:19.5)",           720, 1560, 72, true},  // below 0.56: the template's
    {"a 520x1000 window, just above tall",   520, 1000, 72, false}, // the narrowest 512-high view
    {"a 540x960 window (9:16)",              540,  960, 61, false},
    {"a 768x1024 window (3:4)",              768, 1024, 53, false},
    {"a 1024x768 window, pillarboxed to 3:4", 576,  768, 53, false},
};
// clang-format on

// Where a text's glyphs land on the screen through a camera, in pixels.
struct stSpan {
    float pLeft = 1e9f, pRight = -1e9f, pLow = 1e9f, pHigh = -1e9f;
};
stSpan glyphsOnScreen(engine::TextMesh& aText, const engine::Camera& aCamera) {
    stSpan span;
    for (const engine::GlyphQuad& q : aText.quads())
        for (const float x : {q.min.x, q.max.x})
            for (const float y : {q.min.y, q.max.y}) {
                const engine::Vec3 at =
                    aCamera.worldToScreenPoint(aText.transform().transformPoint({x, y, 0}));
                span.pLeft = std::min(span.pLeft, at.x);
                span.pRight = std::max(span.pRight, at.x);
                span.pLow = std::min(span.pLow, at.y);
                span.pHigh = std::max(span.pHigh, at.y);
            }
    return span;
}

class ScreenShape : public ScreenGame {
protected:
    void SetUp() override {} // each case boots its own screen
    void bootOn(const stShape& s) {
        pOptions.width = s.pWidth;
        pOptions.height = s.pHeight;
        boot();
    }

    clMenuPositionComponent& shopAnchor() {
        engine::SceneObject* o = shown<clSubMain>()->object().find("MainPivot/ShopAnchor");
        EXPECT_NE(o, nullptr);
        return *o->getComponent<clMenuPositionComponent>();
    }
    // The layout the game should have on this shape.
    void expectLayout(const stShape& s) {
        const float aspect = static_cast<float>(s.pWidth) / static_cast<float>(s.pHeight);
        const clMainCamera& main = *clGameRefs::pMainCamera->pScript;
        EXPECT_FLOAT_EQ(main.mCamera()->fieldOfView, s.pFov);
        EXPECT_EQ(clMenuCamera::isIphoneX, s.pTall);
        EXPECT_FLOAT_EQ(clGameRefs::pMenuCamera->pScript->mCamera()->orthographicSize,
                        s.pTall ? clMenuCamera::cTALL_SCREEN_SIZE : 512.0f);
        // The shop button's anchor is authored at x = -250 on the 3:4 screen and stretched.
        clMenuPositionComponent& shop = shopAnchor();
        const float x = -250 * aspect / clMenuPositionComponent::AUTHORED_ASPECT;
        EXPECT_NEAR(shop.WorkingShowingPosition().x, x, 0.01f);
        EXPECT_NEAR(shop.transform().localPosition().x, x, 0.01f) << "at rest in its place";
    }
    // Each of these buttons of the screen now shown lies wholly on the screen and above the
    // banner, where a finger can reach all of it.
    void expectReachable(const stShape& s, std::initializer_list<const char*> aButtons) {
        const float bannerTop = stHouseLooks{}.pBannerHeight * static_cast<float>(s.pHeight);
        for (const char* name : aButtons) {
            SCOPED_TRACE(name);
            const clMenuTouchComponent* area = button(name);
            engine::Rect r;
            ASSERT_TRUE(area && area->ScreenRect(r));
            EXPECT_GE(r.x, 0.0f);
            EXPECT_LE(r.x + r.width, static_cast<float>(s.pWidth));
            EXPECT_GE(r.y, bannerTop) << "under the banner";
            EXPECT_LE(r.y + r.height, static_cast<float>(s.pHeight));
        }
    }
};

TEST_F(ScreenShape, CamerasAndMenusTakeTheShapeTheGameStartsOn) {
    for (const stShape& s : cSHAPES) {
        SCOPED_TRACE(s.pName);
        bootOn(s);
        expectLayout(s);
        EXPECT_EQ(errors(), 0u) << lastError();
    }
}

TEST_F(ScreenShape, EveryButtonOfTheMenusCanBeReachedOnEveryShape) {
    for (const stShape& s : cSHAPES) {
        SCOPED_TRACE(s.pName);
        bootOn(s);
        expectReachable(s, {"Shop", "Leaderboard", "Options"});
        profile().mSetShopTokens(123456); // a balance long enough to reach the edge
        ASSERT_TRUE(tap("Shop"));
        clSubShop* shop = settled<clSubShop>();
        ASSERT_NE(shop, nullptr);
        expectReachable(s, {"Back", "Unlock", "Share", "NoAds", "Restore"});
        // The balance ends inside the screen.
        engine::TextMesh& gems = *shop->txtCurrency;
        const engine::Camera& camera = *clGameRefs::pMenuCamera->pScript->mCamera();
        const float right =
            gems.transform().position().x + gems.bounds().x * gems.transform().lossyScale().x;
        EXPECT_EQ(gems.text(), "123,456");
        EXPECT_LE(camera.worldToScreenPoint({right, 0, 0}).x, static_cast<float>(s.pWidth));
        // And still after the window turns into the narrowest shape.
        h->backend().resize(cSHAPES[0].pWidth, cSHAPES[0].pHeight);
        h->frame();
        const float rightNow =
            gems.transform().position().x + gems.bounds().x * gems.transform().lossyScale().x;
        EXPECT_LE(camera.worldToScreenPoint({rightNow, 0, 0}).x,
                  static_cast<float>(cSHAPES[0].pWidth));
        h->backend().resize(s.pWidth, s.pHeight);
        h->frame();
        ASSERT_TRUE(tap("Back"));
        ASSERT_NE(settled<clSubMain>(), nullptr);
        ASSERT_TRUE(tap("Options"));
        ASSERT_NE(settled<clSubOptions>(), nullptr);
        expectReachable(s, {"Sound", "Tutorial", "Back"});
        EXPECT_EQ(errors(), 0u) << lastError();
    }
}

// The leaderboard's sizes follow the screen's height and its boxes the width: on a tall phone
// every line is set small enough to keep to its box, on both tabs.
TEST_F(ScreenShape, EveryLineOfTheLeaderboardFitsItsBoxOnEveryShape) {
    for (const stShape& s : cSHAPES) {
        SCOPED_TRACE(s.pName);
        bootOn(s);
        // A run's row, with its date: an entry needs a recording to prove it.
        const std::filesystem::path recording = std::filesystem::temp_directory_path() /
                                                ("gyrolla-shape-" + std::to_string(::getpid()));
        std::ofstream(recording) << "# a recording\n";
        clLocalLeaderboard::sRecording = recording;
        clGameCenterWrapper::pInstance().mReportScore(48, "");
        clLocalLeaderboard::sRecording.clear();
        std::filesystem::remove(recording);
        h->frame();
        ASSERT_TRUE(tap("Leaderboard"));
        ASSERT_TRUE(clLeaderboardView::sShown);
        for (const bool achievements : {false, true}) {
            SCOPED_TRACE(achievements ? "achievements" : "best runs");
            clLeaderboardView::mShow(h->scene(), achievements);
            h->frame();
            EXPECT_GT(expectEveryLabelFitsItsBox(h->runtime().gui()), achievements ? 12 : 6);
        }
        EXPECT_EQ(errors(), 0u) << lastError();
    }
}

// A run's HUD on every shape: the gem count stands at the right of the view, and three digits of
// it stay on the screen; the score stands lower on a tall phone (its camera opens wider), and the
// pause screen's title stays below it there too.
TEST_F(ScreenShape, ARunsCountersStayOnTheScreenAndClearOfThePauseTitleOnEveryShape) {
    for (const stShape& s : cSHAPES) {
        SCOPED_TRACE(s.pName);
        bootOn(s);
        profile().mSetTutorial(false);
        ASSERT_TRUE(tap("PlayArea"));
        ASSERT_TRUE(h->runUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }, 120));
        ASSERT_TRUE(clGameRefs::pHUD && clGameRefs::pHUD->pScript);
        clHUD& hud = *clGameRefs::pHUD->pScript;
        ASSERT_TRUE(h->runUntil([&] { return hud.mPrgCtrl() == clHUD::enPrgCtrl::Idle; }, 120));
        const engine::Camera& hudCamera = *clGameRefs::pMainCamera->pScript->mHUDCamera();

        clGameData::pProperties.pTokens = 188;
        hud.mUpdateValues();
        h->frame();
        ASSERT_EQ(hud.mTokens().pValue->text(), "188");
        const stSpan gems = glyphsOnScreen(*hud.mTokens().pValue, hudCamera);
        EXPECT_GT(gems.pLeft, s.pWidth / 2.0f);
        EXPECT_LE(gems.pRight, static_cast<float>(s.pWidth)) << "the gems' last digit";

        clNotificationCenter::PostNotification(nullptr, "NTF_PAUSE");
        clSubPause* pause = settled<clSubPause>(200);
        ASSERT_NE(pause, nullptr);
        engine::SceneObject* title = pause->object().find("MainPivot/Title");
        ASSERT_TRUE(title && title->getComponent<engine::TextMesh>());
        const stSpan titleSpan = glyphsOnScreen(*title->getComponent<engine::TextMesh>(),
                                                *clGameRefs::pMenuCamera->pScript->mCamera());
        const stSpan score = glyphsOnScreen(*hud.mScore().pValue, hudCamera);
        EXPECT_LT(titleSpan.pHigh, score.pLow) << "the title's top row against the score's lowest";
        EXPECT_GT(score.pHigh, score.pLow);
        EXPECT_EQ(errors(), 0u) << lastError();
    }
}

TEST_F(ScreenShape, AWindowResizedWhileTheGameRunsLaysItOutAgain) {
    boot();
    for (const stShape& s : {cSHAPES[0], cSHAPES[2], cSHAPES[1], cSHAPES[0]}) {
        SCOPED_TRACE(s.pName);
        h->backend().resize(s.pWidth, s.pHeight);
        h->frame();
        expectLayout(s);
    }
    // The ball's control area is the screen below its top sixth, of the screen as it is now.
    h->backend().resize(576, 768);
    h->frame();
    const clPlayer* ball = clGameRefs::pEngine->pScript->mPlayer();
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ball->mControlBox()->pTouch.pLeft.width, 576);
    EXPECT_FLOAT_EQ(ball->mControlBox()->pTouch.pLeft.height, 768 / 1.2f);
    EXPECT_EQ(errors(), 0u) << lastError();
}

} // namespace
