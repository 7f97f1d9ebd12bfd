/*
 * Tracks the scene's audio sources as components come and go, and once per render step advances
 * their clocks before showing them to the device. Without a device the clocks still run.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {

bool Audio::componentAdded(Component& c) {
    auto* s = dynamic_cast<AudioSource*>(&c);
    if (s) sources_.push_back(s);
    return s != nullptr;
}

void Audio::componentRemoved(Component& c) {
    if (auto* s = dynamic_cast<AudioSource*>(&c)) {
        // The device lets go of its voice first, while the source is still a valid object.
        if (device_) device_->release(*s);
        std::erase(sources_, s);
    }
}

int Audio::playingCount() const {
    int n = 0;
    for (const AudioSource* s : sources_) n += s->isPlaying() ? 1 : 0;
    return n;
}

void Audio::renderStep() {
    const double dt = scene_.time().unscaledDeltaTime();
    for (AudioSource* s : sources_) {
        // A source whose object went inactive falls silent, as it would on the phone.
        if (!s->object().activeInHierarchy() && s->state() != AudioSource::State::Stopped)
            s->stop();
        s->advance(dt);
    }
    if (device_) device_->update(sources_, muted_);
}

} // namespace engine
