// The desktop's house ads and the local leaderboard on the real executable, with scripted taps
// (pixels from the bottom left of the 768 x 1024 screen): four runs in a row, a watched video, a
// launch without ads, and each leaderboard entry proven by the replay of its recording.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/GameRun.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* cAT_PLAY = "384 512";  // the main menu's play area
constexpr const char* cAT_CLOSE = "384 216"; // a house ad's close (and the results' restart)
constexpr const char* cAT_OFFER = "384 352"; // the results' bonus offer

std::string tap(double aSeconds, const char* aWhere) {
    std::ostringstream s;
    s << aSeconds << " tap " << aWhere << "\n";
    return s.str();
}

// Four runs 20 s apart: Play, the traffic ends the run, a tap where an ad's close is, and one on
// the results' way back to the menu.
std::string fourRuns() {
    std::string s;
    for (int k = 0; k < 4; ++k) {
        s += tap(20 * k + 3, cAT_PLAY) + tap(20 * k + 17, cAT_CLOSE);
        if (k < 3) s += tap(20 * k + 19.5, cAT_CLOSE);
    }
    return s;
}

void writeVeteranProfile(const fs::path& aSave) {
    fs::create_directories(aSave);
    std::vector<unsigned char> b(92, 0);
    b[0] = 1;   // version
    b[21] = 40; // gems
    b[29] = 1;  // the first ball is owned
    b[86] = 1;  // the rate prompt is on
    std::ofstream(aSave / "profiles.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::int32_t gemsInFile(const fs::path& aSave) {
    std::ifstream f(aSave / "profiles.dat", std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    if (b.size() < 25) return -1;
    return static_cast<std::int32_t>(b[21] | b[22] << 8 | b[23] << 16 |
                                     static_cast<std::uint32_t>(b[24]) << 24);
}

int count(const std::string& aText, const std::string& aWhat) {
    int n = 0;
    for (auto at = aText.find(aWhat); at != std::string::npos; at = aText.find(aWhat, at + 1)) ++n;
    return n;
}

std::string screenClass(const Outcome& o) {
    const auto& s = o.state["clMenuManager"]["pSubMenu"];
    return s.is_object() ? s["class"].get<std::string>() : "";
}

// Runs `gyrolla --verify` on a recording; its printed line and exit code.
std::pair<std::string, int> verify(const fs::path& aProof) {
    const std::string command = std::string(GYROLLA_EXE) + " --verify " + aProof.string() + " 2>&1";
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    const int status = pclose(p);
    return {out, WEXITSTATUS(status)};
}

TEST(AdsScenario, TheDueGameOversShowTheHouseInterstitialAndItsCloseBringsTheResults) {
    GameRun game("ads-four-runs");
    writeVeteranProfile(game.save());
    // The first game over, before the close tap: the ad covers the game, no results under it.
    const Outcome covered = game.play(fourRuns(), 16 * 60);
    ASSERT_EQ(covered.state["log"]["errors"], 0) << covered.log;
    ASSERT_EQ(covered.state["clAdManager"]["covering"], true) << covered.log;
    EXPECT_NE(screenClass(covered), "clSubGameOver");

    writeVeteranProfile(game.save());
    const Outcome o = game.play(fourRuns(), 4700);
    ASSERT_EQ(o.state["log"]["errors"], 0) << o.log;
    // The first game over and the fourth (third after the close, more than 45 s later).
    EXPECT_EQ(count(o.log, "Showing interstitial ad."), 2) << o.log;
    EXPECT_EQ(count(o.log, "Interstitial ad full screen content closed."), 2);
    EXPECT_EQ(screenClass(o), "clSubGameOver");
    EXPECT_EQ(o.state["clAdManager"]["covering"], false);
    EXPECT_EQ(o.state["clAdManager"]["banner"], true);
    EXPECT_EQ(o.state["clAdManager"]["pCounter"]["pInterstitial"], 0);
}

TEST(AdsScenario, AWatchedVideoPaysExactlyOneHundredGemsIntoTheProfileFile) {
    GameRun game("ads-video");
    // The fourth run's results offer the video (the second game over a minute after start);
    // the offer is pressed, a tap in the countdown does nothing, COLLECT after it pays.
    const std::string script =
        fourRuns() + tap(79, cAT_OFFER) + tap(82, cAT_CLOSE) + tap(85.5, cAT_CLOSE);
    writeVeteranProfile(game.save());
    const Outcome counting = game.play(script, 4800);
    ASSERT_EQ(counting.state["log"]["errors"], 0) << counting.log;
    ASSERT_EQ(counting.state["clAdManager"]["covering"], true) << counting.log;
    EXPECT_GT(counting.state["clAdManager"]["countdown"].get<double>(), 3.0);
    const std::int32_t before = gemsInFile(game.save());

    writeVeteranProfile(game.save());
    const Outcome paid = game.play(script, 5200);
    ASSERT_EQ(paid.state["log"]["errors"], 0) << paid.log;
    EXPECT_EQ(gemsInFile(game.save()), before + 100);
    EXPECT_EQ(count(paid.log, "Rewarded ad granted a reward"), 1);
    EXPECT_EQ(paid.state["clAdManager"]["pRequest"]["pVideoReward"], false);
}

TEST(AdsScenario, WithNoAdsNoAdIsEverShown) {
    GameRun game("ads-off");
    writeVeteranProfile(game.save());
    const Outcome o = game.play(fourRuns(), 4700, "--no-ads");
    ASSERT_EQ(o.state["log"]["errors"], 0) << o.log;
    EXPECT_EQ(o.state["clAdManager"]["adsOn"], false);
    for (const char* line :
         {"Showing banner view.", "Showing interstitial ad.", "Loading rewarded ad."})
        EXPECT_EQ(count(o.log, line), 0) << line;
    EXPECT_EQ(count(o.log, "Reporting score "), 4) << "four runs, each straight to its results";
    EXPECT_EQ(o.state["clAdManager"]["pRequest"]["pVideoReward"], false) << "no video is offered";
}

TEST(LeaderboardScenario, EachEntrysRecordingReplaysToItsScoreAndEditsAreRefused) {
    GameRun game("board");
    writeVeteranProfile(game.save());
    const Outcome o = game.play(fourRuns(), 4700);
    ASSERT_EQ(o.state["log"]["errors"], 0) << o.log;
    const nlohmann::json board =
        nlohmann::json::parse(std::ifstream(game.save() / "leaderboard.dat"));
    ASSERT_EQ(board["runs"], 4);
    ASSERT_EQ(board["entries"].size(), 4u) << board;
    EXPECT_EQ(board["achievements"]["first_run"], 100.0);
    const fs::path replays = game.save() / "replays";
    for (const auto& e : board["entries"]) {
        const auto [line, code] = verify(replays / e["proof"].get<std::string>());
        EXPECT_EQ(code, 0) << line;
        EXPECT_NE(
            line.find("the replay makes " + std::to_string(e["score"].get<int>()) + " points"),
            std::string::npos)
            << line;
        EXPECT_TRUE(fs::exists(replays / (e["proof"].get<std::string>() + ".verified")));
    }

    // One byte of a recording changed.
    const fs::path proof = replays / board["entries"][0]["proof"].get<std::string>();
    std::ifstream original(proof, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(original)), {});
    original.close();
    std::string changed = bytes;
    changed[changed.size() / 2] ^= 0x01;
    std::ofstream(proof, std::ios::binary) << changed;
    auto [edited, editedCode] = verify(proof);
    EXPECT_EQ(editedCode, 1);
    EXPECT_EQ(edited.rfind("ERROR: verify: ", 0), 0u) << edited;
    EXPECT_NE(edited.find("changed after its run"), std::string::npos) << edited;
    std::ofstream(proof, std::ios::binary) << bytes;

    // An entry's score changed.
    nlohmann::json cheat = board;
    cheat["entries"][0]["score"] = board["entries"][0]["score"].get<int>() + 40;
    std::ofstream(game.save() / "leaderboard.dat") << cheat.dump();
    auto [claimed, claimedCode] = verify(proof);
    EXPECT_EQ(claimedCode, 1);
    EXPECT_NE(claimed.find("the entry says"), std::string::npos) << claimed;
    EXPECT_NE(claimed.find("refused"), std::string::npos) << claimed;
}

} // namespace
