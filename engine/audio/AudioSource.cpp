/*
 * Models playback as a small state machine with its own clock, and calls no sound device itself.
 * The play, pause, stop and seek methods set the state and position, and advance moves the clock
 * on and ends or wraps the clip. Each start or seek during play raises startCount_, by which a
 * device can tell that its voice is out of step.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/templates/AudioClip.h"
#include "engine/templates/TemplateReader.h"

namespace engine {

void AudioSource::setClip(AudioClip* clip) {
    if (clip == clip_) return;
    stop();
    clip_ = clip;
}

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
}
void AudioSource::setPitch(float p) {
    pitch_ = std::clamp(p, -3.0f, 3.0f);
}

void AudioSource::play() {
    if (!clip_) return;
    // Play from the start unless a position was set while stopped or paused.
    if (state_ == State::Playing || state_ == State::Delayed) position_ = 0;
    state_ = State::Playing;
    delay_ = 0;
    ++startCount_;
    fresh_ = true;
}

void AudioSource::playDelayed(float seconds) {
    if (!clip_) return;
    state_ = seconds > 0 ? State::Delayed : State::Playing;
    delay_ = std::max(0.0f, seconds);
    position_ = 0;
    ++startCount_;
    fresh_ = true;
}

void AudioSource::stop() {
    state_ = State::Stopped;
    position_ = 0;
    delay_ = 0;
}

void AudioSource::pause() {
    if (state_ == State::Playing || state_ == State::Delayed) state_ = State::Paused;
}

void AudioSource::unPause() {
    if (state_ != State::Paused) return;
    // Pausing leaves delay_ as it was, so a source paused 0.5 seconds before its start waits those
    // 0.5 seconds again instead of playing at once.
    state_ = delay_ > 0 ? State::Delayed : State::Playing;
    ++startCount_;
}

void AudioSource::setTime(double seconds) {
    const double length = clip_ ? clip_->length() : 0;
    position_ = std::clamp(seconds, 0.0, length);
    if (state_ == State::Playing) ++startCount_;
}

std::int64_t AudioSource::timeSamples() const {
    return clip_ ? static_cast<std::int64_t>(std::llround(position_ * clip_->sampleRate)) : 0;
}

void AudioSource::setTimeSamples(std::int64_t samples) {
    if (clip_) setTime(static_cast<double>(samples) / clip_->sampleRate);
}

void AudioSource::advance(double dt) {
    if (fresh_) {
        fresh_ = false;
        return;
    }
    if (state_ == State::Delayed) {
        delay_ -= dt;
        if (delay_ > 0) return;
        // With 0.01 left and a step of 0.03, delay_ becomes -0.02, so the clip has already played
        // for 0.02 seconds.
        dt = -delay_; // the part of the step after the start
        delay_ = 0;
        state_ = State::Playing;
    }
    if (state_ != State::Playing || !clip_) return;
    const double length = clip_->length();
    // A negative pitch also moves the clock forwards, and a pitch of 0 holds it still, so the clip
    // never ends by itself.
    position_ += dt * std::abs(pitch_);
    if (position_ < length) return;
    if (loop && length > 0) {
        // Keeps the overshoot: position 2.5 in a 2 second clip goes on at 0.5. The length test
        // above avoids a remainder by zero.
        position_ = std::fmod(position_, length);
    } else {
        state_ = State::Stopped;
        position_ = 0;
    }
}

void AudioSource::onStart() {
    if (playOnAwake) play();
}

void AudioSource::readTemplate(TemplateReader& r) {
    // keys: clip (sound path), volume (1), pitch (1), loop (false), mute (false), playOnAwake
    // (false)
    clip_ = r.clip("clip");
    setVolume(r.number("volume", 1));
    setPitch(r.number("pitch", 1));
    loop = r.flag("loop", false);
    mute = r.flag("mute", false);
    playOnAwake = r.flag("playOnAwake", false);
}

} // namespace engine
