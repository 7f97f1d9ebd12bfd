#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/templates/Texture.h"
#include "presentation/PresentationComponents.h"
#include "presentation/clScreenFader.h"

using engine::Color;

namespace {

const Color kBlack(0, 0, 0, 1);
constexpr int kDepth = -10; // the game's fades

class ScreenFaderTest : public ::testing::Test {
protected:
    static engine::HarnessOptions options() {
        engine::HarnessOptions o;
        o.width = 400;
        o.height = 700;
        o.registerComponents = registerPresentationComponents;
        return o;
    }

    void SetUp() override { engine::LogCapture::instance().setEcho(false); }

    // Polls like a caller does: once a frame until false. The frames it took, or -1.
    int pollUntilFalse(int aDepth, Color aColor, float aBegin, float aEnd, float aDuration,
                       bool aKill, int aLimit = 600) {
        for (int frames = 0; frames <= aLimit; ++frames) {
            if (!clScreenFader::mFade(aDepth, aColor, aBegin, aEnd, aDuration, aKill))
                return frames;
            h.frame();
        }
        return -1;
    }

    std::vector<engine::GuiDraw> faderDraws() {
        std::vector<engine::GuiDraw> out;
        for (const auto& d : h.runtime().gui().draws())
            if (d.kind == engine::GuiDrawKind::Texture && d.texture &&
                d.texture->name == "ScreenFader")
                out.push_back(d);
        return out;
    }

    clScreenFader* fader() { return h.scene().findComponent<clScreenFader>(true); }

    engine::Harness h{options()};
};

// The game's own sequence: the loader fades to black without kill, the black stays; the game
// manager's fade back at the same depth (another colour asked for) restarts that record in its
// old colour, is removed once it completes, and the fader's object goes with the last record.
TEST_F(ScreenFaderTest, FadeToBlackStaysUntilTheFadeBackRemovesItAndTheFader) {
    ASSERT_GT(pollUntilFalse(kDepth, kBlack, 0, 1, 0.5f, false), 25);
    engine::SceneObject* first = h.scene().find("ScreenFader");
    ASSERT_NE(first, nullptr);
    const std::shared_ptr<engine::Texture> black = fader()->mFadeList().at(0).pTexture;

    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(clScreenFader::mFade(kDepth, kBlack, 0, 1, 0.5f, false));
        h.frame();
        const auto draws = faderDraws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].color.a, 1.0f);
    }

    EXPECT_TRUE(clScreenFader::mFade(kDepth, Color(1, 0, 0, 1), 1, 0, 1.0f, true));
    ASSERT_EQ(fader()->mFadeList().size(), 1u);
    EXPECT_EQ(fader()->mFadeList()[0].pTexture, black);
    EXPECT_EQ(black->pixel(5, 5), kBlack);
    EXPECT_EQ(fader()->mTextureList().size(), 1u);
    const int frames = pollUntilFalse(kDepth, Color(1, 0, 0, 1), 1, 0, 1.0f, true);
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    EXPECT_TRUE(fader()->mFadeList().empty());

    h.frame();
    EXPECT_EQ(h.scene().find("ScreenFader"), nullptr);
    EXPECT_EQ(fader(), nullptr);
    EXPECT_TRUE(faderDraws().empty());

    EXPECT_TRUE(clScreenFader::mFade(kDepth, kBlack, 0, 1, 0.5f, false));
    engine::SceneObject* second = h.scene().find("ScreenFader");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(fader()->mTextureList().size(), 1u);
}

TEST_F(ScreenFaderTest, FirstCallIsTrueEvenWithNoDurationAndCompletesAtTheNextStep) {
    EXPECT_TRUE(clScreenFader::mFade(3, kBlack, 0, 1, 0, false));
    h.frame();
    EXPECT_FALSE(clScreenFader::mFade(3, kBlack, 0, 1, 0, false));
    EXPECT_EQ(fader()->mFadeList().at(0).pGUI.pAlpha.pCurrent, 1.0f);
}

// Every fade must come to an end, or its caller polls forever.
TEST_F(ScreenFaderTest, EveryFadeFinishes) {
    struct Case {
        float begin, end, duration;
        int minFrames, maxFrames; // frames of 1/60 s
    };
    const Case cases[] = {
        {0, 1, 0.5f, 29, 31},       // the loader's
        {1, 0, 1.0f, 59, 61},       // the game manager's
        {0.01f, 0.05f, 0.1f, 5, 7}, // begin + (end - begin) × 1 lands short of 0.05
        {0.6f, 0.6f, 0.1f, 5, 7},   // nothing to cross: done when the time is up
        {0, 1, -1, 1, 1},           // a negative time is no time
        {0, 1, NAN, 1, 1},
    };
    int depth = 0;
    for (const Case& c : cases) {
        ++depth;
        const int frames = pollUntilFalse(depth, kBlack, c.begin, c.end, c.duration, true);
        EXPECT_GE(frames, c.minFrames) << c.begin << " -> " << c.end << " in " << c.duration;
        EXPECT_LE(frames, c.maxFrames) << c.begin << " -> " << c.end << " in " << c.duration;
    }
}

