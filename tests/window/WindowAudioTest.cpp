// The sound device following the engine's sources, on OpenAL's null output (ALSOFT_DRIVERS=null).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/AlAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/templates/AudioClip.h"

namespace {

using namespace engine;
using sdl::AlAudioDevice;

// Builds an interleaved 16-bit sine. Dividing the index by the channel count gives all channels of
// a frame the same value: in stereo, samples 6 and 7 both belong to frame 3. tone(2, 2.0) makes
// 44100 frames, so 88200 samples.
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

// One device, one source and a stereo clip of 2 s. A test changes the source, calls update() so
// that the device follows, and then reads the result with voice(); without the update in between
// it would see the state of the step before.
class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!device.open()) GTEST_SKIP() << "no sound output, not even the null one";
        source.setClip(&clip);
    }
    // Fails the test when the source has no voice, so it is of use only after an update has given
    // it one.
    AlAudioDevice::VoiceState voice() {
        AlAudioDevice::VoiceState v;
        EXPECT_TRUE(device.inspect(source, v));
        return v;
    }
    void update(bool muted = false) { device.update(sources, muted); }

    AlAudioDevice device;
    AudioClip clip = tone(2, 2.0);
    AudioSource source;
    // Holds the address of the member above, so a test's changes to the source reach the device at
    // the next update.
    std::vector<AudioSource*> sources{&source};
};

// Walks one source through its states, with an update after each change. The offsets are in
// seconds and get a tolerance, as the device plays on in real time between the update and the
// reading.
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
    // Stopping does not take the voice away: voice() still expects to find one, neither playing
    // nor paused.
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
    // The first and third cases start at the end. The loop's 2.5 s is held at 2 s and comes round
    // to 0, while the one-shot at 2 s must not sound. The 1.5 s cases show that an ordinary seek
    // is kept with and without looping.
    for (const Case& c : {Case{true, 2.5, true, 0.0}, Case{true, 1.5, true, 1.5},
                          Case{false, 2.0, false, 0.0}, Case{false, 1.5, true, 1.5}}) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", at " << c.time << " s");
        AudioSource s;
        s.setClip(&clip);
        s.loop = c.loop;
        std::vector<AudioSource*> one{&s};
        s.play();
        // Seeks before the first update, so the device meets the play and the offset together as
        // one start.
        s.setTime(c.time);
        device.update(one, false);
        AlAudioDevice::VoiceState v;
        ASSERT_TRUE(device.inspect(s, v));
        EXPECT_EQ(v.playing, c.playing);
        // A silent voice has no offset worth comparing, so the 0.0 of the third case is never
        // checked.
        if (c.playing) {
            EXPECT_NEAR(v.offset, c.offset, 0.05);
        }
        // The source lives for this pass only, so its voice is given back before it goes.
        device.release(s);
    }
}

// The delay runs on the time passed to advance(), not on real time, so the device must keep the
// voice silent until the source itself turns to Playing.
TEST_F(SoundDevice, DelayedStartWaitsForTheEngineClock) {
    source.playDelayed(0.5f);
    update();
    EXPECT_FALSE(voice().playing);
    // The frame of the start does not count; then 0.6 s of frames.
    for (int frame = 0; frame < 7; ++frame) {
        source.advance(0.1);
        // After pass 4 only 0.4 s of the 0.5 s have counted, so silence is certain. Pass 5 lands
        // on 0.5 s, where rounding could decide either way, and is not checked; pass 6 reaches 0.6
        // s.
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
    // Either mute brings the gain to 0 whatever the volume. The last row has both off again, which
    // shows that the gain comes back.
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
        // The source is not restarted between rows: volume and mutes must reach a voice that is
        // already playing, and pitch and looping must hold even while it is muted.
        update(c.allMuted);
        const AlAudioDevice::VoiceState v = voice();
        EXPECT_FLOAT_EQ(v.gain, c.gain)
            << "volume " << c.volume << " mute " << c.sourceMute << " muted " << c.allMuted;
        EXPECT_FLOAT_EQ(v.pitch, 1.5f);
        EXPECT_TRUE(v.looping);
    }
}

