// The newsfeed, the victory screen and the developer console drawn by the real window backend on
// SDL's offscreen driver, with a video made for the test by our own tool: the widget plays it
// (pictures a second apart differ), the popup shows its stored picture, the victory screen counts
// and the console draws its controls. Set GYROLLA_WINDOW_PICTURES to a folder to keep the
// pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/templates/Texture.h"
#include "menu/clMenuManager.h"
#include "menu/clPopupManager.h"
#include "screens/clSubDebugConsole.h"
#include "screens/clSubVictory.h"
#include "services/clNewsFiles.h"
#include "services/clNewsManager.h"
#include "services/clNewsfeed.h"
#include "tests/support/GameWindowFixture.h"

namespace {

using engine::Color;

class NewsfeedPicturesTest : public GameWindowFixture {
protected:
    NewsfeedPicturesTest() : GameWindowFixture("newsfeed") {}

    void prepareSaveFolder(const std::filesystem::path& aFolder) override {
        // What an earlier start left: a list, a fetched video nobody has seen, and the popup's
        // picture.
        const std::string tool = std::string(GYROLLA_VIDEOGEN) + " " +
                                 (aFolder / "video.mp4").string() +
                                 " --seconds 3 --fps 10 --poster " +
                                 (aFolder / "newsfeed.jpg").string() + " > /dev/null";
        ASSERT_EQ(std::system(tool.c_str()), 0) << tool;
        std::string error;
        ASSERT_TRUE(engine::Platform::writeFile(
            aFolder / clNewsManager::cINFO_FILENAME,
            clNewsFiles::mWriteInfo({{5, "Sky Hopper", "http://127.0.0.1:9/5.mp4", "",
                                      "https://android.example.invalid/5"}}),
            error));
        ASSERT_TRUE(engine::Platform::writeFile(aFolder / clNewsManager::cDATA_FILENAME,
                                                clNewsFiles::mWriteData({1, 0, true, true, false}),
                                                error));
        std::ofstream(aFolder / "settings.json")
            << R"({"newsfeedListUrl": "http://127.0.0.1:9/newsinfo.dat"})";
    }
    void TearDown() override {
        GameWindowFixture::TearDown();
        clGameData::pProperties.pScore = 0;
    }

    // How much two pictures differ over a rectangle of the virtual screen (mean of |a - b|).
    static float difference(const engine::Texture& a, const engine::Texture& b, float x0, float y0,
                            float x1, float y1) {
        float sum = 0;
        int n = 0;
        for (float y = y0; y < y1; y += 2)
            for (float x = x0; x < x1; x += 2) {
                const Color p = at(a, x, y), q = at(b, x, y);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                ++n;
            }
        return n ? sum / static_cast<float>(n) : 0;
    }
    static float spread(const engine::Texture& t, float x0, float y0, float x1, float y1) {
        float lo = 3, hi = 0;
        for (float y = y0; y < y1; y += 2)
            for (float x = x0; x < x1; x += 2) {
                const Color c = at(t, x, y);
                lo = std::min(lo, c.r + c.g + c.b);
                hi = std::max(hi, c.r + c.g + c.b);
            }
        return hi - lo;
    }
};

TEST_F(NewsfeedPicturesTest, TheWidgetPlaysTheVideoAndThePopupVictoryAndConsoleDraw) {
    const engine::Texture first = picture("menu", 330);
    clMenuManager* menu = clMenuManager::GetInstance();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(clGameRefs::pNewsManager.get(), nullptr) << "the settings name a list";
    const engine::Texture second = picture("menu-later", 60);
    // The video sits in the widget's frame at the left: x 11..183, y 640..737 of the screen.
    const float x0 = 20, x1 = 175, y0 = 650, y1 = 728;
    EXPECT_GT(spread(first, x0, y0, x1, y1), 0.5f) << "a picture, not a flat colour";
    EXPECT_GT(difference(first, second, x0, y0, x1, y1), 0.05f) << "it moves";
    EXPECT_LT(difference(first, second, 300, 40, 700, 200), 0.02f) << "the rest of the menu keeps";
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();

    clPopupManager* popups = menu->pPopupManager.get();
    ASSERT_NE(popups, nullptr);
    const int id = popups->RequestPopupYesNo(clPopupManager::POPUP_ID_NEWSFEED, "", "", "", "",
                                             "NTF_NEWSFEED_RESULT", true);
    ASSERT_GT(id, 0);
    auto* popup = dynamic_cast<clPopupNewsfeed*>(popups->GetPopupInstanceByID(id));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->mHasPicture()) << "the stored JPEG";
    const engine::Texture dialog = picture("popup", 12);
    EXPECT_GT(spread(dialog, 260, 470, 500, 640), 0.5f) << "the picture, not a plain card";
    popups->RequestDismissPopUp(id);

    clGameData::pProperties.pScore = 57;
    menu->RequestMenuIndex(clMenuManager::SUB_IDX_VICTORY);
    run(3);
    auto* victory = dynamic_cast<clSubVictory*>(menu->SubMenu());
    ASSERT_NE(victory, nullptr);
    for (int i = 0; i < 400 && victory->currentState != clSubVictory::STATE_BANG_FIELD; ++i) run(1);
    const engine::Texture counting = picture("victory", 8);
    EXPECT_GT(victory->dataBufferValues[0], 0);
    EXPECT_LT(victory->dataBufferValues[0], 57) << "mid-count";
    EXPECT_GT(at(counting, 384, 600).r, 0.9f) << "the white card";

    menu->RequestMenuIndex(clMenuManager::SUB_IDX_DEBUG_CONSOLE);
    const engine::Texture console = picture("console", 30);
    ASSERT_NE(dynamic_cast<clSubDebugConsole*>(menu->SubMenu()), nullptr);
    // The toolbar's two tabs: the chosen one blue, the other dark.
    const Color chosen = at(console, 200, 1024 - 108), other = at(console, 580, 1024 - 108);
    EXPECT_GT(chosen.b, chosen.r + 0.3f);
    EXPECT_LT(other.r + other.g + other.b, 1.0f);
}

} // namespace