TEST_F(ScreenFaderTest, RunsOnAtAFixedStepWhileTheGameIsPaused) {
    h.scene().time().setTimeScale(0);
    EXPECT_EQ(pollUntilFalse(kDepth, kBlack, 0, 1, 0.5f, false), 32);
}

TEST_F(ScreenFaderTest, CloseColoursShareOneTextureOfThe8BitColour) {
    const Color base(0.5f, 2.5f / 255.0f, 4.5f / 255.0f, 1.0f);
    clScreenFader::mFade(1, base, 0, 1, 1, false);
    clScreenFader::mFade(2, base + Color(1e-6f), 0, 1, 1, false);
    clScreenFader::mFade(3, base + Color(1e-4f, 0, 0, 0), 0, 1, 1, false);
    const auto& fades = fader()->mFadeList();
    ASSERT_EQ(fades.size(), 3u);
    EXPECT_EQ(fades[0].pTexture, fades[1].pTexture);
    EXPECT_NE(fades[0].pTexture, fades[2].pTexture);
    EXPECT_EQ(fader()->mTextureList().size(), 2u);

    const engine::Texture& t = *fades[0].pTexture;
    ASSERT_EQ(t.width(), clScreenFader::cTEXTURE_WIDTH);
    ASSERT_EQ(t.height(), clScreenFader::cTEXTURE_HEIGHT);
    // 127.5, 2.5 and 4.5 go to the even neighbour.
    const std::uint8_t expected[4] = {128, 2, 4, 255};
    const auto& bytes = t.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i % 4]) << "byte " << i;
}

TEST_F(ScreenFaderTest, DrawsEachVisibleFadeOverTheScreenAtItsDepthAndOpacity) {
    clScreenFader::mFade(-10, kBlack, 0, 1, 1.0f, false);
    clScreenFader::mFade(5, kBlack, 1, 0, 1.0f, false);
    clScreenFader::mFade(7, kBlack, 0, 1, 1.0f, false);
    h.frame(); // the fader starts and takes its first step
    clScreenFader::mFadeKill(7);
    h.runFrames(29);
    const auto draws = faderDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Sorted for drawing: the higher depth first, -10 on top.
    EXPECT_EQ(draws[0].depth, 5);
    EXPECT_NEAR(draws[0].color.a, 0.5f, 1e-4f);
    EXPECT_EQ(draws[1].depth, -10);
    EXPECT_NEAR(draws[1].color.a, 0.5f, 1e-4f);
    for (const auto& d : draws) {
        EXPECT_EQ(d.rect, (engine::Rect{0, 0, 400, 700}));
        EXPECT_EQ(Color(d.color.r, d.color.g, d.color.b, 1), Color(1.0f));
    }
    EXPECT_EQ(h.runtime().gui().color, Color(1.0f));

    EXPECT_EQ(h.runtime().gui().depth, 0) << "the depth pen is left as found";

    // Both complete and stay; the one that ended at nothing is not drawn.
    h.runFrames(31);
    ASSERT_EQ(faderDraws().size(), 1u);
    EXPECT_EQ(faderDraws()[0].depth, -10);
    EXPECT_EQ(faderDraws()[0].color.a, 1.0f);
}

TEST_F(ScreenFaderTest, KillingTheLastFadeRemovesTheFaderAndKillingNothingMakesNone) {
    clScreenFader::mFadeKill(kDepth);
    EXPECT_EQ(h.scene().find("ScreenFader"), nullptr);

    clScreenFader::mFade(1, kBlack, 0, 1, 10, false);
    clScreenFader::mFade(2, kBlack, 0, 1, 10, false);
    h.frame();
    clScreenFader::mFadeKill(1);
    h.frame();
    ASSERT_NE(h.scene().find("ScreenFader"), nullptr);
    clScreenFader::mFadeKill(2);
    h.frame();
    EXPECT_EQ(h.scene().find("ScreenFader"), nullptr);
    EXPECT_FALSE(clScreenFader::HasInstance());
}

} // namespace
