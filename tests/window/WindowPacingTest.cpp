// Frame pacing against a clock the test moves by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/backend/sdl/FramePacer.h"
#include "engine/backend/sdl/RenderScaler.h"

namespace {

using namespace engine::sdl;

// Time moves only when a test adds to it or the pacer sleeps, so the results are exact and no test
// really waits.
class HandClock : public PaceClock {
public:
    double now() override { return t; }
    void sleepUntil(double seconds) override {
        ++sleeps;
        // A deadline already past must not turn the clock back.
        t = std::max(t, seconds);
    }
    double t = 10;
    int sleeps = 0;
};

class Pacing : public ::testing::Test {
protected:
    // Runs frames that each take `work` seconds (plus `swap` in the swap, as a vsync would);
    // answers the last dt.
    double run(int frames, double work, double swap = 0) {
        // The work is added after the tick, so it shows up in the next tick's answer; the last
        // frame's work is not part of the returned dt.
        double dt = 0;
        for (int i = 0; i < frames; ++i) {
            dt = pacer.tick();
            clock.t += work + swap;
        }
        return dt;
    }
    HandClock clock;
    // Has to stay below the clock, since members are built in order of declaration.
    FramePacer pacer{clock};
};

// Each frame works 5 ms and sleeps the other 11.7. Comparing with start + i / 60 catches small
// errors that would add up from frame to frame.
TEST_F(Pacing, WithoutVsyncSleepsToEachDeadline) {
    EXPECT_NEAR(pacer.tick(), 1.0 / 60, 1e-9) << "the first frame has no previous one";
    const double start = clock.t;
    for (int i = 1; i <= 10; ++i) {
        clock.t += 0.005;
        EXPECT_NEAR(pacer.tick(), 1.0 / 60, 1e-9);
        EXPECT_NEAR(clock.t, start + i / 60.0, 1e-9) << "frames drift off the cadence";
    }
}

TEST_F(Pacing, TargetRateChangesThePace) {
    const struct {
        int fps;
        double dt;
    } kCases[] = {{30, 1.0 / 30}, {120, 1.0 / 120}, {-1, 1.0 / 60}};
    for (const auto& c : kCases) {
        pacer.setRate(c.fps);
        // Lets the pace settle after the change, so only the second run is measured. The rate -1
        // falls back to 60.
        run(3, 0.001);
        EXPECT_NEAR(run(3, 0.001), c.dt, 1e-9) << c.fps;
    }
}

// Half a second is 30 missed deadlines. They are dropped: the next frame works 1 ms and still
// waits out its full 1/60.
TEST_F(Pacing, AStallIsOneClampedFrameWithNoRushToCatchUp) {
    run(5, 0.005);
    clock.t += 0.5;
    EXPECT_DOUBLE_EQ(pacer.tick(), FramePacer::kMaxDt);
    clock.t += 0.001;
    EXPECT_NEAR(pacer.tick(), 1.0 / 60, 1e-9) << "the frame after a stall should wait its turn";
}

TEST_F(Pacing, WorkingVsyncPacesAloneAndABrokenOneIsNoticed) {
    pacer.setVsync(true, 60);
    EXPECT_FALSE(pacer.pacing());
    // 4 ms of work and the rest in the swap make exactly 1/60, so the pacer has no reason to
    // sleep.
    EXPECT_NEAR(run(2 * FramePacer::kVsyncSampleFrames, 0.004, 1.0 / 60 - 0.004), 1.0 / 60, 1e-9);
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_TRUE(pacer.vsyncTrusted());

    // Claimed, but the swap returns at once: after one sample of frames we pace ourselves.
    pacer.setVsync(true, 60);
    run(FramePacer::kVsyncSampleFrames + 1, 0.001);
    EXPECT_FALSE(pacer.vsyncTrusted());
    EXPECT_TRUE(pacer.pacing());
    EXPECT_NEAR(run(3, 0.001), 1.0 / 60, 1e-9);
}

// Work and swap take 17.7 ms of the 33.3 that 30 frames a second allow; the pacer sleeps the rest.
TEST_F(Pacing, ARateBelowTheDisplayIsPacedEvenWithVsync) {
    pacer.setVsync(true, 60);
    pacer.setRate(30);
    EXPECT_TRUE(pacer.pacing());
    run(3, 0.001, 1.0 / 60);
    EXPECT_NEAR(run(3, 0.001, 1.0 / 60), 1.0 / 30, 1e-9);
}

} // namespace

// [SECTION] Render scale

TEST(RenderScale, StepsDownWhileSlowAndBackUpOnceTheSmallerPictureLeavesRoom) {
    // Each call of frames() feeds one full window, enough for one step of 0.125.
    const double budget = 1.0 / 60;
    RenderScaler scaler;
    auto frames = [&](double work) {
        for (int i = 0; i < RenderScaler::kWindow; ++i) scaler.frame(work, budget);
        return scaler.scale();
    };
    EXPECT_FLOAT_EQ(frames(budget), 1.0f) << "a frame on budget keeps the full picture";
    EXPECT_FLOAT_EQ(frames(2 * budget), 0.875f) << "one step per window of frames";
    EXPECT_FLOAT_EQ(frames(2 * budget), 0.75f);
    for (int i = 0; i < 10; ++i) frames(10 * budget);
    EXPECT_FLOAT_EQ(scaler.scale(), RenderScaler::kMinScale) << "never below the floor";
    // On budget at the floor: a step up would cost more than the budget allows, so it stays.
    EXPECT_FLOAT_EQ(frames(0.6 * budget), RenderScaler::kMinScale);
    EXPECT_FLOAT_EQ(frames(0.2 * budget), 0.625f) << "quick frames win the pixels back";
    // From 0.625 three steps reach 1.0; the remaining windows show that it stops there.
    for (int i = 0; i < 10; ++i) frames(0.1 * budget);
    EXPECT_FLOAT_EQ(scaler.scale(), 1.0f);

    RenderScaler fixed(0.75f, true);
    for (int i = 0; i < 100; ++i) fixed.frame(10 * budget, budget);
    EXPECT_FLOAT_EQ(fixed.scale(), 0.75f) << "a fixed scale ignores the frame times";
}
