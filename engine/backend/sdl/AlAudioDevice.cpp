#include "engine/backend/sdl/AlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/templates/AudioClip.h"

namespace engine::sdl {

// [SECTION] Device

AlAudioDevice::AlAudioDevice(const char* deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        logWarning("AlAudioDevice: no sound device, the game plays silent");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        logWarning("AlAudioDevice: the sound device would not start, the game plays silent");
        return;
    }
    device_ = device;
    context_ = context;
    voices_.reserve(64);
}

AlAudioDevice::~AlAudioDevice() {
    if (!context_) return;
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// [SECTION] Voices and buffers

int AlAudioDevice::voiceFor(AudioSource& source) {
    if (source.voice >= 0 && source.voice < static_cast<int>(voices_.size()) &&
        voices_[source.voice].owner == &source)
        return source.voice;
    int index = -1;
    for (std::size_t i = 0; i < voices_.size() && index < 0; ++i)
        if (!voices_[i].owner) index = static_cast<int>(i);
    if (index < 0) {
        Voice v;
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) return -1; // out of voices: this one stays silent
        voices_.push_back(v);
        index = static_cast<int>(voices_.size()) - 1;
    }
    Voice& v = voices_[index];
    v.owner = &source;
    v.clip = nullptr;
    // Differs from the source's count, so the first play starts the voice.
    v.startCount = source.startCount() - 1;
    v.waiting = false;
    source.voice = index;
    return index;
}

unsigned AlAudioDevice::bufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    ALuint buffer = 0;
    std::string error;
    if (!clip.decodeNow(error)) logError("AlAudioDevice: the clip \"" + clip.name + "\": " + error);
    if ((clip.channels == 1 || clip.channels == 2) && !clip.samples.empty()) {
        alGenBuffers(1, &buffer);
        const ALenum format = clip.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alBufferData(buffer, format, clip.samples.data(),
                     static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)),
                     clip.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
    }
    if (!buffer) logWarning("AlAudioDevice: cannot play the clip \"" + clip.name + "\"");
    buffers_.emplace(&clip, buffer); // a failure is remembered too: one warning per clip
    return buffer;
}

// [SECTION] Following the sources

void AlAudioDevice::restart(Voice& voice, const AudioSource& source) {
    alSourceStop(voice.source);
    const AudioClip* clip = source.clip();
    if (clip != voice.clip) {
        alSourcei(voice.source, AL_BUFFER, 0);
        const unsigned buffer = clip ? bufferFor(*clip) : 0;
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
        voice.clip = buffer ? clip : nullptr;
    }
    voice.startCount = source.startCount();
    voice.waiting = source.state() == AudioSource::State::Delayed;
    if (!voice.clip || source.state() != AudioSource::State::Playing) return;
    alSourcef(voice.source, AL_SEC_OFFSET, static_cast<float>(source.time()));
    alSourcePlay(voice.source);
}

void AlAudioDevice::follow(Voice& voice, AudioSource& source, bool muted) {
    const float gain = source.volume() * (source.mute ? 0.0f : 1.0f) * (muted ? 0.0f : 1.0f);
    alSourcef(voice.source, AL_GAIN, gain);
    // The library plays forwards only; a reversed pitch keeps its speed.
    alSourcef(voice.source, AL_PITCH, std::max(0.01f, std::abs(source.pitch())));
    alSourcei(voice.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);

    using State = AudioSource::State;
    if (source.startCount() != voice.startCount && source.state() != State::Stopped) {
        restart(voice, source);
        return;
    }
    ALint playing = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &playing);
    switch (source.state()) {
    case State::Stopped:
        if (playing == AL_PLAYING || playing == AL_PAUSED) alSourceStop(voice.source);
        voice.waiting = false;
        return;
    case State::Delayed:
        return;
    case State::Playing:
        if (voice.waiting)
            restart(voice, source); // the delay ran out
        else if (playing == AL_PAUSED)
            alSourcePlay(voice.source);
        return;
    case State::Paused:
        if (playing == AL_PLAYING) alSourcePause(voice.source);
        return;
    }
}

void AlAudioDevice::update(const std::vector<AudioSource*>& sources, bool muted) {
    if (!context_) return;
    for (AudioSource* s : sources) {
        // A source that never played needs no voice yet.
        if (s->voice < 0 && s->state() == AudioSource::State::Stopped) continue;
        const int index = voiceFor(*s);
        if (index >= 0) follow(voices_[index], *s, muted);
    }
}

void AlAudioDevice::release(AudioSource& source) {
    if (!context_ || source.voice < 0 || source.voice >= static_cast<int>(voices_.size())) return;
    Voice& v = voices_[source.voice];
    if (v.owner == &source) {
        alSourceStop(v.source);
        v.owner = nullptr;
    }
    source.voice = -1;
}

bool AlAudioDevice::inspect(const AudioSource& source, VoiceState& out) const {
    if (!context_ || source.voice < 0 || source.voice >= static_cast<int>(voices_.size()))
        return false;
    const Voice& v = voices_[source.voice];
    if (v.owner != &source) return false;
    ALint state = AL_STOPPED, looping = AL_FALSE;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alGetSourcei(v.source, AL_LOOPING, &looping);
    float offset = 0;
    alGetSourcef(v.source, AL_GAIN, &out.gain);
    alGetSourcef(v.source, AL_PITCH, &out.pitch);
    alGetSourcef(v.source, AL_SEC_OFFSET, &offset);
    out.playing = state == AL_PLAYING;
    out.paused = state == AL_PAUSED;
    out.looping = looping == AL_TRUE;
    out.offset = offset;
    return true;
}

} // namespace engine::sdl
