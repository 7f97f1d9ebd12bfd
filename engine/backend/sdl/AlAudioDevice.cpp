/*
 * Plays the engine's sources through OpenAL by comparing, at each update, what a source reports
 * with what its voice is doing. update finds a voice for the source, follow sets its gain, pitch
 * and looping and then starts, pauses, resumes or stops it, and restart puts the clip on it at the
 * source's time. The sound comes either from a buffer shared by all voices of the clip or from a
 * queue of the voice's own, filled by startStream and topped up by refill. A source holds its
 * voice's index and the voice points back at its owner; both must agree before the voice is used.
 */
#include "engine/backend/sdl/AlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
// OpenAL Soft's extensions (mixing into memory, stereo straight to the speakers); the browser's
// OpenAL has neither.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define GYROLLA_AL_SOFT 1
#endif

#include <algorithm>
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
    // A failure here undoes the steps in reverse, the context before its device, and leaves
    // context_ null, which update, release and inspect take as silence.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        logWarning("AlAudioDevice: the sound device would not start, the game plays silent");
        return;
    }
    device_ = device;
    context_ = context;
    // Room for 64 voices, not a limit: sources keep an index, which stays right when the vector
    // grows and moves its voices.
    voices_.reserve(64);
}

#ifdef GYROLLA_AL_SOFT
std::unique_ptr<AlAudioDevice> AlAudioDevice::openLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the sound library cannot mix into memory";
        return nullptr;
    }
    // The loopback calls belong to an extension, so their addresses are asked for at run time and
    // may be null.
    auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openDevice ? openDevice(nullptr) : nullptr;
    if (!device) {
        error = "no loopback sound device";
        return nullptr;
    }
    // Pairs of name and value, closed by a zero. Stereo floats here are what renderLoopback's two
    // floats a frame rely on.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error =
            "the loopback sound device would not start at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    // The private Unopened constructor skips opening a real output; make_unique could not reach
    // it.
    std::unique_ptr<AlAudioDevice> d(new AlAudioDevice(Unopened{}));
    d->device_ = device;
    d->context_ = context;
    d->voices_.reserve(64);
    return d;
}

void AlAudioDevice::renderLoopback(float* out, int frames) {
    static const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Without a context or the extension, `out` is left as it was.
    if (context_ && render) render(static_cast<ALCdevice*>(device_), out, frames);
}
#else
std::unique_ptr<AlAudioDevice> AlAudioDevice::openLoopback(int, std::string& error) {
    error = "the sound library cannot mix into memory";
    return nullptr;
}

void AlAudioDevice::renderLoopback(float*, int) {}
#endif

