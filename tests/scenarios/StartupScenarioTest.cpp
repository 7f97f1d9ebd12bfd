// Runs the real executable headless on an empty save folder, as a player's first start would,
// and checks what it leaves behind and what it logs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/templates/Texture.h"

namespace {

// Runs a command through the shell and returns all it printed, with a last line such as "[exit 2]"
// for the tests to search. The redirection folds stderr into the same text, so logged errors are
// found wherever they were written. If the pipe can't be opened the result is empty, and a test
// looking for "[exit 0]" fails.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    // The pipe is read to its end first, so the child can't block on a full pipe. pclose then
    // waits for it to finish, so the files it wrote can be examined once run returns.
    const int status = pclose(p);
    out += "\n[exit " + std::to_string(WEXITSTATUS(status)) + "]";
    return out;
}

TEST(StartupScenario, FirstStartWritesTheProfileAndSoundSwitchesAndReachesTheHandOver) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("gyrolla-scenario-" + std::to_string(::getpid()));
    // The process id keeps parallel test runs apart, but ids are reused, so leftovers under the
    // same name are cleared first. A failed ASSERT returns from the test at once and skips the
    // removal at its end, leaving the files to look at.
    std::filesystem::remove_all(dir);
    const auto save = dir / "save";
    const auto state = dir / "state.json";
    // Only the parent folder is made here; the save folder is left to the game, as on a real first
    // start.
    std::filesystem::create_directories(dir);
    const std::string out = run(std::string(GYROLLA_EXE) + " --headless --frames 90 --save-dir " +
                                save.string() + " --state " + state.string());
    ASSERT_NE(out.find("[exit 0]"), std::string::npos) << out;
    EXPECT_EQ(std::filesystem::file_size(save / "profiles.dat"), 92u);
    EXPECT_EQ(std::filesystem::file_size(save / "sound.dat"), 2u);
    EXPECT_NE(out.find("Country:  Europe: False Language: "), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR: "), std::string::npos) << out;

    nlohmann::json j = nlohmann::json::parse(std::ifstream(state));
    EXPECT_EQ(j["frame"], 90);
    EXPECT_EQ(j["log"]["errors"], 0);
    EXPECT_EQ(j["clGameData"]["pGame"]["pMode"], "Null");
    // Nothing presses Play in these 90 frames, so the flag a fresh profile starts with is still
    // set.
    EXPECT_EQ(j["clProfileManager"]["pTutorial"], true);
    EXPECT_EQ(j["clSoundManager"].is_object(), true);
    EXPECT_EQ(j["clLoader"]["handedOver"], true);
    EXPECT_EQ(j["clGameManager"]["pPrgCtrl"], "MainMenu")
        << "the loader handed over to the game manager";

    // A second start finds the files and keeps them.
    const std::string again =
        run(std::string(GYROLLA_EXE) + " --headless --frames 20 --save-dir " + save.string());
    EXPECT_NE(again.find("[exit 0]"), std::string::npos) << again;
    EXPECT_EQ(std::filesystem::file_size(save / "profiles.dat"), 92u);
    std::filesystem::remove_all(dir);
}

// Plays the bot twice with seed 3, each time on a save folder of its own, so the second game can't
// start from what the first one saved. The final states must then match in full, apart from the
// folder's path.
TEST(StartupScenario, TheSoakBotPlaysWithoutErrorsAndTheSameSeedPlaysTheSameGame) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gyrolla-scenario-monkey-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::vector<nlohmann::json> states;
    for (int i = 0; i < 2; ++i) {
        const auto state = dir / ("state" + std::to_string(i) + ".json");
        const std::string out =
            // Its shares of pictures land beside the saves, not in the user's own folder.
            run("XDG_PICTURES_DIR=" + (dir / "pictures").string() + " " + GYROLLA_EXE +
                " --headless --monkey 3 --frames 7200 --save-dir " +
                (dir / ("save" + std::to_string(i))).string() + " --state " + state.string());
        ASSERT_NE(out.find("[exit 0]"), std::string::npos) << out;
        EXPECT_EQ(out.find("ERROR: "), std::string::npos) << out;
        states.push_back(nlohmann::json::parse(std::ifstream(state)));
        states.back()["clProfileManager"].erase("pFilePath"); // the one thing that differs
    }
    EXPECT_EQ(states[0]["frame"], 7200);
    // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two complete
    // states.
    EXPECT_TRUE(states[0] == states[1]) << "the same seed plays the same game";
    // A fresh profile has the tutorial to show; Play clears the flag at once.
    EXPECT_EQ(states[0]["clProfileManager"]["pTutorial"], false) << "it pressed Play";
    // Asking for the bot and an input script together must end with status 2 instead of playing.
    const std::string both = run(std::string(GYROLLA_EXE) + " --headless --monkey 5 --input x");
    EXPECT_NE(both.find("[exit 2]"), std::string::npos) << both;
    std::filesystem::remove_all(dir);
}

