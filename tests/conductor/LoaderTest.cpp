#include <gtest/gtest.h>

#include "conductor/GameSetup.h"
#include "conductor/clLoader.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/platform/Platform.h"

namespace {

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        ASSERT_TRUE(gyrolla::startGame(h.runtime())) << engine::LogCapture::instance().lastError();
    }
    engine::Harness h;
};

TEST_F(LoaderTest, RunsOneLoadStepAFrameWithTheSoundManagersThreeCalls) {
    clLoader* loader = clGameRefs::pLoader.get();
    ASSERT_NE(loader, nullptr) << "the loader registers itself at object start";
    std::vector<int> outer, inner;
    for (int i = 0; i < 15; ++i) {
        h.frame();
        outer.push_back(loader->mLoadStep().pOuter);
        inner.push_back(loader->mLoadStep().pInner);
    }
    // Step 1 takes three frames (the sound manager loads music, sounds, then its file) and step 6
    // four (one pool a frame); every other step takes one, steps 4 and 7 included: 15 in all.
    EXPECT_EQ(outer, (std::vector<int>{1, 1, 1, 2, 3, 4, 5, 6, 6, 6, 6, 7, 8, 9, 10}));
    EXPECT_EQ(inner, (std::vector<int>{0, 1, 2, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0}));
    EXPECT_EQ(loader->mTitleCtrl(), clLoader::enTitleCtrl::FadeOut);
    EXPECT_TRUE(clGameRefs::pSoundManager);
    EXPECT_TRUE(clGameRefs::pProfileManager);
    EXPECT_TRUE(clGameRefs::pPlayfield);
    EXPECT_TRUE(clGameRefs::pAssetManager);
    EXPECT_TRUE(clGameRefs::pGameManager);
}

TEST_F(LoaderTest, FadesToBlackThenHandsOverAndGoes) {
    ASSERT_TRUE(h.runUntil([] { return !clGameRefs::pLoader; }, 200));
    const std::int64_t handOver = h.scene().time().frameCount();
    // 15 load frames (the pools take four), then the half-second fade (30 frames at 60 a second).
    EXPECT_NEAR(static_cast<double>(handOver), 15 + 31, 2);
    // At the hand-over the screen is black at depth -10, for the main menu's fade-in to take away.
    bool black = false;
    // (the menu's fade-in has taken its first step in the same frame)
    for (const auto& d : h.scene().gui().draws()) black |= d.depth == -10 && d.color.a > 0.98f;
    EXPECT_TRUE(black);
    h.frame();
    EXPECT_EQ(h.scene().find("/Loader"), nullptr);
    h.frame();
    EXPECT_EQ(h.scene().find("/Splash"), nullptr)
        << "the splash lives exactly as long as the loader";
    EXPECT_EQ(h.scene().find("NewsManager"), nullptr)
        << "the start sequence never makes the news manager";
    EXPECT_TRUE(engine::LogCapture::instance().contains("Country:  Europe: False Language: "));

    // What start-up leaves in the save folder: the profile and the sound switches.
    std::vector<std::uint8_t> profile, sound;
    std::string error;
    ASSERT_TRUE(engine::Platform::readFile(h.saveFolder() / "profiles.dat", profile, error))
        << error;
    ASSERT_TRUE(engine::Platform::readFile(h.saveFolder() / "sound.dat", sound, error)) << error;
    EXPECT_EQ(profile.size(), 92u);
    EXPECT_EQ(sound, (std::vector<std::uint8_t>{1, 1}));
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

TEST_F(LoaderTest, AnEmptyParticleNameCreatesNothing) {
    h.frame();
    const std::size_t before = h.scene().objectCount();
    clGameRefs::pLoader->mFireParticle("");
    EXPECT_EQ(h.scene().objectCount(), before);
}

TEST_F(LoaderTest, RunStateResetKeepsLocalisationAndPattern) {
    h.runFrames(6); // the profile manager exists from step 2
    clGameData::pLocalization.pCountry = "PT";
    clGameData::pPatternIdx = 4;
    clGameData::pGame.pTransit = true;
    clGameData::pProperties.pScore = 9;
    clGameData::mReset();
    EXPECT_EQ(clGameData::pLocalization.pCountry, "PT");
    EXPECT_EQ(clGameData::pPatternIdx, 4);
    EXPECT_FALSE(clGameData::pGame.pTransit);
    EXPECT_EQ(clGameData::pProperties.pScore, 0);
    EXPECT_FLOAT_EQ(clGameData::pGame.pSpeed, 2.0f);
}

} // namespace
