#pragma once
// The sound device: the engine's audio sources played through OpenAL. The engine keeps every
// source's timing; this device only follows it (start at the source's time whenever it restarts,
// pause, resume, stop, gain and pitch). With no device at all the game runs silent.
//
// Short clips are decoded whole the first time they play and kept in one buffer each. Long ones
// (music) are streamed: each playing voice decodes a few blocks ahead into a small queue of
// buffers, refilled every update from the main thread, looping by going back to the start in the
// middle of a block, so a loop has no gap. Stopping a streamed voice gives its buffers back.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/templates/AudioClip.h"

namespace engine::sdl {

class AlAudioDevice : public AudioDevice {
public:
    // Opens the named output (null: the system's default). With no device there is one
    // warning and silence after.
    explicit AlAudioDevice(const char* deviceName = nullptr);
    // A device that plays into memory instead of a speaker, in stereo floats at `sampleRate`, for
    // recording the mix; null with `error` set when the sound library cannot.
    static std::unique_ptr<AlAudioDevice> openLoopback(int sampleRate, std::string& error);
    // Mixes the next `frames` frames of a loopback device into `out` (2 floats a frame).
    void renderLoopback(float* out, int frames);
    ~AlAudioDevice() override;
    AlAudioDevice(const AlAudioDevice&) = delete;
    AlAudioDevice& operator=(const AlAudioDevice&) = delete;

    void update(const std::vector<AudioSource*>& sources, bool muted) override;
    void release(AudioSource& source) override;

    bool open() const { return context_ != nullptr; }

    // Clips longer than this that are still encoded are streamed, not decoded whole.
    static constexpr double kStreamAboveSeconds = 8.0;
    static constexpr int kStreamBuffers = 4;
    static constexpr long kStreamBlockFrames = 8192; // per buffer: under 0.2 s at 44.1 kHz

    // What a source's voice is doing, as the sound library sees it (for tests and diagnostics).
    struct VoiceState {
        bool playing = false, paused = false, looping = false;
        float gain = 0, pitch = 1;
        double offset = 0; // seconds into the clip
        bool streamed = false;
        int queuedBuffers = 0; // of a streamed voice
    };
    bool inspect(const AudioSource& source, VoiceState& out) const;
    // Buffers held by streamed voices, all of them together.
    int streamBuffers() const;

private:
    struct Unopened {};
    explicit AlAudioDevice(Unopened) {}

    // A long clip decoded as it plays.
    struct Stream {
        OggStream ogg;
        std::array<unsigned, kStreamBuffers> buffers{};
        // The clip frame each queued buffer starts at, oldest first, for the voice's offset.
        std::array<std::int64_t, kStreamBuffers> starts{};
        int queued = 0;
        std::int64_t next = 0; // the next frame to decode
        bool loop = false;
        bool ended = false; // a clip played once has been decoded to its end
        std::vector<std::int16_t> block;
    };
    struct Voice {
        unsigned source = 0;                // the library's source name
        const AudioSource* owner = nullptr; // null: free for the next source
        const AudioClip* clip = nullptr;    // the clip queued on the source
        std::uint32_t startCount = 0;       // the owner's start count we last followed
        bool waiting = false;               // started while the owner waits out its delay
        std::unique_ptr<Stream> stream;     // a streamed clip's decoder and queue
    };

    int voiceFor(AudioSource& source);
    unsigned bufferFor(const AudioClip& clip);
    void follow(Voice& voice, AudioSource& source, bool muted);
    void restart(Voice& voice, const AudioSource& source);
    bool streams(const AudioClip& clip) const;
    // Starts streaming the voice's clip from `frame`; false when it cannot be decoded.
    bool startStream(Voice& voice, std::int64_t frame, bool loop);
    // Decodes the next block into `buffer` and queues it; false at the end of a clip played once.
    bool queueBlock(Voice& voice, unsigned buffer);
    // Queues again the buffers the library has played, and restarts a voice that ran dry.
    void refill(Voice& voice);
    void stopStream(Voice& voice);

    void* device_ = nullptr;  // ALCdevice
    void* context_ = nullptr; // ALCcontext
    std::vector<Voice> voices_;
    std::unordered_map<const AudioClip*, unsigned> buffers_; // one upload per clip
    std::unordered_set<const AudioClip*> brokenStreams_;     // streams that would not decode
};

} // namespace engine::sdl
