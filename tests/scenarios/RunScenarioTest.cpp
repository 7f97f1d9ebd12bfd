// Whole runs of the real executable, headless and unattended: Play is pressed by --autoplay (and
// the tutorial's OK as soon as it shows), then the script decides what the finger does.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/GameRun.h"

namespace {

// Runs the game for `frames` with an input script, Play pressed by the autoplay.
Outcome play(const std::string& name, const std::string& script, int frames) {
    return GameRun(name).play(script, frames, "--autoplay");
}

// With no finger on the screen the first vehicle across the ball's path ends the run, at the
// same moment every time; holding the ball still through that moment lets it live on.
TEST(RunScenario, AnUntouchedBallIsHitByTrafficRepeatablyAndAHeldOneSurvives) {
    const Outcome a = play("idle", "# nobody touches the screen\n", 700);
    const Outcome b = play("idle-again", "", 700);
    ASSERT_EQ(a.state["log"]["errors"], 0) << a.log;
    EXPECT_TRUE(a.state["clGameData"]["pPlayer"]["pKilled"].get<bool>());
    const int scoreAtHit = a.state["clGameData"]["pProperties"]["pScore"];
    EXPECT_GT(scoreAtHit, 0) << "the ball circled and scored before the hit";
    EXPECT_EQ(a.state["clGameData"], b.state["clGameData"]) << "the same run to the bit";
    EXPECT_EQ(a.state["clPlayer"], b.state["clPlayer"]);

    // A finger down from the start and never lifted: once the tutorial's OK is taken the ball
    // stands still between the lanes, and the same traffic passes it by (the turrets need longer
    // to line up a shot at a ball that stays put).
    const Outcome held = play("held", "0.1 down 384 300\n", 700);
    ASSERT_EQ(held.state["log"]["errors"], 0) << held.log;
    EXPECT_FALSE(held.state["clGameData"]["pPlayer"]["pKilled"].get<bool>());
    EXPECT_EQ(held.state["clGameManager"]["pPrgCtrl"], "Play");
    EXPECT_GT(held.state["clGameData"]["pPlayer"]["pIdleTime"].get<float>(), 5.0f)
        << "held still all along";
}

} // namespace

namespace {

// A simulated run draws nothing, not even the GUI, and ends in the state a drawn run of the same
// input reaches: held under fire for a while, let go into the traffic, through the game over.
TEST(RunScenario, ASimulatedRunEndsInTheSameStateAsADrawnOne) {
    const std::string script = "0.1 down 384 300\n14 up 384 300\n";
    const int frames = 1200;
    const Outcome drawn = GameRun("drawn").play(script, frames, "--autoplay");
    const Outcome simulated = GameRun("simulated").play(script, frames, "--autoplay --simulate");
    ASSERT_EQ(drawn.state["log"]["errors"], 0) << drawn.log;
    ASSERT_NE(drawn.log.find("Reporting score"), std::string::npos)
        << "the stretch reaches the hit and the screens after it";
    nlohmann::json a = drawn.state, b = simulated.state;
    // The save folder's path is the one thing that differs by design.
    for (auto* j : {&a, &b})
        if (j->contains("clProfileManager")) (*j)["clProfileManager"].erase("pFilePath");
    EXPECT_EQ(a, b);
}

} // namespace

namespace {

std::size_t count(const std::string& aText, const std::string& aLine) {
    std::size_t n = 0;
    for (std::size_t at = aText.find(aLine); at != std::string::npos;
         at = aText.find(aLine, at + 1))
        ++n;
    return n;
}

// An unattended game (a demo, a benchmark) plays on run after run: the house interstitial closes
// itself after a look, and the results press restart, so it never stalls on either.
TEST(RunScenario, AnUnattendedGamePlaysRunAfterRunThroughTheAdsAndTheResults) {
    const Outcome run = GameRun("unattended").play("", 4000, "--autoplay");
    ASSERT_EQ(run.state["log"]["errors"], 0) << run.log;
    EXPECT_GE(count(run.log, "Reporting score"), 4u) << run.log;
    EXPECT_GE(count(run.log, "Interstitial ad full screen content closed."), 1u) << run.log;
}

} // namespace
