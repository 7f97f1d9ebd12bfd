/*
 * Checks the menu's spring and its wave timer against numbers worked out by hand. A test builds a
 * bench with a fixed frame time, runs a frame so that the clock holds that time, then steps the
 * object itself through Process or process. The two classes share no state here, but both take
 * their step from the frame clock and use 0.016 s while the bench is paused. Wave sequences go
 * through run, which collects output and result code, and expectSteps, which compares them with a
 * table.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/Harness.h"

#include <cmath>
#include <vector>

#include "MenuTestBench.h"
#include "menu/clInterpolator.h"
#include "menu/clSpring2D.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kEps = 1e-5f;

// A spring alone on an object; each step follows one frame so it reads that frame's clock.
struct SpringFixture {
    explicit SpringFixture(double aDt) : bench(aDt) {
        spring = &bench.h.scene().createObject("Pivot").addComponent<clSpring2D>();
    }
    void step() {
        bench.h.frame();
        spring->Process();
    }
    MenuBench bench;
    clSpring2D* spring = nullptr;
};

// Worked by hand with force 2, damping 0.8, target (1, 0), start (0, 0), dt 0.1:
//   force = 2 (1 - x), e = energy + 0.8 force, x += (force + e) dt, energy = 0.8 e.
TEST(Spring2D, FollowsTheHandWorkedStepsAndIsNearBeforeItRests) {
    SpringFixture f(0.1);
    f.spring->SetP0(Vec2(1, 0));
    struct Row {
        float x, energy;
        bool near;
    };
    // Second row: force 2 × 0.64 = 1.28, e = 1.28 + 1.024 = 2.304, x = 0.36 + 3.584 × 0.1 =
    // 0.7184, energy = 0.8 × 2.304 = 1.8432. In the last row x is 0.186 past the target and still
    // near, so nearness holds on both sides.
    const Row rows[] = {
        {0.36f, 1.28f, false},        // 0.36 = 3.6 × 0.1
        {0.7184f, 1.8432f, false},    // d = 0.2816
        {1.004096f, 1.835008f, true}, // within tolerance of the target, but still fast
        {1.18612224f, 1.46276352f, true},
    };
    for (const Row& row : rows) {
        f.step();
        EXPECT_NEAR(f.spring->p1.x, row.x, kEps);
        EXPECT_FLOAT_EQ(f.spring->p1.y, 0);
        EXPECT_NEAR(f.spring->energy.x, row.energy, kEps);
        EXPECT_EQ(f.spring->IsInsideNearRadius(), row.near);
        EXPECT_FALSE(f.spring->IsIdle());
    }
    float peak = f.spring->p1.x;
    // The 600 steps are a bound: a spring that does not settle fails the IsIdle check below
    // instead of hanging the test.
    for (int i = 0; i < 600 && !f.spring->IsIdle(); ++i) {
        f.step();
        peak = std::max(peak, f.spring->p1.x);
    }
    EXPECT_TRUE(f.spring->IsIdle());
    EXPECT_GT(peak, 1.1f); // the overshoot every menu panel shows
    EXPECT_EQ(f.spring->p1, Vec2(1, 0));
    EXPECT_EQ(f.spring->energy, Vec2(0, 0));
}

// A long frame is cut to 0.1 s; a paused frame counts as 0.016 s.
TEST(Spring2D, StepTimeIsCappedAndPausedFramesStepTheFixedTime) {
    struct Case {
        double dt;
        bool paused;
        float x; // after one step towards (1, 0)
    };
    // Without the cap a 0.5 s frame would move x by 3.6 × 0.5 = 1.8, far past the target. The
    // paused case gives 3.6 × 0.016 = 0.0576.
    const Case cases[] = {{0.1, false, 0.36f}, {0.5, false, 0.36f}, {0.1, true, 3.6f * 0.016f}};
    for (const Case& c : cases) {
        SpringFixture f(c.dt);
        f.bench.pause(c.paused);
        f.spring->SetP0(Vec2(1, 0));
        f.step();
        EXPECT_NEAR(f.spring->p1.x, c.x, kEps) << "dt " << c.dt << " paused " << c.paused;
    }
}

TEST(Spring2D, SnapComesToRestOnTheNextStepExactlyAtTheTarget) {
    SpringFixture f(0.1);
    f.spring->SetP0(Vec2(3, 0)); // moving, with energy
    f.step();
    f.spring->SetP0(Vec2(-2.5f, 4));
    // The first step leaves an energy of 0.8 × 4.8 = 3.84. With p1 on the target the force is
    // zero, but that energy would still carry p1 on by 0.384, so it must not survive the snap.
    f.spring->SetP1(Vec2(-2.5f, 4));
    EXPECT_FALSE(f.spring->IsIdle());
    f.step();
    EXPECT_TRUE(f.spring->IsIdle());
    EXPECT_EQ(f.spring->p1, Vec2(-2.5f, 4));
}

TEST(Spring2D, SetParamsAimsAtTheAnchorPlusRestDistanceAndKeepsEnergy) {
    SpringFixture f(0.1);
    f.spring->energy = Vec2(0.5f, 0);
    // The fourth argument acts as the damping and the fifth as the force factor: 1.0 × (2, 1) is
    // the force.
    f.spring->SetParams(Vec2(1, 1), Vec2(0, 0), Vec2(1, 0), 0.5f, 1.0f, 0.01f);
    EXPECT_EQ(f.spring->pTarget, Vec2(2, 1));
    f.step();
    // force (2, 1); e = (0.5, 0) + 0.5 force = (1.5, 0.5); p1 = (force + e) × 0.1.
    EXPECT_NEAR(f.spring->p1.x, 0.35f, kEps);
    EXPECT_NEAR(f.spring->p1.y, 0.15f, kEps);
}

// [SECTION] Interpolator

struct Step {
    float output;
    std::int32_t result;
};

// Runs the frame before process, so that the interpolator sees that frame's time, and reads the
// output after the call that set it.
std::vector<Step> run(MenuBench& aBench, clInterpolator& aI, int aSteps) {
    std::vector<Step> out;
    for (int i = 0; i < aSteps; ++i) {
        aBench.h.frame();
        const std::int32_t r = aI.process();
        out.push_back({aI.currentIntepolationValue, r});
    }
    return out;
}

void expectSteps(const std::vector<Step>& aActual, const std::vector<Step>& aExpected) {
    ASSERT_EQ(aActual.size(), aExpected.size());
    for (std::size_t i = 0; i < aExpected.size(); ++i) {
        EXPECT_NEAR(aActual[i].output, aExpected[i].output, kEps) << "step " << i;
        EXPECT_EQ(aActual[i].result, aExpected[i].result) << "step " << i;
    }
}

constexpr std::int32_t I = clInterpolator::INTERPOLATING;
constexpr std::int32_t D = clInterpolator::DIR_CHANGED;
constexpr std::int32_t C = clInterpolator::COMPLETED;

// A leg of 1 s takes four steps of 0.25 s. DIR_CHANGED and COMPLETED come together with the end
// values 1 and 0, and after COMPLETED the wave begins again without a call to start.
TEST(Interpolator, WavesUpAndBackReportingEachEndOnce) {
    MenuBench bench(0.25);
    clInterpolator i(1, 0, 0);
    expectSteps(run(bench, i, 10), {{0.25f, I},
                                    {0.5f, I},
                                    {0.75f, I},
                                    {1, D},
                                    {0.75f, I},
                                    {0.5f, I},
                                    {0.25f, I},
                                    {0, C},
                                    {0.25f, I},
                                    {0.5f, I}});
}

TEST(Interpolator, StartDelayHoldsAtZeroThenStartsTheLegInTheSameCall) {
    MenuBench bench(0.25);
    clInterpolator i(1, 0, 0.5f);
    // The delay of 0.5 s spans two steps, but the second one both ends it and moves the output by
    // 0.25, so a single call is spent at zero.
    expectSteps(run(bench, i, 3), {{0, I}, {0.25f, I}, {0.5f, I}});
}

TEST(Interpolator, WaveDelayHoldsAtTheEndBeforeRunningBack) {
    MenuBench bench(0.25);
    clInterpolator i(0.5f, 0.5f, 0);
    // The hold of 0.5 s shows as one extra 1 after DIR_CHANGED, because its second step already
    // runs the leg back to 0.5.
    expectSteps(run(bench, i, 5), {{0.5f, I}, {1, D}, {1, I}, {0.5f, I}, {0, C}});
}

TEST(Interpolator, PausedKeepsItsOutputAndResetStartsOver) {
    MenuBench bench(0.25);
    clInterpolator i(1, 0, 0);
    run(bench, i, 2);
    i.pause();
    expectSteps(run(bench, i, 3), {{0.5f, I}, {0.5f, I}, {0.5f, I}});
    i.start();
    i.reset();
    expectSteps(run(bench, i, 1), {{0.25f, I}});
}

TEST(Interpolator, StepsTheFixedTimeWhileTheTimeScaleIsZero) {
    MenuBench bench(0.25);
    bench.pause(true);
    clInterpolator i(1, 0, 0);
    expectSteps(run(bench, i, 2), {{0.016f, I}, {0.032f, I}});
}

// Inside this test C names the class and hides the COMPLETED constant above.
TEST(Interpolator, CurvesAndBlends) {
    using C = clInterpolator;
    struct Case {
        float (*curve)(float);
        float x, expected;
    };
    // clang-format off
    const Case cases[] = {
        {C::LinearToSquareInterpolation,         0,     0},
        {C::LinearToSquareInterpolation,         0.5f,  1},
        {C::LinearToSquareInterpolation,         1,     0},
        {C::LinearToSquareInvertedInterpolation, 0.5f,  0},
        {C::LinearToSquareInvertedInterpolation, 0,     1},
        {C::LinearToCosInterpolation,            0,     0},
        {C::LinearToCosInterpolation,            0.5f,  0.5f - 0.5f * std::cos(1.57f)},
        {C::LinearToCosInvertedInterpolation,    0,     1},
        {C::LinearToCosDoubleCycleInterpolation, 0.5f,  0.5f - 0.5f * std::cos(3.14f)},
        {C::LinearToCosDoubleCycleInterpolation, 0.25f, 0.5f},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_NEAR(c.curve(c.x), c.expected, 1e-3f) << c.x;
    // 3.14 rather than pi: the end of the curve lands just short of 1.
    const float end = C::LinearToCosInterpolation(1);
    EXPECT_LT(end, 1.0f);
    EXPECT_GT(end, 0.999995f);

    EXPECT_EQ(C::LerpEx(Vec3(0, 2, 4), Vec3(1, 4, 8), 2), Vec3(2, 6, 12)); // not clamped
    // Lerp2DEx blends x and y but sets z to 0, although the inputs hold 4 and 8.
    EXPECT_EQ(C::Lerp2DEx(Vec3(0, 2, 4), Vec3(1, 4, 8), 0.5f), Vec3(0.5f, 3, 0));
}

} // namespace

namespace {

TEST(InterpolatorZeroLength, ALegOfNoLengthEndsAtOnceEvenOnAFrameOfNoTime) {
    engine::Harness h; // a scene whose clock has not run yet: the step is zero
    clInterpolator i(0.0f, 0.0f, 0.0f);
    i.start();
    // Elapsed time and leg length are both zero, and 0 / 0 would give NaN. A leg without length
    // has to count as finished, with the output at its end value.
    EXPECT_EQ(i.process(), clInterpolator::DIR_CHANGED);
    EXPECT_FALSE(std::isnan(i.currentIntepolationValue));
    EXPECT_FLOAT_EQ(i.currentIntepolationValue, 1.0f);
}

} // namespace
