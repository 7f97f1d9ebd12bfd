// The share picture drawn by the real window backend on SDL's offscreen driver: the grab of the
// hit's frame, its watermark laid on off the main thread, shown by the results screen. Set
// GYROLLA_WINDOW_PICTURES to a folder to keep the pictures.
#include <gtest/gtest.h>

#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/templates/Texture.h"
#include "menu/clMenuManager.h"
#include "presentation/clMainCamera.h"
#include "presentation/clWatermarkBlender.h"
#include "profile/clProfileManager.h"
#include "screens/clSubGameOver.h"
#include "services/clAdManager.h"
#include "tests/support/GameWindowFixture.h"

namespace {

class SharePictureTest : public GameWindowFixture {
protected:
    // No interstitial over the results: set before the fixture starts the game.
    SharePictureTest() : GameWindowFixture("share") { clAdManager::sAdsOff = true; }
    ~SharePictureTest() override { clAdManager::sAdsOff = false; }
};

TEST_F(SharePictureTest, TheResultsShowTheHitsGrabWithTheWatermarkTheFrameWouldHaveLaidOn) {
    run(50); // loaded and handed over: the main menu is fading in
    clGameRefs::pProfileManager->mSetTutorial(false);
    clGameRefs::pGameManager->mEventMainMenuBtPlay();
    run(70); // the menu's leaving, the run's start, the counters' slide
    ASSERT_TRUE(clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript);
    clMainCamera& camera = *clGameRefs::pMainCamera->pScript;
    clWatermarkBlender& blender = *camera.mBlender();

    // The ball rolls into the traffic; the grab of the hit is held unblended, so that its rows
    // can be copied out here as the frame read them.
    blender.mHold(true);
    for (int i = 0; i < 60 * 30 && !clGameData::pPlayer.pKilled; ++i) run(1);
    ASSERT_TRUE(clGameData::pPlayer.pKilled);
    ASSERT_TRUE(camera.mGrabBlending());
    engine::ScreenRead& rows = blender.mRead();
    rows.wait();
    ASSERT_TRUE(rows.ready());
    engine::Texture expected = blender.mCanvas(); // the held thread has not touched it
    ASSERT_TRUE(rows.copyInto(expected, 0, 0));
    const engine::Texture read = expected;
    clMainCamera::mAddWatermark(expected, runtime_->assets().texture("Textures/Watermark"));
    EXPECT_NE(expected.bytes(), read.bytes()) << "the watermark shows over the grab";
    blender.mHold(false);

    clMenuManager* menu = clMenuManager::GetInstance();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 600 && menu->activeSubMenuIndex != clMenuManager::SUB_IDX_GAME_OVER; ++i)
        run(1);
    ASSERT_EQ(menu->activeSubMenuIndex, clMenuManager::SUB_IDX_GAME_OVER);
    picture("results", 90);
    auto* screen = dynamic_cast<clSubGameOver*>(menu->SubMenu());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->canShareImage);
    ASSERT_TRUE(screen->sharePhoto);
    EXPECT_TRUE(screen->sharePhoto->object().activeInHierarchy());
    EXPECT_EQ(screen->sharePhoto->sprite, camera.mSharePictureGrab());
    EXPECT_EQ(camera.mSharePictureGrab()->bytes(), expected.bytes())
        << "the same bytes as blending in the frame";
    keep(*camera.mSharePictureGrab(), "grab");
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

} // namespace
