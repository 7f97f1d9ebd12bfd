// After a run, on the real executable with scripted touches (pixels from the bottom left of the
// 768 x 1024 screen): the first start's results and gift and the way back into a run; a mission
// completed over several runs, its banner and its payment; and careless players who never leave
// the game without a screen that answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/GameRun.h"

namespace {

// Where the results put their buttons, and the popups theirs.
constexpr const char* cAT_PLAY = "384 512";      // the main menu's play area
constexpr const char* cAT_GOT_IT = "384 77";     // the tutorial's button
constexpr const char* cAT_OFFER = "384 352";     // the results' bonus offer
constexpr const char* cAT_RESTART = "384 214";   // the results' way back to the menu
constexpr const char* cAT_EARNED_OK = "384 337"; // the earned-gems popup's OK
constexpr const char* cAT_COLLECT = "494 462";   // the mission widget's collect button
constexpr const char* cAT_REWARD_OK = "384 322"; // the mission reward popup's OK

std::string tap(double aSeconds, const char* aWhere) {
    std::ostringstream s;
    s << aSeconds << " tap " << aWhere << "\n";
    return s.str();
}

const nlohmann::json& screen(const Outcome& o) {
    return o.state["clMenuManager"]["pSubMenu"];
}
std::string screenClass(const Outcome& o) {
    return screen(o).is_object() ? screen(o)["class"].get<std::string>() : "";
}

// The gem balance as "profiles.dat" holds it: a little-endian int after the version, the
// tutorial flag, the language and the three scores.
std::int32_t gemsInFile(const std::filesystem::path& aSave) {
    std::ifstream f(aSave / "profiles.dat", std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    if (b.size() < 25) return -1;
    return static_cast<std::int32_t>(b[21] | b[22] << 8 | b[23] << 16 |
                                     static_cast<std::uint32_t>(b[24]) << 24);
}

// A returning player: tutorial done, 40 gems, the first ball.
void writeVeteranProfile(const std::filesystem::path& aSave) {
    std::filesystem::create_directories(aSave);
    std::vector<unsigned char> b(92, 0);
    b[0] = 1;   // version
    b[21] = 40; // gems
    b[29] = 1;  // the first ball is owned
    b[86] = 1;  // the rate prompt is on
    std::ofstream(aSave / "profiles.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(ResultsScenario, TheFirstStartEndsInResultsWithItsGiftAndLeadsIntoTheNextRun) {
    GameRun game("first-results");
    // The tutorial run, "Got it", and the normal run that follows, left to the traffic.
    const std::string run = tap(3, cAT_PLAY) + tap(7, cAT_GOT_IT);
    // Without ads: the interstitial that the first game over brings has tests of its own.
    const Outcome results = game.play(run, 1260, "--no-ads");
    ASSERT_EQ(results.state["log"]["errors"], 0) << results.log;
    ASSERT_EQ(screenClass(results), "clSubGameOver") << results.log;
    const nlohmann::json& shown = screen(results)["state"];
    EXPECT_EQ(shown["offers"]["gift"], true) << "a first launch offers the gift";
    const std::int32_t banked = results.state["clGameData"]["pProperties"]["pTokens"];
    EXPECT_GT(banked, 0);
    EXPECT_EQ(gemsInFile(game.save()), banked) << "banked before any button is pressed";
    EXPECT_EQ(shown["txtCurrency"], std::to_string(banked));

    // The gift, its popup closed, back to the menu and straight into a run from there.
    const std::string after = run + tap(22, cAT_OFFER) + tap(24, cAT_EARNED_OK) +
                              tap(26, cAT_RESTART) + tap(30, cAT_PLAY);
    // Each start is a new launch on the same files: the first launch's gift is owed once.
    std::filesystem::remove_all(game.save());
    const Outcome next = game.play(after, 1920, "--no-ads");
    ASSERT_EQ(next.state["log"]["errors"], 0) << next.log;
    EXPECT_EQ(gemsInFile(game.save()), banked + 100);
    EXPECT_EQ(next.state["clGameManager"]["pPrgCtrl"], "Play");
    EXPECT_EQ(next.state["clGameData"]["pGame"]["pMode"], "Normal");
    EXPECT_EQ(next.state["clMenuManager"]["pCurrentState"], "OFFLINE");
}

// The headless clock's start fixes the missions' order: at this start "play 5 times" comes
// first. The first run after start-up never counts, so the sixth run completes it.
constexpr const char* cSTART_PLAY_FIVE_FIRST = "--start-time 638700001060000000 --no-ads";

TEST(ResultsScenario, AMissionCompletedInARunShowsItsBannerAndCollectPaysTwentyFive) {
    GameRun game("mission");
    std::string runs;
    for (int k = 0; k < 6; ++k) {
        runs += tap(3 + 20 * k, cAT_PLAY);
        if (k < 5) runs += tap(20 + 20 * k, cAT_RESTART);
    }
    writeVeteranProfile(game.save());
    // Just after the sixth run's start: the mission is complete and its banner is up.
    const Outcome banner = game.play(runs, 6260, cSTART_PLAY_FIVE_FIRST);
    ASSERT_EQ(banner.state["log"]["errors"], 0) << banner.log;
    const nlohmann::json& missions = banner.state["clMissionSystem"];
    ASSERT_EQ(missions["missionsSortSequence"][0], 8) << "the start time no longer picks the order";
    EXPECT_EQ(missions["missionSlots"][8]["missionDone"], 1);
    EXPECT_EQ(missions["banner"]["shown"], true);
    EXPECT_EQ(missions["banner"]["currentSlotID"], 8);

    writeVeteranProfile(game.save());
    const Outcome results = game.play(runs, 7200, cSTART_PLAY_FIVE_FIRST);
    ASSERT_EQ(screenClass(results), "clSubGameOver") << results.log;
    EXPECT_EQ(screen(results)["state"]["mission"]["collectShown"], true);
    const std::int32_t before = gemsInFile(game.save());

    writeVeteranProfile(game.save());
    const Outcome paid = game.play(runs + tap(122, cAT_COLLECT) + tap(124.5, cAT_REWARD_OK), 7560,
                                   cSTART_PLAY_FIVE_FIRST);
    ASSERT_EQ(paid.state["log"]["errors"], 0) << paid.log;
    EXPECT_EQ(gemsInFile(game.save()), before + 25);
    EXPECT_TRUE(paid.state["clPopupManager"]["popupList"].empty()) << "OK closed the popup";
    const nlohmann::json& widget = screen(paid)["state"]["mission"];
    const std::int32_t next = paid.state["clMissionSystem"]["activeMissionSlotIndex"];
    EXPECT_EQ(next, paid.state["clMissionSystem"]["missionsSortSequence"][1]);
    EXPECT_EQ(widget["missionID"], next);
    EXPECT_EQ(widget["collectShown"], false);
    EXPECT_EQ(widget["txtPercentage"].get<std::string>().rfind("0/", 0), 0u) << widget;
}

// Taps, holds and pauses anywhere at random for two minutes, then hands off: by the end, a run
// is going on, or a screen has a button that answers.
TEST(ResultsScenario, ACarelessPlayerNeverLeavesTheGameWithoutAScreenThatAnswers) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> gap(0.1, 1.6), hold(0.02, 0.7);
        std::uniform_int_distribution<int> x(0, 767), y(0, 1023), kind(0, 19);
        std::ostringstream script;
        for (double t = 2.5; t < 120;) {
            const int px = x(random), py = y(random);
            switch (kind(random)) {
            case 0:
                script << t << " key Escape\n";
                break;
            case 1:
                script << t << " pause\n";
                break;
            default:
                script << t << " down " << px << " " << py << "\n";
                t += hold(random);
                script << t << " up " << px << " " << py << "\n";
            }
            t += gap(random);
        }
        GameRun game("careless");
        const Outcome o = game.play(script.str(), 128 * 60);
        ASSERT_EQ(o.state["log"]["errors"], 0) << o.log;
        const std::string flow = o.state["clGameManager"]["pPrgCtrl"];
        const bool inRun = o.state["clGameData"]["pGame"]["pRunning"].get<bool>();
        bool answers = false;
        for (const auto& area : o.state["clMenuTouchComponent"])
            answers = answers ||
                      (area["active"].get<bool>() && area["isInputEnabled"].get<bool>() &&
                       area["touchEventsEnabled"].get<bool>() && !area["screenRect"].is_null());
        EXPECT_TRUE(inRun || answers) << "flow " << flow << ", screen " << screenClass(o);
        EXPECT_EQ(o.state["clMenuManager"]["pCurrentState"] == "IDLE" ||
                      o.state["clMenuManager"]["pCurrentState"] == "OFFLINE",
                  true);
    }
}

} // namespace
