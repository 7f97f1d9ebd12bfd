// The options card: the sound switch and what it saves, the tutorial once more, the notice, back.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "ScreenFixture.h"
#include "core/clGameData.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"
#include "services/clSettings.h"

namespace {

// Works the options card through its buttons in a running game and checks each effect where it
// lands: the switches in memory, the bytes in the save folder, the sprite on the button and the
// state of the game. The tests begin on the main menu, and open() taps through to the card, so a
// test that opens it again has to go back first. The notice's line breaking is also called
// directly with texts of its own, on the card's own text mesh, so that the real font and size
// count.
class Options : public ScreenGame {
protected:
    clSubOptions* open() {
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void. The caller checks the returned pointer.
        EXPECT_TRUE(tap("Options"));
        return settled<clSubOptions>();
    }
    std::vector<unsigned char> saved(const char* aFile) const {
        std::ifstream in(h->saveFolder() / aFile, std::ios::binary);
        // Stream buffer iterators take the bytes as they are, without skipping whitespace. A file
        // that is missing gives an empty vector, so a comparison with expected bytes fails.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string shownSprite(const clSubOptions& aOptions) {
        // The sprite is recognised by its address: entry 0 is the picture for sound on, entry 1
        // for sound off, and "?" means the button shows neither.
        const engine::Texture* t = aOptions.btnSfx->sprite;
        return t == aOptions.soundFxSprites[0]   ? "on"
               : t == aOptions.soundFxSprites[1] ? "off"
                                                 : "?";
    }
};

// The two switches flip independently, so switches that differed keep differing; each flip is
// saved to "sound.dat" (music byte, then sound byte) and heard at once.
TEST_F(Options, TheSoundButtonFlipsBothSwitchesAndSavesThem) {
    struct stCase {
        const char* pName;
        bool pMusic, pSound;
    };
    const stCase cases[] = {
        {"both on", true, true},
        {"sound on, music off", false, true},
        {"sound off, music on", true, false},
        {"both off", false, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.pName);
        sound().mSetCapabilities(c.pMusic, c.pSound, true);
        // Silence first, so that music heard after the tap was started after this line and is not
        // left over from the row before.
        sound().mStopMusic();
        clSubOptions* options = open();
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(shownSprite(*options), c.pSound ? "on" : "off");

        ASSERT_TRUE(tap("Sound"));
        EXPECT_EQ(sound().mGetMusicCapabilities(), !c.pMusic);
        EXPECT_EQ(sound().mGetSoundCapabilities(), !c.pSound);
        // The bytes hold the flipped values: from music off and sound on, the file must read 1, 0.
        EXPECT_EQ(saved("sound.dat"),
                  (std::vector<unsigned char>{static_cast<unsigned char>(!c.pMusic),
                                              static_cast<unsigned char>(!c.pSound)}));
        EXPECT_EQ(shownSprite(*options), !c.pSound ? "on" : "off");
        EXPECT_EQ(sound().mIsMusicPlaying(), !c.pMusic) << "menu music starts or stops";
        EXPECT_EQ(sound().mIsSoundPlaying(clGameDefs::cSOUND_CLICK_TAP), !c.pSound)
            << "the click confirms sound on; sound off silences everything";

        // The next row's open() needs the Options button of the main menu, so each row ends there.
        ASSERT_TRUE(tap("Back"));
        ASSERT_NE(settled<clSubMain>(), nullptr);
    }
    EXPECT_EQ(errors(), 0u) << lastError();
}

// Pressed after the tutorial was played: the options leave, and the run that starts at once is
// the tutorial (whose start clears the flag on disk again, so quitting does not repeat it).
TEST_F(Options, TheTutorialButtonLeavesAndStartsATutorialRun) {
    // A fresh profile has the tutorial flag set and would start the tutorial anyway. With it
    // cleared, only the button can be the cause of the tutorial run below.
    profile().mSetTutorial(false);
    profile().mSaveData();
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(tap("Tutorial"));
    EXPECT_EQ(gm->mMainMenuCtrl(), enMenuCtrl::FadeOut);
    EXPECT_TRUE(gm->mIsTutorial());
    // The request is accepted at once, but the card still has to leave; the menu is offline before
    // the run gets to Play.
    ASSERT_TRUE(
        h->runUntil([this] { return menu->CurrentState() == clMenuManager::STATE::OFFLINE; }, 10));
    ASSERT_TRUE(h->runUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }, 120));
    EXPECT_EQ(clGameData::pGame.pMode, clGameData::enGameMode::Tutorial);
    EXPECT_NE(settled<clSubTutorial>(), nullptr);
    EXPECT_FALSE(profile().mGetTutorial());
    // at() throws when the file is shorter than five bytes, so a truncated save fails the test and
    // is not read past its end.
    EXPECT_EQ(saved("profiles.dat").at(4), 0) << "the saved tutorial flag";
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(Options, BackReturnsToTheMainMenu) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(tap("Back"));
    EXPECT_NE(settled<clSubMain>(), nullptr);
    // The menu records the screen it came from, which shows that the main menu was reached from
    // the options.
    EXPECT_EQ(menu->previousSubMenuIndex, clMenuManager::SUB_IDX_OPTIONS);
}

