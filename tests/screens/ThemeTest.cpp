// The themes on the booted game: the start theme on the track's shared materials and the sky,
// and the order in which the next theme is chosen.
#include "ScreenFixture.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Assets.h"
#include "engine/templates/Material.h"
#include "presentation/clThemeManager.h"

namespace {

using eThemeMode = clThemeManager::eThemeMode;

class Themes : public ScreenGame {
protected:
    clThemeManager& themes() { return *clThemeManager::GetInstance(); }
    // The path must name a material the assets hold, since the result is dereferenced at once.
    engine::Material& material(const char* aPath) { return *h->scene().assets().material(aPath); }
};

TEST_F(Themes, TheStartThemeIsOnTheSkyAndEveryPieceOfTrackThatSharesItsMaterials) {
    clThemeManager& t = themes();
    // Theme 1 is applied and read below, so with fewer than two themes the test has to end here.
    ASSERT_GE(t.mThemeCount(), 2);
    EXPECT_EQ(t.currentTheme, t.defaultTheme);
    EXPECT_EQ(t.GetMode(), eThemeMode::STOP);
    EXPECT_EQ(t.playerMaterials.size(), 56u);
    ASSERT_NE(t.mGreyMaterial(), nullptr);

    t.ApplyThemeID(1);
    const clTheme& dusk = *t.themes[1];
    EXPECT_EQ(t.mainCamera->background, dusk.cameraColor.mainColor.mToColor());
    EXPECT_EQ(material("Materials/Track/Road").color("_MainColor"),
              dusk.roadMaterial.mainColor.mToColor());
    EXPECT_EQ(material("Materials/Track/Sidewalk").number("_FrontLight"),
              dusk.sideWalkMaterial.frontLight);
    EXPECT_EQ(material("Materials/Track/SideShadow").color("_Color"),
              dusk.sideShadowMaterial.color.mToColor());
    EXPECT_EQ(clThemeManager::themeMainColor, dusk.menusColor.mainTheme);

    // A theme that is not there: an error line, and the look stays.
    t.ApplyThemeID(t.mThemeCount());
    // Theme IDs run from 0 to the count less one, so the count itself is the first ID past the
    // end. Theme 1 must still be current after it.
    EXPECT_EQ(t.currentTheme, 1);
    EXPECT_EQ(errors(), 1u);
}

TEST_F(Themes, NextThemeStepsOnOnlyWhenItsModeAndTheDebugSwitchLetIt) {
    clThemeManager& t = themes();
    const std::int32_t last = t.mThemeCount() - 1;
    struct Case {
        const char* what;
        eThemeMode mode;
        bool disabled;
        std::int32_t from, to; // -1: any theme
    };
    const Case cases[] = {
        {"repeat steps on", eThemeMode::REPEAT, false, 0, 1},
        {"repeat wraps after the last", eThemeMode::REPEAT, false, last, 0},
        {"stop stays", eThemeMode::STOP, false, 1, 1},
        {"the debug switch holds it", eThemeMode::REPEAT, true, 1, 1},
        {"shuffle draws any", eThemeMode::SHUFFLE, false, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.ApplyThemeID(c.from);
        t.SetMode(c.mode);
        t.DEBUG_DisableNextTheme = c.disabled;
        for (int i = 0; i < 20; ++i) {
            // Each round starts again from the same theme, because NextTheme moves currentTheme.
            // Without this, the first row would pass in round one (0 to 1) and fail in round two,
            // which would start from 1.
            t.ApplyThemeID(c.from);
            t.NextTheme();
            // A shuffle row has no single right answer, so its -1 skips the exact check and leaves
            // the range check, 0 to last, repeated over twenty draws.
            if (c.to >= 0) {
                EXPECT_EQ(t.currentTheme, c.to);
            }
            EXPECT_GE(t.currentTheme, 0);
            EXPECT_LE(t.currentTheme, last);
        }
    }
    t.DEBUG_DisableNextTheme = false;
    // The debug trigger steps on in any mode, in the next frame.
    t.SetMode(eThemeMode::STOP);
    // Starting from the last theme makes the step wrap, so with two themes it goes from 1 to 0.
    t.ApplyThemeID(last);
    t.DEBUG_NextThemeTrigger = true;
    h->frame();
    EXPECT_EQ(t.currentTheme, 0);
    // The frame that takes the step also clears the flag, so setting it once gives one step.
    EXPECT_FALSE(t.DEBUG_NextThemeTrigger);
    EXPECT_EQ(errors(), 0u) << lastError();
}

} // namespace
