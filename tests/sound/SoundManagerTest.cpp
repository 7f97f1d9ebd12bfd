/*
 * Plays music and sounds through a real clSoundManager in a headless scene and checks its slots,
 * ids, volumes and the two switches kept in sound.dat. A test takes its manager from start(), or
 * from loaded(), which drives the loading to its end, then calls it and advances time frame by
 * frame. Slot 0 belongs to music and slots 1 to 16 to sounds. Ids keep counting up while slots are
 * reused, so the tests find a sound's slot through slotOf(). A pause holds slots, but fades and
 * volumes by distance still follow the game clock.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/clGameDefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/AudioClip.h"
#include "sound/SoundComponents.h"
#include "sound/clSoundManager.h"

namespace {

using enFade = clSoundManager::enFade;
using stSpatial = clSoundManager::stSpatial;
using State = engine::AudioSource::State;

constexpr std::int32_t cMOTOR = clGameDefs::cSOUND_MOTOR_CAR; // a loop: it plays until stopped
constexpr std::int32_t cMONEY = clGameDefs::cSOUND_MONEY;

// The manager from its template, as the loader makes it, in a scene with an empty save folder.
class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() : h(options()) {}

    // Static because the constructor calls it while the harness, and with it the fixture, is still
    // being built.
    static engine::HarnessOptions options() {
        engine::HarnessOptions o;
        o.registerComponents = registerSoundComponents;
        return o;
    }

    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
    }

    // Returns a manager that has loaded nothing yet. It throws where a test would use ASSERT,
    // because gtest's ASSERT macros need a function that returns void. The scene owns the object,
    // so the reference ends with the scene's next clear().
    clSoundManager& start() {
        engine::Ref<engine::SceneObject> object =
            h.runtime().templates().instantiate(h.scene(), "Managers/SoundManager");
        if (!object) throw std::runtime_error("no SoundManager template");
        return *object->getComponent<clSoundManager>();
    }
    clSoundManager& loaded() {
        clSoundManager& m = start();
        // Each call does one loading step and answers true once loading is complete, so the loop
        // needs no body.
        while (!m.mLoadAudio()) {
        }
        return m;
    }
    // A new launch: the old manager goes, the new one reads what the old one left.
    clSoundManager& reloaded() {
        // References to the earlier manager and its sources must not be used after this.
        h.scene().clear();
        return loaded();
    }

    static engine::AudioSource& source(const clSoundManager& m, std::size_t slot) {
        return *m.mGetAudio()[slot].pSource;
    }
    // The slot that holds a sound id, -1 when none does.
    static int slotOf(const clSoundManager& m, std::int32_t id) {
        // The search starts at 1 to leave out the music slot. The clip is checked too because
        // unused slots carry the id -1: looking up the -1 of a refused play would otherwise find
        // the first of them.
        const auto& audio = m.mGetAudio();
        for (std::size_t i = 1; i < audio.size(); ++i)
            if (audio[i].pID == id && audio[i].pSource->clip()) return static_cast<int>(i);
        return -1;
    }
    static int playingSounds(const clSoundManager& m) {
        int n = 0;
        for (std::size_t i = 1; i < m.mGetAudio().size(); ++i)
            n += source(m, i).isPlaying() ? 1 : 0;
        return n;
    }

    std::filesystem::path dataFile() const { return h.saveFolder() / "sound.dat"; }
    // A failed ASSERT in here leaves only this helper; the calling test is marked as failed but
    // runs on.
    void writeData(const std::vector<std::uint8_t>& bytes) {
        std::string error;
        ASSERT_TRUE(engine::Platform::writeFile(dataFile(), bytes, error)) << error;
    }
    // The result of the read is not passed on, so a test that must know whether the file exists
    // asks fileExists instead.
    std::vector<std::uint8_t> readData() const {
        std::vector<std::uint8_t> bytes;
        std::string error;
        engine::Platform::readFile(dataFile(), bytes, error);
        return bytes;
    }
    static engine::LogCapture& logs() { return engine::LogCapture::instance(); }

    engine::Harness h;
};

// [SECTION] Loading and "sound.dat"

TEST_F(SoundManagerTest, LoadsMusicThenSoundsThenItsFileOneStepACall) {
    // Uses start() and not loaded(), so that the lists and the file can be checked between the
    // single steps.
    clSoundManager& m = start();
    EXPECT_EQ(m.mGetAudio().size(), 17u) << "music plus sixteen sound slots";
    for (const auto& slot : m.mGetAudio()) EXPECT_EQ(slot.pID, -1);
    EXPECT_EQ(m.mGetFilePath(), (h.saveFolder() / "sound.dat").string());

    EXPECT_FALSE(m.mLoadAudio());
    ASSERT_EQ(m.mGetMusicList().size(), 2u);
    EXPECT_EQ(m.mGetMusicList()[clGameDefs::cMUSIC_DEFAULT]->name, clGameDefs::cMUSIC_NAME_DEFAULT);
    EXPECT_EQ(m.mGetMusicList()[clGameDefs::cMUSIC_GAME]->name, clGameDefs::cMUSIC_NAME_GAME);
    EXPECT_TRUE(m.mGetSoundList().empty());

    EXPECT_FALSE(m.mLoadAudio());
    ASSERT_EQ(m.mGetSoundList().size(), 15u);
    EXPECT_EQ(m.mGetSoundList()[clGameDefs::cSOUND_CLICK_TAP]->name, "00_ClickTap");
    EXPECT_EQ(m.mGetSoundList()[clGameDefs::cSOUND_HAND_TOUCH]->name, "11_HandTouch");
    EXPECT_EQ(m.mGetSoundList()[clGameDefs::cSOUND_MOTOR_BIKE]->name, "14_MotorBike");
    // The first two steps leave the disk alone; the third one creates the file.
    EXPECT_FALSE(engine::Platform::fileExists(dataFile()));

    EXPECT_TRUE(m.mLoadAudio());
    // The music switch is the first byte and the sound switch the second.
    EXPECT_EQ(readData(), (std::vector<std::uint8_t>{1, 1})) << "created with both switches on";
    EXPECT_TRUE(m.mLoadAudio());
    EXPECT_EQ(m.mGetLoadStep(), clSoundManager::cLOAD_AUDIO_STEP_COUNT) << "later calls do nothing";
    EXPECT_EQ(logs().errors(), 0u);
}

TEST_F(SoundManagerTest, ReadsTheSwitchesThatTheFileHolds) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool music, sound, error;
    };
    // The bytes are taken in order and a missing one leaves its switch at the default, which is
    // on. So {0} turns music off before the error and leaves sound on, and an empty file leaves
    // both on.
    const Case cases[] = {
        {"both off", {0, 0}, false, false, false},
        {"music off", {0, 1}, false, true, false},
        {"sound off", {1, 0}, true, false, false},
        {"one byte: the music switch, then the error", {0}, false, true, true},
        {"empty", {}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset the error of one case would be counted again in the next.
        logs().reset();
        writeData(c.bytes);
        clSoundManager& m = reloaded();
        EXPECT_EQ(m.mGetMusicCapabilities(), c.music);
        EXPECT_EQ(m.mGetSoundCapabilities(), c.sound);
        EXPECT_EQ(logs().count("clSoundManager::mLoadData -> Exception: "), c.error ? 1u : 0u);
        EXPECT_EQ(readData(), c.bytes) << "loading never rewrites the file";
    }
}

TEST_F(SoundManagerTest, SavedSwitchesComeBackAtTheNextLaunch) {
    clSoundManager& m = loaded();
    m.mSetMusicCapabilities(true); // toggles music off and saves
    EXPECT_EQ(readData(), (std::vector<std::uint8_t>{0, 1}));
    m.mSetSoundCapabilities(false, false); // sets without saving
    EXPECT_EQ(readData(), (std::vector<std::uint8_t>{0, 1}));
    // The third argument asks for the save. It writes both switches, so the sound switch changed
    // without saving above reaches the file here as well.
    m.mSetCapabilities(false, false, true);
    EXPECT_EQ(readData(), (std::vector<std::uint8_t>{0, 0}));

    clSoundManager& again = reloaded();
    EXPECT_FALSE(again.mGetMusicCapabilities());
    EXPECT_FALSE(again.mGetSoundCapabilities());
    // The one-argument form turns the switch over: sound was off, so it comes on and {0, 1} is
    // saved.
    again.mSetSoundCapabilities(true);
    EXPECT_EQ(readData(), (std::vector<std::uint8_t>{0, 1}));
}

TEST_F(SoundManagerTest, FileFailuresAreLoggedAndAnsweredFalse) {
    clSoundManager& m = loaded();
    std::filesystem::remove(dataFile());
    EXPECT_FALSE(m.mLoadData()) << "missing";
    EXPECT_EQ(logs().count("clSoundManager::mLoadData -> Exception: "), 1u);
    std::filesystem::create_directory(dataFile()); // neither readable nor replaceable as a file
    // This load fails and logs as well, so from here on only the save's own message is counted.
    EXPECT_FALSE(m.mLoadData());
    EXPECT_FALSE(m.mSaveData());
    EXPECT_EQ(logs().count("clSoundManager::mSaveData -> Exception: "), 1u);
    EXPECT_TRUE(m.mGetMusicCapabilities() && m.mGetSoundCapabilities()) << "defaults kept";
}

// [SECTION] Playing sounds

TEST_F(SoundManagerTest, SoundIdsGrowByOneAndRefusedPlaysTakeNone) {
    clSoundManager& m = loaded();
    // Ids start at 1, and plays by index and by name draw from the same counter.
    EXPECT_EQ(m.mPlaySound(cMONEY), 1);
    EXPECT_EQ(m.mPlaySound("11_HandTouch"), 2);

    struct Refusal {
        const char* what;
        std::int32_t (*play)(clSoundManager&);
    };
    // The list holds fifteen sounds, 0 to 14, so 15 is the first index past its end.
    const Refusal refusals[] = {
        {"negative index", [](clSoundManager& s) { return s.mPlaySound(-1); }},
        {"index past the list", [](clSoundManager& s) { return s.mPlaySound(15); }},
        {"unknown name", [](clSoundManager& s) { return s.mPlaySound("99_Nothing"); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.play(m), -1);
        // mGetSoundID gives the last id handed out, so it stays at 2 through the refusals.
        EXPECT_EQ(m.mGetSoundID(), 2);
    }
    std::int32_t out = 0;
    m.mPlaySound(cMOTOR, true, out);
    EXPECT_EQ(out, 3) << "the out forms hand over the same id";
    m.mStopSound();
    EXPECT_EQ(m.mPlaySound(cMONEY), 4) << "ids are not reused after the slots are cleared";
}

TEST_F(SoundManagerTest, SwitchedOffKindRefusesNewPlaysAndLetsPlayingOnesGoOn) {
    clSoundManager& m = loaded();
    // Both kinds must be playing before the switches go off, since the switches act on new plays
    // only.
    m.mPlayMusic(0, true, 0, 1);
    const std::int32_t motor = m.mPlaySound(cMOTOR, true);
    m.mSetCapabilities(false, false, false);

    EXPECT_EQ(m.mPlaySound(cMONEY), -1);
    EXPECT_EQ(m.mPlaySoundPercent(cMONEY, 0, 50), -1);
    EXPECT_EQ(m.mGetSoundID(), motor) << "a refused play takes no id";
    // Slot 1 holds the motor, so the check for untouched slots begins at 2.
    for (std::size_t i = 2; i < m.mGetAudio().size(); ++i)
        EXPECT_EQ(source(m, i).clip(), nullptr) << "slot " << i << " was touched";
    m.mPlayMusic(1, true, 0, 1);
    EXPECT_EQ(source(m, 0).clip()->name, "00_Default") << "music is refused as well";
    // A slot still holds the motor's clip, but with sounds switched off the length is answered as
    // 0.
    EXPECT_EQ(m.mGetSoundLength(cMOTOR), 0.0f);

    h.runFrames(30);
    EXPECT_TRUE(m.mIsMusicPlaying());
    EXPECT_TRUE(m.mIsSoundPlaying(cMOTOR, motor));
}

TEST_F(SoundManagerTest, AllSlotsBusyIsLoggedAndRefused) {
    clSoundManager& m = loaded();
    // Looping sounds do not end by themselves, so the slots stay taken. Id n lands in slot n,
    // which is why stopping id 7 below frees slot 7.
    for (int i = 0; i < 16; ++i) ASSERT_EQ(m.mPlaySound(cMOTOR, true), i + 1);
    EXPECT_EQ(m.mPlaySound(cMONEY), -1);
    EXPECT_EQ(logs().count("SoundManager: Need More AudioSource!!!"), 1u);
    EXPECT_EQ(m.mGetSoundID(), 16);
    EXPECT_FALSE(source(m, 0).isPlaying()) << "the music slot is never lent to a sound";

    // The next sound gets id 17 but slot 7: the id goes on counting while the slot is reused.
    m.mStopSound(cMOTOR, 7);
    EXPECT_EQ(slotOf(m, m.mPlaySound(cMONEY)), 7) << "the freed slot is taken again";
}

TEST_F(SoundManagerTest, ShortFormsFillInTheirDefaults) {
    clSoundManager& m = loaded();
    m.mSetSoundVolume(0.8f);
    struct Case {
        const char* what;
        std::int32_t (*play)(clSoundManager&);
        bool loop;
        float volume, pitch;
    };
    // With the sound volume at 0.8, 50 percent gives 0.4, 250 counts as 100 and gives 0.8, and -5
    // gives 0. The fade form takes its 0.3 as it stands and does not scale it by 0.8.
    const Case cases[] = {
        {"index", [](clSoundManager& s) { return s.mPlaySound(cMOTOR); }, false, 0.8f, 1},
        {"loop", [](clSoundManager& s) { return s.mPlaySound(cMOTOR, true); }, true, 0.8f, 1},
        {"loop, pitch", [](clSoundManager& s) { return s.mPlaySound(cMOTOR, true, 1.5f); }, true,
         0.8f, 1.5f},
        {"percent of the sound volume",
         [](clSoundManager& s) { return s.mPlaySoundPercent(cMOTOR, 0, 50); }, false, 0.4f, 1},
        {"percent above 100 is capped",
         [](clSoundManager& s) { return s.mPlaySoundPercent(cMOTOR, 0, 250); }, false, 0.8f, 1},
        {"percent at or below 0 is silent",
         [](clSoundManager& s) { return s.mPlaySoundPercent(cMOTOR, 0, -5); }, false, 0, 1},
        {"fade form: its own volume",
         [](clSoundManager& s) { return s.mPlaySound(cMOTOR, true, 0.3f, enFade::Null, 0, 0); },
         true, 0.3f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int slot = slotOf(m, c.play(m));
        // Has to be an ASSERT: a refused play gives -1, which the cast below would turn into a
        // huge index.
        ASSERT_GT(slot, 0);
        const engine::AudioSource& s = source(m, static_cast<std::size_t>(slot));
        EXPECT_EQ(s.loop, c.loop);
        EXPECT_FLOAT_EQ(s.volume(), c.volume);
        EXPECT_FLOAT_EQ(s.pitch(), c.pitch);
        EXPECT_TRUE(s.isPlaying());
        // Empties the slots so that the next case does not meet this one's sound.
        m.mStopSound();
    }
}

TEST_F(SoundManagerTest, DelayedSoundStartsLaterAndIgnoresTheFade) {
    clSoundManager& m = loaded();
    // The third argument is the delay in seconds. The two plays differ in it alone, so any
    // difference in the outcome comes from the delay.
    const int delayed = slotOf(
        m, m.mPlaySound(cMOTOR, true, 0.25f, 1.0f, 1, stSpatial(), enFade::Out, 0.02f, 0.1f));
    const int now =
        slotOf(m, m.mPlaySound(cMOTOR, true, 0, 1.0f, 1, stSpatial(), enFade::Out, 0.02f, 0.1f));
    EXPECT_EQ(source(m, delayed).state(), State::Delayed);
    // 30 frames are half a second. The delay of 0.25 s is over after about 15 frames, which leaves
    // time for several fade steps if there were a fade; the sound without a delay needs 20 frames
    // for its ten steps of 0.1.
    h.runFrames(30);
    EXPECT_EQ(source(m, delayed).state(), State::Playing);
    EXPECT_FLOAT_EQ(source(m, delayed).volume(), 1.0f);
    EXPECT_EQ(source(m, now).clip(), nullptr) << "the same play without a delay fades out";
}

TEST_F(SoundManagerTest, StopAndQueryByNameIndexAndId) {
    clSoundManager& m = loaded();
    // The four sounds take ids 1 to 4 in slots 1 to 4, three of them with the same clip, so clip
    // and id can be told apart.
    const std::int32_t a = m.mPlaySound(cMOTOR, true);
    const std::int32_t b = m.mPlaySound(cMOTOR, true);
    const std::int32_t c = m.mPlaySound(cMOTOR, true);
    const std::int32_t money = m.mPlaySound(cMONEY, true);

    m.mStopSound("12_MotorCar", -1);
    EXPECT_EQ(slotOf(m, a), -1) << "a negative id stops the first slot holding the clip";
    EXPECT_EQ(m.mGetAudio()[1].pID, -1);
    EXPECT_TRUE(m.mIsSoundPlaying(cMOTOR, b));
    EXPECT_TRUE(m.mIsSoundPlaying(cMOTOR, c));

    m.mStopSound("whatever the name", c);
    EXPECT_EQ(slotOf(m, c), -1) << "with an id the name is not compared";
    EXPECT_TRUE(m.mIsSoundPlaying(cMOTOR, b));
    // A query is stricter than a stop: mStopSound goes by the id alone, while mIsSoundPlaying
    // wants the id and the clip in one slot.
    EXPECT_FALSE(m.mIsSoundPlaying(cMOTOR, money)) << "id and clip must both match";
    EXPECT_TRUE(m.mIsSoundPlaying(cMONEY, money));

    // Only the sound with id b still holds this clip, so stopping the first match leaves no motor
    // playing.
    m.mStopSound(cMOTOR);
    EXPECT_FALSE(m.mIsSoundPlaying(cMOTOR));
    m.mStopSound(99, money); // an index out of range is harmless
    EXPECT_FALSE(m.mIsSoundPlaying(cMONEY));
    EXPECT_FALSE(m.mIsSoundPlaying(99));
    EXPECT_EQ(playingSounds(m), 0);
}

TEST_F(SoundManagerTest, FirstSlotHoldingTheClipAnswersForIt) {
    clSoundManager& m = loaded();
    const std::int32_t tap = m.mPlaySound(clGameDefs::cSOUND_CLICK_TAP);
    const float length = m.mGetSoundLength(clGameDefs::cSOUND_CLICK_TAP);
    EXPECT_GT(length, 0.0f);
    EXPECT_FLOAT_EQ(length, static_cast<float>(m.mGetSoundList()[0]->length()));
    // The clip is loaded, but the length is looked up through the slots and not in the sound list.
    EXPECT_EQ(m.mGetSoundLength(cMONEY), 0.0f) << "no slot holds it";
    // The tap does not loop, so its slot becomes free without a stop.
    ASSERT_TRUE(h.runUntil([&] { return !source(m, 1).isPlaying(); }));
    const std::int32_t second = m.mPlaySound(clGameDefs::cSOUND_CLICK_TAP);
    EXPECT_EQ(slotOf(m, second), 1) << "a finished slot is free again";
    EXPECT_NE(second, tap);
    EXPECT_TRUE(m.mIsSoundPlaying(clGameDefs::cSOUND_CLICK_TAP));
}

TEST_F(SoundManagerTest, SoundVolumeByIndexOnlyBelowTheSoundVolume) {
    clSoundManager& m = loaded();
    m.mSetSoundVolume(0.6f);
    const int motor = slotOf(m, m.mPlaySound(cMOTOR, true));
    const int money = slotOf(m, m.mPlaySound(cMONEY, true));
    // 0.9 lies above the general 0.6, so the call changes nothing and is not cut down to 0.6.
    m.mSetSoundVolume(cMOTOR, 0.9f);
    EXPECT_FLOAT_EQ(source(m, motor).volume(), 0.6f) << "above the sound volume: refused";
    m.mSetSoundVolume(cMOTOR, 0.2f);
    EXPECT_FLOAT_EQ(source(m, motor).volume(), 0.2f);
    EXPECT_FLOAT_EQ(source(m, money).volume(), 0.6f);
    // The form without an index also reaches sounds that already play, and it replaces the motor's
    // own 0.2.
    m.mSetSoundVolume(1.0f);
    EXPECT_FLOAT_EQ(source(m, motor).volume(), 1.0f);
    EXPECT_FLOAT_EQ(source(m, 0).volume(), 1.0f) << "the music slot is not a sound slot";
}

// [SECTION] Music

TEST_F(SoundManagerTest, MusicPlaysInSlotZeroFromTheRequestedSample) {
    clSoundManager& m = loaded();
    EXPECT_EQ(m.mGetMusicVolume(), 0.0f) << "no clip yet";
    const int rate = m.mGetMusicList()[1]->sampleRate;
    // The third argument counts samples, not seconds: half the sample rate starts the clip at 0.5
    // s.
    m.mPlayMusic("01_Game", true, rate / 2);
    EXPECT_TRUE(m.mIsMusicPlaying("01_Game"));
    EXPECT_FALSE(m.mIsMusicPlaying("00_Default"));
    EXPECT_NEAR(m.mGetMusicPlayingTime(), 0.5f, 1e-3);
    EXPECT_TRUE(source(m, 0).loop);

    m.mPlayMusic(0, false, 0, 0.4f);
    EXPECT_TRUE(m.mIsMusicPlaying("00_Default"));
    EXPECT_FLOAT_EQ(m.mGetMusicVolume(), 0.4f);
    EXPECT_NEAR(m.mGetMusicPlayingTime(), 0.0f, 1e-6);
    m.mSetPitchMusic(1.2f);
    EXPECT_FLOAT_EQ(source(m, 0).pitch(), 1.2f);
    // The list has the indices 0 and 1, so 2 is refused and the current music plays on.
    m.mPlayMusic(2, true, 0, 1); // no such music
    EXPECT_TRUE(m.mIsMusicPlaying("00_Default"));

    m.mStopMusic("01_Game");
    EXPECT_TRUE(m.mIsMusicPlaying()) << "another clip's name stops nothing";
    m.mStopMusic("00_Default");
    EXPECT_FALSE(m.mIsMusicPlaying());
    // A stop also takes the clip out of the slot, and without a clip the playing time reads 0.
    EXPECT_EQ(source(m, 0).clip(), nullptr);
    EXPECT_EQ(m.mGetMusicPlayingTime(), 0.0f);
}

// [SECTION] Pause, reset and messages

TEST_F(SoundManagerTest, PauseHoldsWhatPlaysAndResumePlaysExactlyThat) {
    clSoundManager& m = loaded();
    m.mPlayMusic(0, true, 0, 1);
    const std::int32_t motor = m.mPlaySound(cMOTOR, true);
    const int tap = slotOf(m, m.mPlaySound(clGameDefs::cSOUND_CLICK_TAP));
    // The tap has to end before the pause, because the test needs a slot that has a clip but is
    // not playing.
    ASSERT_TRUE(h.runUntil([&] { return !source(m, tap).isPlaying(); }));

    ASSERT_TRUE(h.scene().sendMessage("SoundManager", "UMSG_PAUSE_SOUND"));
    EXPECT_TRUE(m.mIsPaused());
    EXPECT_FALSE(m.mIsMusicPlaying());
    EXPECT_FALSE(m.mIsSoundPlaying(cMOTOR, motor));
    EXPECT_TRUE(m.mGetAudio()[0].pPaused && m.mGetAudio()[1].pPaused);
    EXPECT_FALSE(m.mGetAudio()[tap].pPaused) << "a finished sound is not held";
    h.scene().sendMessage("SoundManager", "UMSG_RESUME_SOUND");
    EXPECT_TRUE(m.mIsMusicPlaying());
    EXPECT_TRUE(m.mIsSoundPlaying(cMOTOR, motor));
    EXPECT_FALSE(source(m, tap).isPlaying()) << "and is not started again";

    // Started while paused: silent, and its slot stays reserved until the resume.
    m.mPause(true);
    // A play during the pause still gets an id and a slot; only the playing waits.
    const std::int32_t held = m.mPlaySound(cMONEY, true);
    const int heldSlot = slotOf(m, held);
    ASSERT_GT(heldSlot, 0);
    EXPECT_TRUE(m.mGetAudio()[heldSlot].pPaused);
    h.runFrames(20);
    EXPECT_FALSE(m.mIsSoundPlaying(cMONEY, held));
    // This second money sound is a new play during the pause, so it waits in a slot of its own.
    EXPECT_NE(slotOf(m, m.mPlaySound(cMONEY)), heldSlot) << "a held slot is not lent out";
    m.mPlayMusic(1, true, 0, 1);
    EXPECT_FALSE(m.mIsMusicPlaying()) << "music started while paused waits as well";

    h.scene().sendMessage("SoundManager", "UMSG_RESUME_SOUND");
    EXPECT_FALSE(m.mIsPaused());
    EXPECT_TRUE(m.mIsMusicPlaying("01_Game"));
    EXPECT_TRUE(m.mIsSoundPlaying(cMONEY, held));
    // The motor from before the pause and the two money sounds started during it.
    EXPECT_EQ(playingSounds(m), 3);
    for (const auto& slot : m.mGetAudio()) EXPECT_FALSE(slot.pPaused);

    h.scene().sendMessage("SoundManager", "UMSG_SOMETHING_ELSE");
    EXPECT_FALSE(m.mIsPaused());
}

TEST_F(SoundManagerTest, DelayedSoundStartedWhilePausedKeepsItsDelay) {
    clSoundManager& m = loaded();
    m.mPause(true);
    const int slot = slotOf(m, m.mPlaySoundDelayed(cMOTOR, 0.25f));
    // Twice the length of the 0.25 s delay. If the delay ran down during the pause, the sound
    // would not be Delayed after the resume.
    h.runFrames(30);
    m.mPause(false);
    EXPECT_EQ(source(m, slot).state(), State::Delayed);
    // 0.25 s are 15 frames at 60 a second; one more makes sure the start has happened.
    h.runFrames(16);
    EXPECT_EQ(source(m, slot).state(), State::Playing);
}

TEST_F(SoundManagerTest, ResetClearsTheKindsAskedFor) {
    clSoundManager& m = loaded();
    m.mPlayMusic(0, true, 0, 1);
    m.mPlaySound(cMOTOR, true);
    m.mPause(true);
    // The first argument stands for music and the second for sounds.
    m.mReset(false, true);
    EXPECT_EQ(source(m, 1).clip(), nullptr);
    // A reset leaves the id 0, while a stop leaves -1. The held mark must go too, or the empty
    // slot would stay reserved.
    EXPECT_EQ(m.mGetAudio()[1].pID, 0);
    EXPECT_FALSE(m.mGetAudio()[1].pPaused);
    EXPECT_EQ(source(m, 0).clip()->name, "00_Default") << "music untouched";
    m.mReset(true, false);
    EXPECT_EQ(source(m, 0).clip(), nullptr);
}

// [SECTION] Loudness by distance

TEST_F(SoundManagerTest, VolumeByDistanceFallsFromTheCentreToEachSidesDistance) {
    clSoundManager& m = loaded();
    m.mSetSoundVolume(0.8f);
    const engine::Vec3 c = clSoundManager::cAUDIO_CENTER_POSITION;
    const std::array<float, 4> d{10, 20, 40, 80}; // +x, -z, -x, +z
    struct Case {
        const char* what;
        engine::Vec3 offset;
        int lane;
        float volume;
    };
    // The volume is 0.8 * (1 - offset / distance): 20 towards -x with a distance of 40 gives 0.4.
    // Lanes 0 and 2 measure along x, 1 and 3 along z. The side the object is on picks the
    // distance, not the lane: at +10 on lane 2 the +x distance of 10 counts and gives 0, where the
    // 40 of -x would give 0.6.
    const Case cases[] = {
        {"centre, along x", {0, 0, 0}, 0, 0.8f},
        {"centre, along z", {0, 0, 0}, 3, 0.8f},
        {"half way to +x", {5, 0, 0}, 0, 0.4f},
        {"half way to -x", {-20, 0, 0}, 2, 0.4f},
        {"half way to -z", {0, 0, -10}, 1, 0.4f},
        {"half way to +z", {0, 0, 40}, 3, 0.4f},
        {"exactly at +x's distance", {10, 0, 0}, 2, 0},
        {"beyond -z's distance", {0, 0, -25}, 1, 0},
        {"a lane along x ignores z", {0, 0, 70}, 0, 0.8f},
        {"no such lane", {0, 0, 0}, 4, 0},
        {"negative lane", {0, 0, 0}, -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_NEAR(m.mGetSoundVolumeByDistance(c + k.offset, k.lane, d), k.volume, 1e-5);
    }
    // With a distance of 0 the formula would divide by zero, so the answer must be silence even at
    // the centre.
    EXPECT_EQ(m.mGetSoundVolumeByDistance(c, 0, {0, 0, 0, 0}), 0.0f) << "no distance: silent";
}

TEST_F(SoundManagerTest, LoopingSpatialSoundFollowsItsObjectUntilItsSlotIsReused) {
    clSoundManager& m = loaded();
    engine::SceneObject& car = h.scene().createObject("Car");
    const engine::Vec3 c = clSoundManager::cAUDIO_CENTER_POSITION;
    car.transform().setPosition(c + engine::Vec3(5, 0, 0));
    const stSpatial spatial(true, 0, &car, {10, 10, 10, 10});
    std::int32_t id = -1;
    m.mPlaySound(cMOTOR, true, 1.0f, spatial, id);
    const int slot = slotOf(m, id);
    EXPECT_FLOAT_EQ(source(m, slot).volume(), 0.5f) << "set at once from the distance";

    // At 10 the volume is 0 and at -4 it is 0.6 again: silence through distance does not end the
    // sound, unlike a finished fade out.
    const float path[] = {2, 8, 0, 10, -4};
    for (float x : path) {
        car.transform().setPosition(c + engine::Vec3(x, 0, 0));
        h.frame();
        EXPECT_NEAR(source(m, slot).volume(), 1.0f - std::abs(x) / 10.0f, 1e-5) << "x " << x;
    }
    // Paused from the phone side the game clock runs on, and the held sound keeps up.
    m.mPause(true);
    car.transform().setPosition(c + engine::Vec3(3, 0, 0));
    h.frame();
    m.mPause(false);
    // Read before another frame runs, so the 0.7 must have been set during the pause.
    EXPECT_NEAR(source(m, slot).volume(), 0.7f, 1e-5);
    car.transform().setPosition(c + engine::Vec3(1, 0, 0));
    h.frame();
    EXPECT_NEAR(source(m, slot).volume(), 0.9f, 1e-5) << "and goes on after the resume";

    m.mStopSound(cMOTOR, id);
    const std::int32_t plain = m.mPlaySound(cMOTOR, true);
    // The test only means something if the new sound sits in the very slot the old refresh was
    // writing to.
    ASSERT_EQ(slotOf(m, plain), slot);
    car.transform().setPosition(c + engine::Vec3(9, 0, 0));
    // A refresh still running would pull the volume to 0.1, since the car is 9 of 10 away.
    h.runFrames(5);
    EXPECT_FLOAT_EQ(source(m, slot).volume(), 1.0f) << "the old refresh ended with its sound";
}

TEST_F(SoundManagerTest, OneShotSpatialSoundIsRefreshedOnce) {
    clSoundManager& m = loaded();
    engine::SceneObject& car = h.scene().createObject("Car");
    const engine::Vec3 c = clSoundManager::cAUDIO_CENTER_POSITION;
    car.transform().setPosition(c);
    const int slot = slotOf(m, m.mPlaySound(cMOTOR, stSpatial(true, 1, &car, {10, 10, 10, 10})));
    // The car moves before the first frame, so 0.5 shows that the one refresh happens in a frame
    // and not only at the play.
    car.transform().setPosition(c + engine::Vec3(0, 0, -5));
    h.frame();
    EXPECT_NEAR(source(m, slot).volume(), 0.5f, 1e-5);
    car.transform().setPosition(c + engine::Vec3(0, 0, -8));
    // A further refresh would give 0.2 at this distance.
    h.runFrames(3);
    EXPECT_NEAR(source(m, slot).volume(), 0.5f, 1e-5);
}

// [SECTION] Fades

TEST_F(SoundManagerTest, FadesStepEveryFrequencyInGameTime) {
    // At 60 frames a second a step every 0.02 s falls due every second frame.
    clSoundManager& m = loaded();
    m.mPlayMusic(0, true, 0, 1);
    m.mSetFadeOut(0, 0.02f, 0.1f);
    const int in = slotOf(m, m.mPlaySound(cMOTOR, true, 0.0f, enFade::In, 0.02f, 0.1f));
    // Time left over after a step is not carried on: 18 frames last 0.3 s, enough for fifteen
    // steps of 0.02 s, but nine are taken.
    for (int step = 1; step <= 9; ++step) {
        h.runFrames(2);
        SCOPED_TRACE(step);
        EXPECT_NEAR(source(m, 0).volume(), 1.0f - 0.1f * step, 1e-5);
        EXPECT_NEAR(source(m, in).volume(), 0.1f * step, 1e-5);
        ASSERT_TRUE(m.mIsMusicPlaying());
    }
    h.runFrames(2);
    EXPECT_EQ(source(m, 0).clip(), nullptr) << "silent after ten steps: stopped and cleared";
    EXPECT_FALSE(source(m, 0).isPlaying());
    // A fade in ends at full volume and leaves the sound playing, while the fade out above gives
    // up its slot.
    EXPECT_FLOAT_EQ(source(m, in).volume(), 1.0f);
    EXPECT_TRUE(source(m, in).isPlaying());

    // The game's pause stops the clock, and the fades with it.
    m.mSetFadeOut(cMOTOR, 0.02f, 0.1f);
    // With a time scale of 0 frames still run but game time stands still, so no step falls due.
    h.scene().time().setTimeScale(0);
    h.runFrames(20);
    EXPECT_FLOAT_EQ(source(m, in).volume(), 1.0f);
    h.scene().time().setTimeScale(1);
    h.runFrames(2);
    EXPECT_NEAR(source(m, in).volume(), 0.9f, 1e-5);
}

TEST_F(SoundManagerTest, FadeEndsWithTheClipItBeganOn) {
    clSoundManager& m = loaded();
    m.mPlayMusic(0, true, 0, 1);
    m.mSetFadeOut(0, 0.02f, 0.1f);
    // Two steps, down to 0.8, so the fade is still under way when the music is stopped.
    h.runFrames(4);
    m.mStopMusic();
    m.mPlayMusic(1, true, 0, 1);
    // The remaining eight steps would take 16 frames, so an old fade that lived on would have
    // emptied the slot by now.
    h.runFrames(30);
    EXPECT_TRUE(m.mIsMusicPlaying("01_Game")) << "the old fade must not silence the new music";
    EXPECT_FLOAT_EQ(m.mGetMusicVolume(), 1.0f);
}

TEST_F(SoundManagerTest, FadedOutSoundDoesNotKeepItsSlotReservedByAPause) {
    clSoundManager& m = loaded();
    m.mPlaySound(cMOTOR, true);
    m.mSetFadeOut(cMOTOR, 0.02f, 0.1f);
    m.mPause(true); // the phone's pause leaves the game clock running
    // Ten steps need 20 frames, so the fade finishes while the sound is still held.
    h.runFrames(30);
    EXPECT_EQ(source(m, 1).clip(), nullptr);
    m.mPause(false);
    // The next sound gets slot 1 only if the held mark was dropped along with the clip.
    EXPECT_EQ(slotOf(m, m.mPlaySound(cMONEY)), 1);
}

// [SECTION] State summary

TEST_F(SoundManagerTest, StateSummaryShowsTheSwitchesAndTheSlotsInUse) {
    clSoundManager& m = loaded();
    m.mPlayMusic(0, true, 0, 1);
    m.mPlaySound(cMOTOR, true);
    const nlohmann::json j = engine::StateSummary::instance().build(h.scene());
    const nlohmann::json& s = j.at("clSoundManager");
    EXPECT_EQ(s.at("pCapabilities").at("pMusic").at("pCanPlay"), true);
    EXPECT_EQ(s.at("pSoundID"), 1);
    EXPECT_EQ(s.at("pLoadStep"), 3);
    EXPECT_EQ(s.at("music").at("clip"), "00_Default");
    // Music has its own entry and empty slots are left out, so one sound makes a list of one.
    ASSERT_EQ(s.at("sounds").size(), 1u);
    EXPECT_EQ(s.at("sounds")[0].at("clip"), "12_MotorCar");
    // This index is the slot's number, not the sound's place in the sound list.
    EXPECT_EQ(s.at("sounds")[0].at("index"), 1);
    // The manager's section has to leave the summary together with the manager.
    h.scene().clear();
    EXPECT_FALSE(engine::StateSummary::instance().build(h.scene()).contains("clSoundManager"));
}

} // namespace