// Voices are reused. After the release the source has none, so inspect() answers false, and the
// next source to play must get the same number.
TEST_F(SoundDevice, ReleasedVoiceGoesToTheNextSource) {
    source.play();
    update();
    const int first = source.voice;
    device.release(source);
    EXPECT_EQ(source.voice, -1);
    AlAudioDevice::VoiceState v;
    EXPECT_FALSE(device.inspect(source, v));

    // Mono after stereo, so the reused voice has to take on a clip of another format.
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

// [SECTION] Streamed music

// The menu's music played through a device that mixes into memory: what comes out must be the
// clip's own samples, in order, across every refill of the stream's queue between frames.
class StreamedMusic : public ::testing::Test {
protected:
    // Loads the same file twice: `whole` is decoded at once and serves as the reference, `music`
    // is only opened and gets decoded as it plays. The frame counts must agree, or the comparison
    // would come round at the wrong place.
    void SetUp() override {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(Platform::readFile(
            std::filesystem::path(GYROLLA_RESOURCE_DIR) / "Musics/00_Default.ogg", bytes, error))
            << error;
        ASSERT_TRUE(AudioClip::decodeOgg(bytes, whole, error)) << error;
        ASSERT_TRUE(AudioClip::openOgg(std::make_shared<const std::vector<std::uint8_t>>(bytes),
                                       music, error))
            << error;
        ASSERT_EQ(music.channels, 2);
        ASSERT_EQ(music.frames(), whole.frames());
        // Only clips longer than this are streamed; a shorter one would pass through the tests
        // without touching the queue.
        ASSERT_GT(music.length(), AlAudioDevice::kStreamAboveSeconds);
        // Mixing at the clip's own rate avoids resampling, so output and clip can be compared
        // frame by frame.
        device = AlAudioDevice::openLoopback(music.sampleRate, error);
        if (!device) GTEST_SKIP() << error;
        source.setClip(&music);
    }

    // Mixes `seconds` of sound a 60th of a second at a time, the device following the source
    // before each step as it does once a game frame; answers the mix.
    std::vector<float> play(double seconds) {
        const long frames = std::lround(seconds * music.sampleRate);
        // At 44100 Hz a step is 735 frames. Where the rate does not divide evenly the last step is
        // shorter: at 22050 Hz a second is 60 steps of 367 frames and one of 30.
        const long step = music.sampleRate / 60;
        std::vector<float> mix(static_cast<std::size_t>(frames) * 2);
        for (long done = 0; done < frames; done += step) {
            device->update(sources, false);
            const long n = std::min(step, frames - done);
            device->renderLoopback(mix.data() + done * 2, static_cast<int>(n));
            // Moves the source's clock by just what was mixed, which keeps it level with the
            // device and makes sourceFrame() meaningful after a call.
            source.advance(static_cast<double>(n) / music.sampleRate);
        }
        return mix;
    }

    // The decoded clip's samples from frame `from` on, coming round to its start at its end.
    ::testing::AssertionResult isTheClipFrom(const std::vector<float>& mix, std::int64_t from) {
        const std::int64_t total = whole.frames();
        for (std::size_t i = 0; i < mix.size(); ++i) {
            const std::int64_t frame = (from + static_cast<std::int64_t>(i / 2)) % total;
            const float expected =
                static_cast<float>(whole.samples[static_cast<std::size_t>(frame) * 2 + i % 2]) /
                32768.0f;
            // Decoded samples are scaled from 16 bits to -1..1; the tolerance is about 33 of the
            // 32768 steps.
            if (std::abs(mix[i] - expected) > 1e-3f)
                return ::testing::AssertionFailure()
                       << "mixed frame " << i / 2 << " (clip frame " << frame << "), channel "
                       << i % 2 << ": " << mix[i] << " instead of " << expected;
        }
        return ::testing::AssertionSuccess();
    }
    // The source's time as a clip frame, rounded because seconds times rate seldom comes out
    // whole.
    std::int64_t sourceFrame() const { return std::llround(source.time() * music.sampleRate); }

    AudioClip whole, music;
    std::unique_ptr<AlAudioDevice> device;
    AudioSource source;
    std::vector<AudioSource*> sources{&source};
};

TEST_F(StreamedMusic, PlaysTheSamplesOfTheWholeDecodeAndPausesWhereItIs) {
    source.play();
    EXPECT_TRUE(isTheClipFrom(play(3.0), 0));
    AlAudioDevice::VoiceState v;
    ASSERT_TRUE(device->inspect(source, v));
    EXPECT_TRUE(v.streamed);
    EXPECT_GE(v.queuedBuffers, 1);
    EXPECT_LE(v.queuedBuffers, AlAudioDevice::kStreamBuffers);
    // The offset counts from the clip's start, not from the start of the few buffers now queued.
    EXPECT_NEAR(v.offset, 3.0, 0.05);
    EXPECT_TRUE(music.pending()) << "the music is never decoded whole";

    source.pause();
    const std::vector<float> paused = play(0.5);
    // Exact zeros: a paused stream must add nothing at all to the mix.
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](float x) { return x == 0.0f; }));
    source.unPause();
    // Read before play() moves the clock on: the music has to continue from this very frame.
    const std::int64_t resumed = sourceFrame();
    EXPECT_TRUE(isTheClipFrom(play(1.0), resumed));
}

