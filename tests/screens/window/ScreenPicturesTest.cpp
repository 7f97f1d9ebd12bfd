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
#include "core/clGameRefs.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runtime.h"
#include "engine/templates/Texture.h"
#include "menu/clMenuManager.h"
#include "menu/clPopupManager.h"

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
    const Color shop = at(menu, 134, 140);
    EXPECT_GT(shop.r, 0.8f);
    EXPECT_LT(shop.b, 0.4f) << "gold";
    EXPECT_GT(brightness(at(menu, 600, 140)), 0.8f) << "the light options button";

    clMenuManager::GetInstance()->RequestMenuIndex(clMenuManager::SUB_IDX_OPTIONS);
    const engine::Texture options = picture("options", 90);
    EXPECT_GT(brightness(at(options, 384, 620)), 0.9f) << "the white card";
    EXPECT_LT(brightness(at(options, 30, 30)), brightness(at(menu, 30, 30)) * 0.7f)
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

} // namespace
