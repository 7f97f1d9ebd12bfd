/*
 * Builds menu objects from short JSON templates and checks their position, scale or colour against
 * values worked out by hand. A test makes its own MenuBench with a chosen frame length, builds an
 * object, starts a motion on its component and counts frames to a known fraction of that motion.
 * Under a pause the moving components advance by a fixed 0.016 s instead of the bench's frame, so
 * the paused tests take their numbers from that step.
 */
#include <gtest/gtest.h>

#include <string>

#include "MenuTestBench.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Transform.h"
#include "menu/clMenuColorFader.h"
#include "menu/clMenuGauge.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuScaler.h"
#include "menu/clSpring2D.h"

using engine::Color;
using engine::Vec3;

namespace {

constexpr float kEps = 1e-5f;

// aValues is spliced in after a comma, so it must hold at least one complete JSON member and no
// trailing comma.
std::string pivot(const std::string& aValues) {
    return R"({"name": "Pivot", "components": [{"type": "clSpring2D"},
              {"type": "clMenuPositionComponent", )" +
           aValues + "}]}";
}

// [SECTION] Position component

TEST(MenuPosition, WorldPositionsStretchXWithTheCameraAspect) {
    struct Case {
        float aspect, x;
    };
    // X is multiplied by aspect / 0.7496617: at that aspect 10 stays 10, at half of it 10 becomes
    // 5. The hidden X takes the same factor, so -10 becomes -5.
    for (const Case c : {Case{0.7496617f, 10}, Case{0.7496617f / 2, 5}}) {
        MenuBench bench(0.1, c.aspect);
        engine::SceneObject* o = bench.build(pivot(
            R"("useWorldPosition": true, "showingPosition": [10, 3, 1], "hiddenPosition": [-10, 3, 1])"));
        ASSERT_NE(o, nullptr);
        EXPECT_NEAR(o->transform().localPosition().x, c.x, kEps) << c.aspect;
        EXPECT_NEAR(o->getComponent<clMenuPositionComponent>()->WorkingHiddenPosition().x, -c.x,
                    kEps);
    }
}

// The hidden position's own Z is ignored: X and Y come from [0, -9, 5] and Z from [0, 0, 2],
// giving (0, -9, 2). A hidden start counts as rest, so the component is idle without being asked
// to move.
TEST(MenuPosition, StartsHiddenAtTheShowingZ) {
    MenuBench bench(0.1);
    engine::SceneObject* o = bench.build(
        pivot(R"("isHidding": true, "showingPosition": [0, 0, 2], "hiddenPosition": [0, -9, 5])"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->transform().localPosition(), Vec3(0, -9, 2));
    bench.h.frame();
    EXPECT_TRUE(o->getComponent<clMenuPositionComponent>()->IsIdle());
}

// The delay runs on game time, so in a pause it waits; the spring runs on the paused step.
TEST(MenuPosition, DelayWaitsOutGameTimeAndNeverEndsInAPause) {
    MenuBench bench(0.125);
    engine::SceneObject* o =
        bench.build(pivot(R"("isHidding": true, "hiddenPosition": [0, -10, 0])"));
    ASSERT_NE(o, nullptr);
    auto* pos = o->getComponent<clMenuPositionComponent>();
    bench.h.frame();

    bench.pause(true);
    pos->SpringToShowingPosition(0.5f);
    // These frames make 12.5 s, far beyond the 0.5 s delay, so a delay that counted paused time
    // would have let the pivot move by now.
    bench.h.runFrames(100);
    EXPECT_EQ(o->transform().localPosition(), Vec3(0, -10, 0));

    bench.pause(false);
    bench.h.runFrames(4); // 0.375, 0.25, 0.125, 0: still waiting
    EXPECT_EQ(o->transform().localPosition(), Vec3(0, -10, 0));
    bench.h.frame();
    // First spring step: 3.6 × dt × the distance, with the 0.125 s frame cut to 0.1 s.
    EXPECT_NEAR(o->transform().localPosition().y, -10 + 3.6f * 0.1f * 10, 1e-4f);
    // Steps proportional to the remaining distance would only approach the target. The exact
    // comparison below therefore needs the component to put the pivot on the target by the time it
    // goes idle.
    EXPECT_TRUE(bench.h.runUntil([&] { return pos->IsIdle(); }, 600));
    EXPECT_EQ(o->transform().localPosition(), Vec3(0, 0, 0));
}

TEST(MenuPosition, SpringsDuringAPauseWithTheFixedStep) {
    MenuBench bench(0.125);
    engine::SceneObject* o =
        bench.build(pivot(R"("isHidding": true, "hiddenPosition": [0, -10, 0])"));
    ASSERT_NE(o, nullptr);
    bench.h.frame();
    bench.pause(true);
    o->getComponent<clMenuPositionComponent>()->SpringToShowingPosition(0);
    // One paused step moves the pivot 3.6 × 0.016 × 10 = 0.576, to y = -9.424. The bench's own
    // frame, cut to 0.1 s, would give -6.4, so the result tells the two steps apart.
    bench.h.frame();
    EXPECT_NEAR(o->transform().localPosition().y, -10 + 3.6f * 0.016f * 10, 1e-4f);
}

TEST(MenuPosition, MissingSpringIsLoggedAndNothingMoves) {
    MenuBench bench(0.1);
    engine::SceneObject* o = bench.build(
        R"({"name": "Pivot", "components": [{"type": "clMenuPositionComponent",
            "showingPosition": [1, 2, 3]}]})");
    ASSERT_NE(o, nullptr);
    // Without a spring the object still gets its showing position. The frames at the end have no
    // check of their own: they just have to run through with no spring to call on.
    EXPECT_TRUE(engine::LogCapture::instance().contains("ERROR: No spring component attached!"));
    EXPECT_EQ(o->transform().localPosition(), Vec3(1, 2, 3));
    bench.h.runFrames(3);
}