TEST_F(StreamedMusic, ALoopComesRoundToItsStartWithoutAGap) {
    source.loop = true;
    // Seeks before playing, so the stream begins half a second before the end and has to join the
    // clip's end to its start while it runs.
    source.setTime(music.length() - 0.5);
    const std::int64_t from = sourceFrame();
    source.play();
    EXPECT_TRUE(isTheClipFrom(play(1.5), from)); // the last half second, then the first second
    AlAudioDevice::VoiceState v;
    ASSERT_TRUE(device->inspect(source, v));
    EXPECT_TRUE(v.looping);
    // Of the 1.5 s played, 0.5 s finish the clip, so the offset is 1.0 s into the next round.
    EXPECT_NEAR(v.offset, 1.0, 0.05);
}

TEST_F(StreamedMusic, StoppingGivesTheBuffersBackAndShortClipsAreDecodedWhole) {
    source.loop = true;
    source.play();
    play(0.5);
    EXPECT_EQ(device->streamBuffers(), AlAudioDevice::kStreamBuffers);
    source.stop();
    // The device notices the stop at an update, which play() makes; the buffers are not counted
    // before that.
    play(0.1);
    EXPECT_EQ(device->streamBuffers(), 0);
    AlAudioDevice::VoiceState v;
    // The stopped source keeps its voice, now with an empty queue.
    ASSERT_TRUE(device->inspect(source, v));
    EXPECT_FALSE(v.playing);
    EXPECT_EQ(v.queuedBuffers, 0);
    // Played again, it streams from the start.
    source.play();
    EXPECT_TRUE(isTheClipFrom(play(0.5), 0));

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(Platform::readFile(
        std::filesystem::path(GYROLLA_RESOURCE_DIR) / "Sounds/03_Money.ogg", bytes, error));
    AudioClip coin;
    ASSERT_TRUE(
        AudioClip::openOgg(std::make_shared<const std::vector<std::uint8_t>>(bytes), coin, error));
    AudioSource effect;
    effect.setClip(&coin);
    effect.play();
    std::vector<AudioSource*> one{&effect};
    // This update starts the effect and, as the clip is below the streaming length, decodes all of
    // it; pending() turns false here.
    device->update(one, false);
    ASSERT_TRUE(device->inspect(effect, v));
    EXPECT_FALSE(v.streamed);
    EXPECT_TRUE(v.playing);
    EXPECT_FALSE(coin.pending()) << "a short clip is decoded whole when it first plays";
}

// A device that cannot open must leave the game running: updates and a release still work, the
// source gets no voice, and the log is not filled with a warning for every frame.
TEST(SoundDeviceMissing, OneWarningThenSilence) {
    // The capture is shared by the whole program, so it is emptied first; otherwise warnings of
    // earlier tests would be counted below.
    LogCapture::instance().reset();
    LogCapture::instance().setEcho(false);
    AlAudioDevice device("no such sound device");
    EXPECT_FALSE(device.open());
    AudioClip clip = tone(1, 1.0);
    AudioSource source;
    source.setClip(&clip);
    source.play();
    std::vector<AudioSource*> sources{&source};
    // Three updates with a playing source, so a warning given at each of them would break the
    // count of one.
    for (int i = 0; i < 3; ++i) device.update(sources, false);
    device.release(source);
    EXPECT_EQ(source.voice, -1);
    EXPECT_EQ(LogCapture::instance().warnings(), 1u);
    LogCapture::instance().setEcho(true);
}

} // namespace