TEST(StartupScenario, AnInputScriptWithBytesThatAreNotUtf8StillGivesAState) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gyrolla-scenario-utf8-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto script = dir / "taps.txt";
    const auto state = dir / "state.json";
    // The bytes FF and FE never occur in valid UTF-8, and the JSON library by default throws when
    // it writes out such a string. The space after \xFE also ends the escape, which would
    // otherwise take in any hex digit that followed.
    std::ofstream(script) << "0.5 tap 100 100\n1.0 \xFF\xFE 3 4\n";
    const std::string out =
        run(std::string(GYROLLA_EXE) + " --headless --frames 90 --save-dir " +
            (dir / "save").string() + " --input " + script.string() + " --state " + state.string());
    ASSERT_NE(out.find("[exit 0]"), std::string::npos) << out;
    // parse throws on a missing or broken file, so getting past this line already shows that a
    // whole state was written.
    const nlohmann::json j = nlohmann::json::parse(std::ifstream(state));
    EXPECT_EQ(j["frame"], 90);
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// Records a scripted run, replays the recording on a fresh save folder, and compares the two final
// states.
TEST(ReplayScenario, AReplayOfARecordedRunReachesTheSameStateSummary) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("gyrolla-replay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "taps.txt")
        << "# hold, drag, let go, then a key\n0.5 down 300 400\n0.6 move 320 420\n1.2 up 320 420\n"
           "1.5 tap 100 100\n1.6 key Space\n";
    const std::string exe = GYROLLA_EXE;
    const std::string first =
        run(exe + " --headless --frames 150 --save-dir " + (dir / "a").string() + " --input " +
            (dir / "taps.txt").string() + " --record " + (dir / "run.txt").string() + " --state " +
            (dir / "first.json").string());
    ASSERT_NE(first.find("[exit 0]"), std::string::npos) << first;
    // The replay runs in another save folder and at another frame time: the recording decides.
    const std::string second =
        run(exe + " --headless --dt 0.05 --save-dir " + (dir / "b").string() + " --replay " +
            (dir / "run.txt").string() + " --state " + (dir / "second.json").string());
    ASSERT_NE(second.find("[exit 0]"), std::string::npos) << second;
    nlohmann::json a = nlohmann::json::parse(std::ifstream(dir / "first.json"));
    nlohmann::json b = nlohmann::json::parse(std::ifstream(dir / "second.json"));
    // The save folder's path is the one thing that differs by design.
    for (auto* j : {&a, &b})
        if (j->contains("clProfileManager")) (*j)["clProfileManager"].erase("pFilePath");
    EXPECT_EQ(a, b);
    // The replay was given no frame count, so with the states equal this also shows that it
    // stopped after the recording's 150 frames.
    EXPECT_EQ(a["frame"], 150);
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// A headless screenshot is drawn for real off screen, or refused with an error; never a flat
// made-up picture.
TEST(StartupScenario, AHeadlessScreenshotIsARealPictureOrAnError) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gyrolla-headless-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto shot = dir / "menu.png";
    const std::string out =
        run(std::string(GYROLLA_EXE) + " --headless --frames 240 --size 240x320 --save-dir " +
            (dir / "save").string() + " --screenshot " + shot.string());
    // Either outcome passes, depending on whether the machine can draw off screen, but a missing
    // picture must come with both a logged error and a failing exit status.
    if (!std::filesystem::exists(shot)) {
        EXPECT_NE(out.find("ERROR: "), std::string::npos) << out;
        EXPECT_EQ(out.find("[exit 0]"), std::string::npos) << "a refusal is a failure: " << out;
    } else {
        EXPECT_NE(out.find("[exit 0]"), std::string::npos) << out;
        engine::Texture picture;
        std::vector<std::uint8_t> bytes;
        std::string error;
        // These two are ASSERTs because each later step needs the result of the one before: bytes
        // to decode, then a picture to measure.
        ASSERT_TRUE(engine::Platform::readFile(shot, bytes, error)) << error;
        ASSERT_TRUE(engine::Texture::decode(bytes, picture, error)) << error;
        EXPECT_EQ(picture.width(), 240);
        EXPECT_EQ(picture.height(), 320);
        // The main menu over the play field: many colours, not one fill.
        std::set<std::uint32_t> colours;
        // Every fifth pixel both ways is enough: 64 rows of 48 make 3072 samples of a 240 x 320
        // picture.
        for (int y = 0; y < picture.height(); y += 5)
            for (int x = 0; x < picture.width(); x += 5) {
                const engine::Color c = picture.pixel(x, y);
                // Each channel, taken as 0 to 1, is cut to five bits and packed into one number,
                // so nearly equal shades count as one colour. A mid grey of 0.5 gives 15 per
                // channel, and 15 << 10 | 15 << 5 | 15 is 15855.
                colours.insert(static_cast<std::uint32_t>(c.r * 31) << 10 |
                               static_cast<std::uint32_t>(c.g * 31) << 5 |
                               static_cast<std::uint32_t>(c.b * 31));
            }
        // A flat fill would leave a single entry in the set; at least 21 are needed to pass.
        EXPECT_GT(colours.size(), 20u)
            << "a headless screenshot of " << colours.size() << " colours";
    }
    std::filesystem::remove_all(dir);
}

} // namespace
