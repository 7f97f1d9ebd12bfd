// The sound device following the engine's sources, on OpenAL's null output (ALSOFT_DRIVERS=null).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/AlAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/templates/AudioClip.h"

namespace {

using namespace engine;
using sdl::AlAudioDevice;

AudioClip tone(int channels, double seconds) {
    AudioClip clip;
    clip.name = "tone";
    clip.channels = channels;
    clip.sampleRate = 22050;
    const auto frames = static_cast<std::size_t>(seconds * clip.sampleRate);
    clip.samples.resize(frames * channels);
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] =
            static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i / channels) * 0.05));
    return clip;
}

class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!device.open()) GTEST_SKIP() << "no sound output, not even the null one";
        source.setClip(&clip);
    }
    AlAudioDevice::VoiceState voice() {
        AlAudioDevice::VoiceState v;
        EXPECT_TRUE(device.inspect(source, v));
        return v;
    }
    void update(bool muted = false) { device.update(sources, muted); }

    AlAudioDevice device;
    AudioClip clip = tone(2, 2.0);
    AudioSource source;
    std::vector<AudioSource*> sources{&source};
};

TEST_F(SoundDevice, VoiceFollowsPlayPauseSeekAndStop) {
    update();
    EXPECT_EQ(source.voice, -1) << "a source that never played needs no voice";

    source.play();
    update();
    AlAudioDevice::VoiceState v = voice();
    EXPECT_TRUE(v.playing);
    EXPECT_LT(v.offset, 0.1);

    source.pause();
    update();
    EXPECT_TRUE(voice().paused);

    source.setTime(1.25); // seeks while paused: the restart picks it up
    source.unPause();
    update();
    v = voice();
    EXPECT_TRUE(v.playing);
    EXPECT_NEAR(v.offset, 1.25, 0.1);

    source.stop();
    update();
    v = voice();
    EXPECT_FALSE(v.playing);
    EXPECT_FALSE(v.paused);
}

// A start at the clip's very end (a seek there, or past it, which the source holds at the end): a
// loop comes round to its start, a clip played once stays silent. OpenAL Soft refuses such an
// offset and the browser's OpenAL throws on it.
TEST_F(SoundDevice, AStartAtTheClipsEndWrapsALoopAndLeavesAOneShotSilent) {
    struct Case {
        bool loop;
        double time; // the clip lasts 2 s
        bool playing;
        double offset;
    };
    for (const Case& c : {Case{true, 2.5, true, 0.0}, Case{true, 1.5, true, 1.5},
                          Case{false, 2.0, false, 0.0}, Case{false, 1.5, true, 1.5}}) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", at " << c.time << " s");
        AudioSource s;
        s.setClip(&clip);
        s.loop = c.loop;
        std::vector<AudioSource*> one{&s};
        s.play();
        s.setTime(c.time);
        device.update(one, false);
        AlAudioDevice::VoiceState v;
        ASSERT_TRUE(device.inspect(s, v));
        EXPECT_EQ(v.playing, c.playing);
        if (c.playing) {
            EXPECT_NEAR(v.offset, c.offset, 0.05);
        }
        device.release(s);
    }
}

TEST_F(SoundDevice, DelayedStartWaitsForTheEngineClock) {
    source.playDelayed(0.5f);
    update();
    EXPECT_FALSE(voice().playing);
    // The frame of the start does not count; then 0.6 s of frames.
    for (int frame = 0; frame < 7; ++frame) {
        source.advance(0.1);
        if (frame < 5) {
            update();
            EXPECT_FALSE(voice().playing) << "frame " << frame;
        }
    }
    ASSERT_EQ(source.state(), AudioSource::State::Playing);
    update();
    const AlAudioDevice::VoiceState v = voice();
    EXPECT_TRUE(v.playing);
    EXPECT_NEAR(v.offset, source.time(), 0.1);
}

TEST_F(SoundDevice, GainPitchAndLoopFollowTheSource) {
    const struct {
        float volume;
        bool sourceMute, allMuted;
        float gain;
    } kCases[] = {
        {0.5f, false, false, 0.5f},
        {0.5f, true, false, 0.0f},
        {0.8f, false, true, 0.0f},
        {1.0f, false, false, 1.0f},
    };
    source.loop = true;
    source.setPitch(1.5f);
    source.play();
    for (const auto& c : kCases) {
        source.setVolume(c.volume);
        source.mute = c.sourceMute;
        update(c.allMuted);
        const AlAudioDevice::VoiceState v = voice();
        EXPECT_FLOAT_EQ(v.gain, c.gain)
            << "volume " << c.volume << " mute " << c.sourceMute << " muted " << c.allMuted;
        EXPECT_FLOAT_EQ(v.pitch, 1.5f);
        EXPECT_TRUE(v.looping);
    }
}

TEST_F(SoundDevice, ReleasedVoiceGoesToTheNextSource) {
    source.play();
    update();
    const int first = source.voice;
    device.release(source);
    EXPECT_EQ(source.voice, -1);
    AlAudioDevice::VoiceState v;
    EXPECT_FALSE(device.inspect(source, v));

    AudioClip mono = tone(1, 1.0);
    AudioSource other;
    other.setClip(&mono);
    other.play();
    std::vector<AudioSource*> next{&other};
    device.update(next, false);
    EXPECT_EQ(other.voice, first);
    ASSERT_TRUE(device.inspect(other, v));
    EXPECT_TRUE(v.playing);
}

TEST(SoundDeviceMissing, OneWarningThenSilence) {
    LogCapture::instance().reset();
    LogCapture::instance().setEcho(false);
    AlAudioDevice device("no such sound device");
    EXPECT_FALSE(device.open());
    AudioClip clip = tone(1, 1.0);
    AudioSource source;
    source.setClip(&clip);
    source.play();
    std::vector<AudioSource*> sources{&source};
    for (int i = 0; i < 3; ++i) device.update(sources, false);
    device.release(source);
    EXPECT_EQ(source.voice, -1);
    EXPECT_EQ(LogCapture::instance().warnings(), 1u);
    LogCapture::instance().setEcho(true);
}

} // namespace
