#pragma once
// The audio system: advances every source's clock after the frame steps (in unscaled time) and
// hands the sources to the device, which plays what it can. A source on an inactive object stops.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"

namespace engine {

class AudioClip;

// The sound output of a backend. The null device plays nothing.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Brings the device's voices in line with the sources: started, stopped, paused, gain, pitch.
    virtual void update(const std::vector<AudioSource*>& sources, bool muted) = 0;
    // A source is going away: release its voice.
    virtual void release(AudioSource& source) = 0;
};

// A device that plays nothing: headless runs, a muted window, a machine without sound.
class SilentAudioDevice : public AudioDevice {
public:
    void update(const std::vector<AudioSource*>&, bool) override {}
    void release(AudioSource&) override {}
};

class Audio : public SceneSystem {
public:
    explicit Audio(Scene& scene) : scene_(scene) { sources_.reserve(64); }

    void setDevice(AudioDevice* device) { device_ = device; }
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }
    const std::vector<AudioSource*>& sources() const { return sources_; }
    int playingCount() const;

    bool componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;
    void renderStep() override;

private:
    Scene& scene_;
    AudioDevice* device_ = nullptr;
    bool muted_ = false;
    std::vector<AudioSource*> sources_;
};

} // namespace engine
