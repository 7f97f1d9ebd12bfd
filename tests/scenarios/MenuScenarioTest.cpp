// A player's way through the menus, on the real executable with scripted touches (pixels from
// the bottom left of the 768 x 1024 screen) and no autoplay: the first start with its tutorial,
// the sound switch across a restart, and a pause.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/GameRun.h"

namespace {

// Where the screens put their buttons, and when they are there.
constexpr const char* cTAP_PLAY = "3.0 tap 384 512\n";    // the main menu's play area
constexpr const char* cTAP_GOT_IT = "7.0 tap 384 77\n";   // the tutorial's button, once shown
constexpr const char* cTAP_OPTIONS = "3.0 tap 634 112\n"; // bottom right of the main menu
constexpr const char* cTAP_SOUND = "4.5 tap 297 652\n";   // the options card's sound button
constexpr const char* cTAP_RESUME = "9.0 tap 384 482\n";  // the pause screen's big button

const nlohmann::json& menu(const Outcome& o) {
    return o.state["clMenuManager"];
}
std::string screenClass(const Outcome& o) {
    const auto& s = menu(o)["pSubMenu"];
    return s.is_object() ? s["class"].get<std::string>() : "";
}
std::string mode(const Outcome& o) {
    return o.state["clGameData"]["pGame"]["pMode"];
}

TEST(MenuScenario, OnTheFirstStartTapToPlayStartsTheTutorialRun) {
    GameRun game("first-start");
    const Outcome tutorial = game.play(cTAP_PLAY, 300);
    ASSERT_EQ(tutorial.state["log"]["errors"], 0) << tutorial.log;
    EXPECT_EQ(screenClass(tutorial), "clSubTutorial");
    EXPECT_EQ(mode(tutorial), "Tutorial");
    EXPECT_FALSE(tutorial.state["clProfileManager"]["pTutorial"].get<bool>())
        << "cleared on disk as soon as the tutorial starts";
}

TEST(MenuScenario, GotItEndsTheTutorialAndTheNextStartGoesStraightToPlay) {
    GameRun game("got-it");
    const Outcome done = game.play(std::string(cTAP_PLAY) + cTAP_GOT_IT, 600);
    ASSERT_EQ(done.state["log"]["errors"], 0) << done.log;
    EXPECT_EQ(menu(done)["pCurrentState"], "OFFLINE");
    EXPECT_EQ(menu(done)["previousSubMenuIndex"], 3) << "the tutorial screen was the last shown";
    EXPECT_EQ(mode(done), "Normal");
    EXPECT_EQ(done.state["clGameManager"]["pPrgCtrl"], "Play");

    const Outcome again = game.play(cTAP_PLAY, 360);
    ASSERT_EQ(again.state["log"]["errors"], 0) << again.log;
    EXPECT_EQ(menu(again)["pCurrentState"], "OFFLINE") << "no tutorial screen this time";
    EXPECT_EQ(mode(again), "Normal");
}

TEST(MenuScenario, SoundSwitchedOffInTheOptionsStaysOffAfterARestart) {
    GameRun game("sound");
    const Outcome off = game.play(std::string(cTAP_OPTIONS) + cTAP_SOUND, 360);
    ASSERT_EQ(off.state["log"]["errors"], 0) << off.log;
    ASSERT_EQ(screenClass(off), "clSubOptions");
    EXPECT_EQ(menu(off)["pSubMenu"]["state"]["sfxSprite"], "off");
    const auto& switches = off.state["clSoundManager"]["pCapabilities"];
    EXPECT_FALSE(switches["pSound"]["pCanPlay"].get<bool>());
    EXPECT_FALSE(switches["pMusic"]["pCanPlay"].get<bool>());

    const Outcome restarted = game.play("", 240);
    ASSERT_EQ(restarted.state["log"]["errors"], 0) << restarted.log;
    EXPECT_EQ(screenClass(restarted), "clSubMain");
    const auto& kept = restarted.state["clSoundManager"]["pCapabilities"];
    EXPECT_FALSE(kept["pSound"]["pCanPlay"].get<bool>()) << "read back from sound.dat";
    EXPECT_FALSE(kept["pMusic"]["pCanPlay"].get<bool>());
}

TEST(MenuScenario, EscapeOrLosingFocusPausesARunAndTheResumeButtonGoesOn) {
    for (const char* pause : {"8.0 key Escape\n", "8.0 pause\n"}) {
        SCOPED_TRACE(pause);
        GameRun game("pause");
        const std::string run = std::string(cTAP_PLAY) + cTAP_GOT_IT + pause;
        const Outcome paused = game.play(run, 500);
        ASSERT_EQ(paused.state["log"]["errors"], 0) << paused.log;
        EXPECT_TRUE(paused.state["clGameData"]["pPaused"].get<bool>());
        EXPECT_EQ(screenClass(paused), "clSubPause");

        GameRun again("resume");
        const Outcome resumed = again.play(run + cTAP_RESUME, 660);
        ASSERT_EQ(resumed.state["log"]["errors"], 0) << resumed.log;
        EXPECT_FALSE(resumed.state["clGameData"]["pPaused"].get<bool>());
        EXPECT_EQ(menu(resumed)["pCurrentState"], "OFFLINE");
        EXPECT_EQ(resumed.state["clGameManager"]["pPrgCtrl"], "Play");
    }
}

} // namespace