// Sources go before buffers, because OpenAL refuses to delete a buffer that a source still uses.
// The context is made not current before it is destroyed, and the device closes last.
AlAudioDevice::~AlAudioDevice() {
    if (!context_) return;
    for (Voice& v : voices_) {
        stopStream(v);
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    // Clips that failed to load are stored as buffer 0, which OpenAL ignores when deleting.
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// [SECTION] Voices and buffers

int AlAudioDevice::voiceFor(AudioSource& source) {
    // The index alone is not enough: the voice must also name this source as its owner.
    if (source.voice >= 0 && source.voice < static_cast<int>(voices_.size()) &&
        voices_[source.voice].owner == &source)
        return source.voice;
    int index = -1;
    // A freed voice is reused before a new one is made. Voices are deleted only with the device,
    // so the list grows to the largest number held at once.
    for (std::size_t i = 0; i < voices_.size() && index < 0; ++i)
        if (!voices_[i].owner) index = static_cast<int>(i);
    if (index < 0) {
        Voice v;
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) return -1; // out of voices: this one stays silent
#ifdef GYROLLA_AL_SOFT
        // A flat game: stereo clips go to the speakers as they were recorded.
        if (alIsExtensionPresent("AL_SOFT_direct_channels"))
            alSourcei(v.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
#endif
        voices_.push_back(std::move(v));
        index = static_cast<int>(voices_.size()) - 1;
    }
    Voice& v = voices_[index];
    v.owner = &source;
    // The last owner's buffer may still be attached. With no clip noted, restart replaces it
    // before it plays anything.
    v.clip = nullptr;
    // Differs from the source's count, so the first play starts the voice.
    v.startCount = source.startCount() - 1;
    v.waiting = false;
    source.voice = index;
    return index;
}

// Returns the clip's shared buffer, decoding and uploading it on the first request, or 0 when it
// cannot be played. Callers must treat 0 as silence.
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
    // Stopped first, as OpenAL does not let the buffer of a playing source be changed.
    alSourceStop(voice.source);
    const AudioClip* clip = source.clip();
    const bool streamed = clip && streams(*clip);
    // The same clip in a shared buffer stays attached and is only moved to its new offset. A
    // stream is always rebuilt, since its queue holds blocks decoded for the old position.
    if (clip != voice.clip || streamed || voice.stream) {
        stopStream(voice);
        // Taking the buffer off also lets the source switch between one fixed buffer and a queue,
        // which OpenAL does not allow to mix.
        alSourcei(voice.source, AL_BUFFER, 0);
        const unsigned buffer = clip && !streamed ? bufferFor(*clip) : 0;
        if (buffer) alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
        voice.clip = buffer || streamed ? clip : nullptr;
    }
    // Noted even when nothing will play, so that a clip that fails is not tried again at every
    // update.
    voice.startCount = source.startCount();
    // A delayed source gets its clip now but no sound; follow calls restart again once the delay
    // is over.
    voice.waiting = source.state() == AudioSource::State::Delayed;
    if (!voice.clip || source.state() != AudioSource::State::Playing) return;
    // An offset must lie inside the clip: OpenAL Soft refuses one past the end, and the browser's
    // OpenAL throws on it. A clip that has played to its end stays silent.
    const double length = voice.clip->length();
    double offset = std::max(0.0, source.time());
    // A looping source at 23 s in a 10 s clip starts at 3 s.
    if (offset >= length) {
        if (!source.loop || length <= 0) return;
        offset = std::fmod(offset, length);
    }
    if (streamed) {
        // Rounding can land one past the last frame: 9.99999 s of a 10 s clip at 44,100 Hz rounds
        // to frame 441,000, and the clamp gives 440,999.
        const std::int64_t frame = std::clamp<std::int64_t>(
            std::llround(offset * voice.clip->sampleRate), 0, voice.clip->frames() - 1);
        if (startStream(voice, frame, source.loop)) alSourcePlay(voice.source);
        return;
    }
    // Narrowing to float can round up to the length itself, so the offset is capped at the largest
    // float below it.
    const float seconds =
        std::min(static_cast<float>(offset), std::nextafter(static_cast<float>(length), 0.0f));
    // From the initial state: a source that played to its end has used up its buffer, and the
    // browser's OpenAL cannot seek in a used-up queue.
    alSourceRewind(voice.source);
    alSourcef(voice.source, AL_SEC_OFFSET, seconds);
    alSourcePlay(voice.source);
}

void AlAudioDevice::follow(Voice& voice, AudioSource& source, bool muted) {
    // Muting only sets the gain to zero. The voice runs on, so the sound comes back at the right
    // place.
    const float gain = source.volume() * (source.mute ? 0.0f : 1.0f) * (muted ? 0.0f : 1.0f);
    alSourcef(voice.source, AL_GAIN, gain);
    // The library plays forwards only; a reversed pitch keeps its speed.
    alSourcef(voice.source, AL_PITCH, std::max(0.01f, std::abs(source.pitch())));
    // A streamed voice loops in its decoder: looping its queue would repeat the last blocks.
    alSourcei(voice.source, AL_LOOPING, source.loop && !voice.stream ? AL_TRUE : AL_FALSE);
    if (voice.stream) voice.stream->loop = source.loop;

    using State = AudioSource::State;
    // A changed count means the source was played again, perhaps while its voice was still
    // sounding. A source stopped since then falls through to the switch and never starts.
    if (source.startCount() != voice.startCount && source.state() != State::Stopped) {
        restart(voice, source);
        return;
    }
    ALint playing = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &playing);
    switch (source.state()) {
    case State::Stopped:
        if (playing == AL_PLAYING || playing == AL_PAUSED) alSourceStop(voice.source);
        stopStream(voice);
        voice.waiting = false;
        return;
    case State::Delayed:
        return;
    case State::Playing:
        if (voice.waiting) {
            restart(voice, source); // the delay ran out
            return;
        }
        // Only a paused voice is resumed here. One in a shared buffer that has played to its end
        // is stopped, not paused, and so stays silent.
        if (playing == AL_PAUSED) alSourcePlay(voice.source);
        if (voice.stream) refill(voice);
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
        // A source that gets no voice is skipped for now and asks again at the next update.
        const int index = voiceFor(*s);
        if (index >= 0) follow(voices_[index], *s, muted);
    }
}

// Frees the voice for voiceFor to hand out again; the OpenAL source itself is kept.
void AlAudioDevice::release(AudioSource& source) {
    if (!context_ || source.voice < 0 || source.voice >= static_cast<int>(voices_.size())) return;
    Voice& v = voices_[source.voice];
    if (v.owner == &source) {
        alSourceStop(v.source);
        stopStream(v);
        v.owner = nullptr;
    }
    source.voice = -1;
}

// Returns false and leaves `out` untouched when the source holds no voice.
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
    out.streamed = v.stream != nullptr;
    out.queuedBuffers = 0;
    if (v.stream) {
        const Stream& s = *v.stream;
        // OpenAL's own looping flag is off for a streamed voice, so the answer comes from the
        // stream.
        out.looping = s.loop;
        out.queuedBuffers = s.queued;
        ALint sample = 0;
        alGetSourcei(v.source, AL_SAMPLE_OFFSET, &sample);
        // The library counts samples from the start of the oldest queued buffer. A block can run
        // over the loop, hence the remainder: in a clip of 441,000 frames, a buffer starting at
        // 440,000 and played for 3,000 is at frame 2,000.
        std::int64_t frame = s.queued > 0 ? s.starts[0] + sample : s.next;
        if (v.clip->frames() > 0) frame %= v.clip->frames();
        out.offset = static_cast<double>(frame) / v.clip->sampleRate;
    }
    return true;
}