TEST_F(Options, TheCardShowsTheRightsNoticeOnLinesThatFitIt) {
    clSubOptions* options = open();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->txtLocTitle->text(), "OPTIONS");
    EXPECT_EQ(options->pCheatCount, 0);
    engine::TextMesh& notice = *options->txtCopyright;
    EXPECT_EQ(notice.text(), "Gyrolla 1.0.0\n\u00a9 2026 The Gyrolla Team")
        << "broken at its separator, not between words";
    EXPECT_LE(notice.bounds().x, clSubOptions::cNOTICE_MAX_WIDTH);

    struct stCase {
        const char* pNotice;
        const char* pShown;
    };
    const stCase cases[] = {
        {"Gyrolla 1.0.0", "Gyrolla 1.0.0"},
        {"A \u00b7 B", "A \u00b7 B"},
        {"Gyrolla 1.0.0 \u00b7 \u00a9 2026 The Gyrolla Team \u00b7 All rights reserved",
         "Gyrolla 1.0.0\n\u00a9 2026 The Gyrolla Team\nAll rights reserved"},
        {"", ""},
    };
    for (const stCase& c : cases) {
        clSubOptions::mShowWrapped(notice, c.pNotice, clSubOptions::cNOTICE_MAX_WIDTH);
        EXPECT_EQ(notice.text(), c.pShown) << c.pNotice;
    }
    // One part too wide on its own wraps between its words, every line within the width.
    const std::string longPart = "This notice keeps going far past the width of the card it is on";
    clSubOptions::mShowWrapped(notice, longPart, clSubOptions::cNOTICE_MAX_WIDTH);
    EXPECT_NE(notice.text().find('\n'), std::string::npos);
    std::string joined = notice.text();
    // Turning each newline back into a space must give the original text, which shows that breaks
    // fall only between words and that nothing is lost or added.
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, longPart);
    // A separate mesh measures one line at a time. It takes the notice's font and size, since
    // widths in another style could not be held against the limit.
    engine::TextMesh& probe = h->scene().createObject("Probe").addComponent<engine::TextMesh>();
    std::size_t from = 0;
    while (from <= notice.text().size()) {
        // find gives npos on the last line, and min turns that into the text's length. For
        // "ab\ncd" the passes cover 0 to 2 and 3 to 5; then from becomes 6, past the size of 5,
        // and the loop ends.
        const std::size_t to = std::min(notice.text().find('\n', from), notice.text().size());
        const std::string line = notice.text().substr(from, to - from);
        probe.setFont(notice.font());
        probe.setSize(notice.style().size);
        probe.setText(line);
        EXPECT_LE(probe.bounds().x, clSubOptions::cNOTICE_MAX_WIDTH) << line;
        from = to + 1;
    }
}

} // namespace