// [SECTION] Scaler

clMenuScaler* scaler(MenuBench& aBench, const std::string& aValues) {
    engine::SceneObject* o = aBench.build(
        R"({"name": "Button", "components": [{"type": "clMenuScaler", )" + aValues + "}]}");
    return o ? o->getComponent<clMenuScaler>() : nullptr;
}

float scaleX(const clMenuScaler* aScaler) {
    return aScaler->transform().localScale().x;
}

TEST(MenuScaler, LoopOnceScalesInThenOutAndStops) {
    MenuBench bench(0.125);
    clMenuScaler* s = scaler(bench, R"("style": "STYLE_LOOP_ONCE", "interpolationTime": 0.5)");
    ASSERT_NE(s, nullptr);
    s->ScaleIn(false);
    // A leg takes 0.5 s, four frames. The frame that reaches full scale also changes the state, so
    // the way out loses no time: 0.5 two frames later, 0 after four. The five extra frames would
    // reveal a second loop.
    bench.h.runFrames(4);
    EXPECT_FLOAT_EQ(scaleX(s), 1);
    EXPECT_EQ(s->currentState, clMenuScaler::STATE_SCALE_OUT);
    bench.h.runFrames(2);
    EXPECT_FLOAT_EQ(scaleX(s), 0.5f);
    bench.h.runFrames(2);
    EXPECT_FLOAT_EQ(scaleX(s), 0);
    EXPECT_TRUE(s->IsIdle());
    bench.h.runFrames(5);
    EXPECT_FLOAT_EQ(scaleX(s), 0);
}

TEST(MenuScaler, OvershotScaleInPeaksThenRestsWhilePaused) {
    MenuBench bench(0.1);
    bench.pause(true);
    clMenuScaler* s =
        scaler(bench, R"("style": "STYLE_OVERSHOT", "overshot": 0.2, "interpolationTime": 0.16,
                         "initialState": "STATE_SCALE_IN")");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->transform().localScale(), Vec3(0, 0, 0));
    float peak = 0;
    // The predicate also records the largest scale while it polls, because the scale is back at 1
    // once the component is idle. The expected peak is 1 + overshot = 1.2.
    ASSERT_TRUE(bench.h.runUntil(
        [&] {
            peak = std::max(peak, scaleX(s));
            return s->IsIdle();
        },
        100));
    EXPECT_NEAR(peak, 1.2f, kEps);
    EXPECT_EQ(s->transform().localScale(), Vec3(1, 1, 1));
}

// With proportional time the I <-> I+o leg of a scale-out takes overshot × the time.
TEST(MenuScaler, ProportionalOvershotScaleOutSwellsQuicklyThenShrinks) {
    MenuBench bench(0.125);
    clMenuScaler* s = scaler(bench, R"("style": "STYLE_OVERSHOT", "overshot": 0.5,
                                       "proportionalOvershotTime": true)");
    ASSERT_NE(s, nullptr);
    s->ScaleOut(false);
    // With the default time of 1 s the swell takes 0.5 × 1 s, four frames. The shrink from 1.5 to
    // 0 takes the full second, eight frames, so it stands at 0.75 halfway.
    bench.h.runFrames(4);
    EXPECT_FLOAT_EQ(scaleX(s), 1.5f);
    EXPECT_FALSE(s->IsIdle());
    bench.h.runFrames(4);
    EXPECT_FLOAT_EQ(scaleX(s), 0.75f);
    bench.h.runFrames(4);
    EXPECT_FLOAT_EQ(scaleX(s), 0);
    EXPECT_TRUE(s->IsIdle());
}

TEST(MenuScaler, LoopNeverRestsAndUnknownStyleIsATemplateError) {
    MenuBench bench(0.125);
    clMenuScaler* s = scaler(bench, R"("style": "STYLE_LOOP", "interpolationTime": 0.25)");
    ASSERT_NE(s, nullptr);
    s->ScaleIn(false);
    // Twenty frames are 2.5 s, ten legs of 0.25 s, so the check passes over several turning
    // points.
    for (int i = 0; i < 20; ++i) {
        bench.h.frame();
        EXPECT_FALSE(s->IsIdle());
    }
    s->SetScaledIn();
    EXPECT_FALSE(s->IsIdle());

    // An unknown style name fails the whole instantiation: the Ref comes back empty and the log
    // quotes the value.
    engine::Ref<engine::SceneObject> bad = bench.h.runtime().templates().instantiateText(
        bench.h.scene(), R"({"components": [{"type": "clMenuScaler", "style": "STYLE_BOUNCE"}]})",
        "bad scaler");
    EXPECT_FALSE(bad);
    EXPECT_TRUE(engine::LogCapture::instance().contains("STYLE_BOUNCE"));
}

