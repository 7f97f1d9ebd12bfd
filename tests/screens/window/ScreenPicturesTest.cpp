// The menus drawn by the real window backend on SDL's offscreen driver: the whole game booted to
// its main menu, then the options card and a popup, each frame captured and looked at where the
// layout puts its parts. Set GYROLLA_WINDOW_PICTURES to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/templates/Templates.h"
#include "engine/templates/Texture.h"
#include "menu/clMenuManager.h"
#include "menu/clPopupManager.h"
#include "missions/clMissionSystem.h"
#include "playfield/clHazard.h"
#include "presentation/clHUD.h"
#include "presentation/clMainCamera.h"
#include "profile/clProfileManager.h"
#include "screens/clSubGameOver.h"
#include "tests/support/GameWindowFixture.h"

namespace {

using engine::Color;

class ScreenPicturesTest : public GameWindowFixture {
protected:
    ScreenPicturesTest() : GameWindowFixture("screens") {}
    static float brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }
};

// A run's HUD on a smaller window: the software rasteriser draws it four times as fast.
class HUDPicturesTest : public ScreenPicturesTest {
protected:
    HUDPicturesTest() {
        pWidth = 384;
        pHeight = 512;
    }
};

TEST_F(ScreenPicturesTest, MainMenuOptionsCardAndAPopupAreWhereTheLayoutPutsThem) {
    const engine::Texture menu = picture("main", 330);
    ASSERT_GT(menu.width(), 0);
    ASSERT_NE(clMenuManager::GetInstance(), nullptr);
    ASSERT_EQ(clMenuManager::GetInstance()->activeSubMenuIndex, clMenuManager::SUB_IDX_MAIN_MENU);
    // The title's orange letters near the top, the gold shop and light options buttons in the
    // bottom corners.
    bool orange = false;
    for (float x = 160; x < 620 && !orange; x += 4) {
        const Color c = at(menu, x, 860);
        orange = c.r > 0.9f && c.g > 0.45f && c.g < 0.85f && c.b < 0.35f;
    }
    EXPECT_TRUE(orange) << "the title's letters";
    const Color shop = at(menu, 134, 165);
    EXPECT_GT(shop.r, 0.8f);
    EXPECT_LT(shop.b, 0.4f) << "gold";
    EXPECT_GT(brightness(at(menu, 600, 165)), 0.8f) << "the light options button";

    clMenuManager::GetInstance()->RequestMenuIndex(clMenuManager::SUB_IDX_OPTIONS);
    const engine::Texture options = picture("options", 90);
    EXPECT_GT(brightness(at(options, 384, 620)), 0.9f) << "the white card";
    EXPECT_LT(brightness(at(options, 30, 300)), brightness(at(menu, 30, 300)) * 0.7f)
        << "the field dimmed behind it";
    const Color sound = at(options, 297, 690);
    EXPECT_GT(sound.b, sound.r + 0.2f) << "the blue sound button";

    clPopupManager* popups = clMenuManager::GetInstance()->pPopupManager.get();
    ASSERT_NE(popups, nullptr);
    const Color beside = at(options, 384, 880);
    EXPECT_GT(popups->RequestPopupOK(clPopupManager::POPUP_ID_OK_A, "NOTICE", "Hello there", "OK",
                                     "", true),
              0);
    const engine::Texture popup = picture("popup", 30);
    EXPECT_GT(brightness(at(popup, 384, 512)), 0.9f) << "the popup's white panel";
    EXPECT_LT(brightness(at(popup, 384, 880)), brightness(beside) * 0.8f)
        << "its shadow over the card";
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

// Relative luminance of a colour, for contrast ratios as the accessibility guidelines reckon them.
float luminance(const Color& c) {
    auto lin = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// The gem counter's number on screen: its white pixels, and the contrast between them and the
// darkest pixels round them (the outline), within the number's rectangle.
struct stCounterLook {
    int pWhite = 0;
    float pContrast = 0;
};
stCounterLook lookAt(const engine::Texture& t, const engine::RectInt& r) {
    stCounterLook look;
    float bright = 0, dark = 1;
    for (int y = std::max(0, r.y); y < std::min(t.height(), r.y + r.height); ++y)
        for (int x = std::max(0, r.x); x < std::min(t.width(), r.x + r.width); ++x) {
            const Color c = t.pixel(x, y);
            const float l = luminance(c);
            if (std::min({c.r, c.g, c.b}) > 0.9f) ++look.pWhite;
            bright = std::max(bright, l);
            dark = std::min(dark, l);
        }
    look.pContrast = (bright + 0.05f) / (dark + 0.05f);
    return look;
}

TEST_F(HUDPicturesTest, TheHUDReadsOverATurretParkedInFrontOfIt) {
    run(50); // loaded and handed over: the main menu is fading in
    clProfileManager* profile = clGameRefs::pProfileManager.get();
    ASSERT_NE(profile, nullptr);
    profile->mSetTutorial(false);
    clGameRefs::pGameManager->mEventMainMenuBtPlay();
    run(70); // the menu's leaving, the run's start, the counters' slide
    ASSERT_TRUE(clGameRefs::pHUD && clGameRefs::pHUD->pScript);
    const clHUD& hud = *clGameRefs::pHUD->pScript;
    ASSERT_EQ(hud.mPrgCtrl(), clHUD::enPrgCtrl::Idle);

    // Where the gem number is on screen, padded by its outline.
    const engine::Camera& camera = *clGameRefs::pMainCamera->pScript->mCamera();
    engine::TextMesh& number = *hud.mTokens().pValue;
    const engine::Vec2 size = number.bounds();
    const engine::Mat4 m = number.transform().localToWorld();
    engine::Vec2 lo(1e9f), hi(-1e9f);
    for (float u : {-0.1f, 1.1f})
        for (float v : {-0.6f, 0.6f}) {
            const engine::Vec3 p = camera.worldToScreenPoint(
                engine::Vec3(m * engine::Vec4(u * size.x, v * size.y, 0, 1)));
            lo = glm::min(lo, engine::Vec2(p));
            hi = glm::max(hi, engine::Vec2(p));
        }
    const engine::RectInt rect{static_cast<int>(lo.x), static_cast<int>(lo.y),
                               static_cast<int>(hi.x - lo.x), static_cast<int>(hi.y - lo.y)};
    const stCounterLook clear = lookAt(picture("hud", 1), rect);
    ASSERT_GT(clear.pWhite, 8) << "the number is on screen where it should be";

    // A turret on the line between the camera and the number, well in front of it.
    engine::Ref<engine::SceneObject> turret =
        runtime_->templates().instantiate(runtime_->scene(), "Game/Hazards/Hazard_A");
    ASSERT_TRUE(turret);
    turret->getComponent<clHazardKind>()->pEnabled = false; // parked where it is put
    const engine::Vec3 eye = camera.transform().position();
    const engine::Vec3 target = number.transform().position();
    turret->transform().setPosition(eye + (target - eye) * 0.6f - engine::Vec3(0, 0.8f, 0));
    turret->transform().setLocalScale(engine::Vec3(3.0f));
    const stCounterLook covered = lookAt(picture("hud-turret", 2), rect);
    EXPECT_GE(covered.pWhite, clear.pWhite * 9 / 10) << "nothing on the field covers the HUD";
    EXPECT_GE(covered.pContrast, 4.5f) << "the number against its outline";
    EXPECT_GE(clear.pContrast, 4.5f);
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

// The results with each bonus offer, the mission widget in progress and done, the mission
// reward popup and the banner of a completed mission.
TEST_F(ScreenPicturesTest, TheResultsShowTheirOfferMissionRewardAndBanner) {
    run(330);
    clMenuManager* menu = clMenuManager::GetInstance();
    ASSERT_NE(menu, nullptr);
    clProfileManager& profile = *clGameRefs::pProfileManager;
    // A run of 12 points and 9 gems; the first launch's gift is owed.
    const auto results = [&](const char* aName) {
        clGameData::pProperties.pScore = 12;
        clGameData::pProperties.pTokens = 9;
        profile.mSetScore(12);
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
        run(60);
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_GAME_OVER);
        return picture(aName, 90);
    };
    const engine::Texture gift = results("results-gift");
    const Color pink = at(gift, 384, 352);
    EXPECT_GT(pink.r, 0.75f);
    EXPECT_LT(pink.g, 0.5f) << "the gift's pink button";
    EXPECT_GT(brightness(at(gift, 384, 700)), 0.9f) << "the white results card";

    clSubGameOver::freeGiftOnFirstGameOverState = -1;
    profile.mSetShopTokens(150);
    const engine::Texture unlock = results("results-unlock");
    const Color gold = at(unlock, 384, 352);
    EXPECT_GT(gold.r, 0.8f);
    EXPECT_LT(gold.b, 0.4f) << "the unlock offer's gold button";

    // The video is offered only when an ad manager has one loaded: shown here by hand.
    auto* screen = dynamic_cast<clSubGameOver*>(menu->SubMenu());
    ASSERT_NE(screen, nullptr);
    screen->pUnlockRandomPivot->setActive(false);
    screen->ShowFreeCoinsVideoAd();
    const engine::Texture video = picture("results-video", 2);
    const Color blue = at(video, 384, 318);
    EXPECT_GT(blue.b, blue.r + 0.3f) << "the video offer's blue button";

    // A mission done: the widget's collect button instead of the progress.
    clMissionSystem::EvaluateMissionSlotsCompletion();
    clMissionSystem::ActivateMissionSlot(3);
    for (int i = 0; i < 10; ++i) clMissionSystem::NotifyMissionEvent(0, 1, nullptr);
    const engine::Texture done = results("results-mission-done");
    const Color collect = at(done, 430, 445);
    EXPECT_GT(collect.r, 0.8f);
    EXPECT_LT(collect.b, 0.4f) << "the gold collect button";

    clNotificationCenter::PostNotification(nullptr, "NTF_MISSION_COLLECT");
    const engine::Texture reward = picture("mission-reward", 60);
    EXPECT_GT(brightness(at(reward, 384, 700)), 0.9f) << "the reward popup's card";
    clMenuManager::GetInstance()->pPopupManager->RemovePopupByID(
        clMenuManager::GetInstance()->pPopupManager->popupGUID_Generator);
    run(30);

    // The next mission, completed at once: its banner over the results.
    const std::int32_t next = clMissionSystem::activeMissionSlotIndex;
    const clMissionDefs::stMissionDefinition& d = *clMissionDefs::mDefinition(next);
    for (int i = 0; i < 60 && clMissionSystem::missionSlots[next].missionDone == 0; ++i)
        clMissionSystem::NotifyMissionEvent(d.missionEvent, d.minimumRange + 1, nullptr);
    const engine::Texture banner = picture("mission-banner", 30);
    const Color green = at(banner, 200, 790);
    EXPECT_GT(green.g, green.r + 0.2f) << "the banner's green plate";
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

} // namespace
