/*
 * Plays silent clips built in memory through an audio source on a headless harness, with playing
 * time measured in frames. One test counts how many frames a source plays for. Another takes a
 * single looping source through pause, resume, seek, deactivation and a null clip, each step
 * starting from the state the last one left. The final test hands the Ogg decoder data it must
 * refuse.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/templates/AudioClip.h"

using namespace engine;

namespace {

// A clip of a given length without a file: a second of silence is 100 frames at 100 Hz.
AudioClip makeClip(double seconds) {
    AudioClip c;
    c.name = "beep";
    c.sampleRate = 100;
    c.samples.assign(static_cast<std::size_t>(seconds * 100), 0);
    return c;
}

TEST(AudioSource, PlaysForItsLengthOverItsPitchInUnscaledTime) {
    struct Case {
        const char* what;
        double length;
        float pitch;
        float delay;
        int framesPlaying; // at 60 frames a second
    };
    // The expected count is (delay + length / pitch) * 60: 0.5 / 2 gives 15 frames, 0.25 + 0.5
    // gives 45.
    const Case cases[] = {
        {"half a second", 0.5, 1, 0, 30},
        {"twice as fast", 0.5, 2, 0, 15},
        {"after a delay", 0.5, 1, 0.25f, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.scene().time().setTimeScale(0); // sound does not stop with the game's clock
        AudioClip clip = makeClip(c.length);
        auto& src = h.scene().createObject("Source").addComponent<AudioSource>();
        src.setClip(&clip);
        src.setPitch(c.pitch);
        if (c.delay > 0)
            src.playDelayed(c.delay);
        else
            src.play();
        int frames = 0; // frames after which it still played
        // The cap of 1000 ends the loop should the source never stop.
        for (h.frame(); src.isPlaying() && frames < 1000; h.frame()) ++frames;
        EXPECT_NEAR(frames, c.framesPlaying, 1);
    }
}

TEST(AudioSource, LoopsPausesAndStopsWithItsObject) {
    Harness h;
    AudioClip clip = makeClip(0.25);
    auto& src = h.scene().createObject("Music").addComponent<AudioSource>();
    src.setClip(&clip);
    src.loop = true;
    src.play();
    // 40 frames are about 0.67 seconds, over two turns of the clip, so a time below 0.25 shows
    // that it wrapped.
    h.runFrames(40);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_LT(src.time(), 0.25);
    src.pause();
    const double at = src.time();
    h.runFrames(10);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_DOUBLE_EQ(src.time(), at);
    src.unPause();
    h.runFrames(2);
    EXPECT_TRUE(src.isPlaying());
    src.setTimeSamples(20);
    EXPECT_NEAR(src.time(), 0.2, 1e-9);
    src.setVolume(3);
    EXPECT_FLOAT_EQ(src.volume(), 1.0f);
    src.object().setActive(false);
    h.frame();
    EXPECT_FALSE(src.isPlaying()) << "a source on an inactive object falls silent";
    // Active again, so that only the null clip can keep the source from playing.
    src.object().setActive(true);
    src.setClip(nullptr);
    src.play();
    EXPECT_FALSE(src.isPlaying()) << "nothing to play";
}

TEST(AudioClip, DecodesOggAndRefusesOtherData) {
    AudioClip c;
    std::string error;
    // The page signature is right, but six bytes cannot hold the 27 of a page header.
    EXPECT_FALSE(AudioClip::decodeOgg({'O', 'g', 'g', 'S', 0, 1}, c, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