int AlAudioDevice::streamBuffers() const {
    int n = 0;
    for (const Voice& v : voices_)
        if (v.stream) n += kStreamBuffers;
    return n;
}

// [SECTION] Streaming

bool AlAudioDevice::streams(const AudioClip& clip) const {
    // The limit is strict: a clip of exactly 8 s is decoded whole.
    return clip.pending() && clip.length() > kStreamAboveSeconds &&
           (clip.channels == 1 || clip.channels == 2) && !brokenStreams_.contains(&clip);
}

// Needs voice.clip set and nothing queued on the source. It fills the queue but does not play;
// restart does that. On false the voice has no stream.
bool AlAudioDevice::startStream(Voice& voice, std::int64_t frame, bool loop) {
    const AudioClip& clip = *voice.clip;
    auto s = std::make_unique<Stream>();
    std::string error;
    // The format must match the clip's, because the block is sized by the clip's channels and
    // offsets are worked out with its sample rate.
    if (!s->ogg.open(clip.encoded(), error) || (frame > 0 && !s->ogg.seek(frame, error)) ||
        s->ogg.channels() != clip.channels || s->ogg.sampleRate() != clip.sampleRate) {
        if (error.empty()) error = "the stream changed its format after the header";
        logError("AlAudioDevice: the clip \"" + clip.name + "\": " + error);
        brokenStreams_.insert(&clip); // the next start decodes it whole, or stays silent
        return false;
    }
    alGenBuffers(kStreamBuffers, s->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        logWarning("AlAudioDevice: no buffers left to stream the clip \"" + clip.name + "\"");
        return false;
    }
    s->next = frame;
    s->loop = loop;
    // One block serves all the buffers in turn, as alBufferData copies the samples out.
    s->block.resize(static_cast<std::size_t>(kStreamBlockFrames) * clip.channels);
    voice.stream = std::move(s);
    // A start near the end may fill only some of the buffers. One is enough to play, and
    // stopStream deletes the unused ones too.
    for (const unsigned buffer : voice.stream->buffers)
        if (!queueBlock(voice, buffer)) break;
    if (voice.stream->queued > 0) return true;
    stopStream(voice);
    return false;
}

bool AlAudioDevice::queueBlock(Voice& voice, unsigned buffer) {
    Stream& s = *voice.stream;
    const int channels = s.ogg.channels();
    const std::int64_t start = s.next;
    long filled = 0;
    std::string error;
    // A read may return fewer frames than asked, so it repeats until the block is full. With 3,000
    // frames left in a looping clip, the block takes those and then 5,192 from the start, leaving
    // next at 5,192.
    while (filled < kStreamBlockFrames && !s.ended) {
        const long n =
            s.ogg.read(s.block.data() + filled * channels, kStreamBlockFrames - filled, error);
        // An error ends the stream, but frames already in the block are still queued and heard.
        if (n < 0) {
            logError("AlAudioDevice: the clip \"" + voice.clip->name + "\": " + error);
            s.ended = true;
        } else if (n > 0) {
            filled += n;
            s.next += n;
        } else if (!s.loop || s.next == 0 || !s.ogg.rewind(error)) {
            s.ended = true; // played once, or nothing at all to loop
        } else {
            s.next = 0; // the loop's start follows its end in the same block
        }
    }
    if (filled == 0) return false;
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, s.block.data(),
                 static_cast<ALsizei>(filled * channels * sizeof(std::int16_t)),
                 s.ogg.sampleRate());
    alSourceQueueBuffers(voice.source, 1, &buffer);
    s.starts[s.queued++] = start;
    return true;
}

// Called at each update while the source plays, and must come round before the queued blocks run
// out.
void AlAudioDevice::refill(Voice& voice) {
    Stream& s = *voice.stream;
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && s.queued > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        // Buffers leave the queue oldest first, so the starts move down with them and starts[0]
        // stays the oldest one's.
        std::copy(s.starts.begin() + 1, s.starts.begin() + s.queued, s.starts.begin());
        --s.queued;
        // After the end, played buffers are not queued again, so the queue drains and the voice
        // stops by itself.
        if (!s.ended) queueBlock(voice, buffer);
    }
    // A frame long enough to play the whole queue stops the voice: it goes on where it was.
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    // The played buffers are already off the queue, so playing again begins with the first block
    // not yet heard.
    if (state == AL_STOPPED && s.queued > 0) alSourcePlay(voice.source);
}

// Does nothing for a voice without a stream. The order matters: only a stopped source gives up its
// queue, and only buffers off the queue can be deleted.
void AlAudioDevice::stopStream(Voice& voice) {
    if (!voice.stream) return;
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0); // unqueues every buffer of a stopped voice
    alDeleteBuffers(kStreamBuffers, voice.stream->buffers.data());
    voice.stream.reset();
}

} // namespace engine::sdl
