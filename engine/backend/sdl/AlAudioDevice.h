#pragma once
// The sound device: the engine's audio sources played through OpenAL. The engine keeps every
// source's timing; this device only follows it (start at the source's time whenever it restarts,
// pause, resume, stop, gain and pitch). With no device at all the game runs silent.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine::sdl {

class AlAudioDevice : public AudioDevice {
public:
    // Opens the named output (null: the system's default). With no device there is one
    // warning and silence after.
    explicit AlAudioDevice(const char* deviceName = nullptr);
    ~AlAudioDevice() override;
    AlAudioDevice(const AlAudioDevice&) = delete;
    AlAudioDevice& operator=(const AlAudioDevice&) = delete;

    void update(const std::vector<AudioSource*>& sources, bool muted) override;
    void release(AudioSource& source) override;

    bool open() const { return context_ != nullptr; }

    // What a source's voice is doing, as the sound library sees it (for tests and diagnostics).
    struct VoiceState {
        bool playing = false, paused = false, looping = false;
        float gain = 0, pitch = 1;
        double offset = 0; // seconds into the clip
    };
    bool inspect(const AudioSource& source, VoiceState& out) const;

private:
    struct Voice {
        unsigned source = 0;                // the library's source name
        const AudioSource* owner = nullptr; // null: free for the next source
        const AudioClip* clip = nullptr;    // the clip queued on the source
        std::uint32_t startCount = 0;       // the owner's start count we last followed
        bool waiting = false;               // started while the owner waits out its delay
    };

    int voiceFor(AudioSource& source);
    unsigned bufferFor(const AudioClip& clip);
    void follow(Voice& voice, AudioSource& source, bool muted);
    void restart(Voice& voice, const AudioSource& source);

    void* device_ = nullptr;  // ALCdevice
    void* context_ = nullptr; // ALCcontext
    std::vector<Voice> voices_;
    std::unordered_map<const AudioClip*, unsigned> buffers_; // one upload per clip
};

} // namespace engine::sdl