// [SECTION] Colour fader

TEST(MenuColorFader, AlphaOnlyFadeKeepsTheFadedInRgbBothWays) {
    MenuBench bench(0.25);
    engine::SceneObject* o = bench.build(R"({"components": [{"type": "SpriteRenderer"},
        {"type": "clMenuColorFader", "fadedInColor": [1, 0, 0, 1], "fadedOutColor": [0, 1, 0, 0]}]})");
    ASSERT_NE(o, nullptr);
    auto* f = o->getComponent<clMenuColorFader>();
    const auto* sprite = o->getComponent<engine::SpriteRenderer>();
    // The default fade takes 1 s, four frames. Two frames in give alpha 0.5, one frame out gives
    // 0.75, and the green of fadedOutColor does not show in either direction.
    f->FadeIn(false);
    bench.h.runFrames(2);
    EXPECT_EQ(sprite->color, Color(1, 0, 0, 0.5f));
    bench.h.runFrames(2);
    EXPECT_TRUE(f->IsIdle());
    EXPECT_EQ(f->previousState, clMenuColorFader::STATE_FADE_IN);
    f->FadeOut(false);
    bench.h.frame();
    EXPECT_EQ(sprite->color, Color(1, 0, 0, 0.75f));
}

TEST(MenuColorFader, RgbFadeOnATextRunsDuringAPause) {
    MenuBench bench(0.25);
    bench.pause(true);
    engine::SceneObject* o = bench.build(R"({"components": [{"type": "TextMesh"},
        {"type": "clMenuColorFader", "lerpRgb": true, "interpolationTime": 0.032,
         "fadedInColor": [1, 1, 1, 1], "fadedOutColor": [0, 0, 0, 0]}]})");
    ASSERT_NE(o, nullptr);
    auto* f = o->getComponent<clMenuColorFader>();
    EXPECT_FALSE(f->targetIsSprite);
    f->FadeIn(false);
    // The fade of 0.032 s is two paused steps, so one frame lands on the midpoint. A step of 0.25
    // s would have finished it at once.
    bench.h.frame();
    const Color c = o->getComponent<engine::TextMesh>()->color();
    EXPECT_NEAR(c.r, 0.5f, kEps);
    EXPECT_NEAR(c.a, 0.5f, kEps);
}

TEST(MenuColorFader, LoopOnceRestsLoopNever) {
    struct Case {
        const char* style;
        bool idleAtTheEnd;
    };
    for (const Case c : {Case{"STYLE_LOOP_ONCE", true}, Case{"STYLE_LOOP", false}}) {
        MenuBench bench(0.25);
        engine::SceneObject* o = bench.build(
            std::string(R"({"components": [{"type": "SpriteRenderer"}, {"type": "clMenuColorFader",
               "interpolationTime": 0.5, "initialState": "STATE_FADE_IN", "style": ")") +
            c.style + R"("}]})");
        ASSERT_NE(o, nullptr);
        // A leg is two frames. LOOP_ONCE is done at alpha 0 after four and stays there; LOOP is
        // one frame into its third leg, at 0.5.
        bench.h.runFrames(5); // in, out, and half-way in again when looping
        EXPECT_EQ(o->getComponent<clMenuColorFader>()->IsIdle(), c.idleAtTheEnd) << c.style;
        EXPECT_FLOAT_EQ(o->getComponent<engine::SpriteRenderer>()->color.a,
                        c.idleAtTheEnd ? 0.0f : 0.5f)
            << c.style;
    }
}

// [SECTION] Gauge

TEST(MenuGauge, ClampsTheValueAndStretchesOneAxis) {
    struct Case {
        const char* type;
        float value;
        Vec3 scale;
    };
    // The value is clamped, then multiplied by scaleFull: 1.7 becomes 1 and gives X = 2, while
    // 0.25 gives Y = 0.5. The result replaces the old scale on that axis, so the starting Y of 3
    // is no factor; the other axes keep theirs.
    for (const Case c :
         {Case{"HORIZONTAL", 1.7f, Vec3(2, 3, 1)}, Case{"VERTICAL", 0.25f, Vec3(1, 0.5f, 1)}}) {
        MenuBench bench(0.1);
        engine::SceneObject* o = bench.build(
            std::string(R"({"scale": [1, 3, 1], "components": [{"type": "SpriteRenderer"},
                {"type": "clMenuGauge", "scaleFull": 2, "gaugeType": ")") +
            c.type + R"("}]})");
        ASSERT_NE(o, nullptr);
        o->getComponent<clMenuGauge>()->SetValue(c.value);
        EXPECT_EQ(o->transform().localScale(), c.scale) << c.type;
    }
}

} // namespace
