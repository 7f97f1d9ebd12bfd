// The menus drawn by the real window backend on SDL's offscreen driver: the whole game booted to
// its main menu, then the options card and a popup, each frame captured and looked at where the
// layout puts its parts. Set GYROLLA_WINDOW_PICTURES to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GameSetup.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runtime.h"
#include "engine/templates/Texture.h"
#include "menu/clMenuManager.h"
#include "menu/clPopupManager.h"
#include "missions/clMissionSystem.h"
#include "profile/clProfileManager.h"
#include "screens/clSubGameOver.h"

namespace {

using engine::Color;

class ScreenPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        clGameRefs::mClear();
        engine::WindowOptions w;
        w.vsync = false;
        w.mute = true;
        std::string error;
        backend_ = engine::createSdlBackend(w, error);
        if (!backend_) GTEST_SKIP() << "no window can be made here: " << error;
        engine::RuntimeOptions options;
        options.resources = GYROLLA_RESOURCE_DIR;
        save_ = std::filesystem::temp_directory_path() / "gyrolla-screen-pictures";
        std::filesystem::remove_all(save_);
        options.saveFolder = save_;
        runtime_ = std::make_unique<engine::Runtime>(*backend_, options);
        ASSERT_TRUE(runtime_->ok());
        ASSERT_TRUE(gyrolla::startGame(*runtime_)) << engine::LogCapture::instance().lastError();
    }
    void TearDown() override {
        runtime_.reset();
        backend_.reset();
        clGameRefs::mClear();
        std::filesystem::remove_all(save_);
    }

    // Frames of 1/60 s of game time, however fast the window draws them.
    void run(int aFrames, engine::Texture* aCapture = nullptr) {
        for (int i = 0; i < aFrames; ++i) {
            if (aCapture && i == aFrames - 1) backend_->captureNextFrame(aCapture);
            engine::FrameInput in;
            backend_->beginFrame(in);
            in.dt = 1.0 / 60.0;
            runtime_->frame(in);
            backend_->endFrame();
        }
    }
    engine::Texture picture(const char* aName, int aFrames) {
        engine::Texture t;
        run(aFrames, &t);
        if (const char* folder = std::getenv("GYROLLA_WINDOW_PICTURES")) {
            std::string error;
            engine::Platform::writeFile(std::filesystem::path(folder) /
                                            (std::string("screens.") + aName + ".png"),
                                        t.encodePng(), error);
        }
        return t;
    }
    // A point of the 768 x 1024 virtual screen (from the bottom left) in the captured picture.
    static Color at(const engine::Texture& t, float x, float y) {
        return t.pixel(static_cast<int>(x / 768.0f * static_cast<float>(t.width())),
                       static_cast<int>(y / 1024.0f * static_cast<float>(t.height())));
    }
    static float brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

    std::unique_ptr<engine::Backend> backend_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::filesystem::path save_;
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
