#pragma once
// A sound source: one clip at a time, with volume, pitch, loop, delayed start and pause. Its
// timing is kept here in unscaled time, so a run without a sound device (tests, CI, a machine
// with no sound card) behaves exactly like one with: a clip plays for its length over its pitch.
#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    enum class State { Stopped, Delayed, Playing, Paused };

    AudioClip* clip() const { return clip_; }
    // Changing the clip stops what plays.
    void setClip(AudioClip* clip);
    float volume() const { return volume_; }
    void setVolume(float v); // clamped to 0..1
    float pitch() const { return pitch_; }
    void setPitch(float p);
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void play();
    void playDelayed(float seconds);
    void stop();
    void pause();
    void unPause();
    // Playing (a delayed start counts, as it will play by itself).
    bool isPlaying() const { return state_ == State::Playing || state_ == State::Delayed; }
    State state() const { return state_; }
    // Seconds into the clip.
    double time() const { return position_; }
    void setTime(double seconds);
    std::int64_t timeSamples() const;
    void setTimeSamples(std::int64_t samples);

    // The device's voice for this source, -1 when none; the audio system keeps it.
    int voice = -1;
    // Bumped at every start or seek, so the device knows to restart its voice.
    std::uint32_t startCount() const { return startCount_; }

    // Advances the clock by unscaled seconds.
    void advance(double dt);

    void readTemplate(TemplateReader& r) override;
    void onStart() override;

private:
    AudioClip* clip_ = nullptr;
    float volume_ = 1;
    float pitch_ = 1;
    State state_ = State::Stopped;
    double position_ = 0; // seconds into the clip
    double delay_ = 0;    // left before a delayed start
    std::uint32_t startCount_ = 0;
    bool fresh_ = false; // started this frame: its clock runs from the next one
};

} // namespace engine
