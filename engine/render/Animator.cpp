/*
 * Plays one keyframe clip at a time on scene objects found by path. setInteger, play and onStart
 * all go through enter, which makes a state current, looks up a target for each track and poses
 * the targets at once. From then on onFrame drives advance, which moves time_, poses again through
 * apply and then sends the events that the step passed. For a looping clip time_ keeps growing and
 * just the sampling time wraps.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/AnimationClip.h"
#include "engine/templates/Material.h"
#include "engine/templates/TemplateReader.h"

namespace engine {

namespace {
// currentState returns a reference, so the answer for "no state" has to outlive the call.
const std::string kNoState;
}

// The value is kept even when no state matches, and the current clip then runs on. With duplicate
// values the first state in the list wins. Setting the value of the state already playing does not
// restart it, so this can be called every frame.
void Animator::setInteger(std::string_view parameter, int value) {
    if (parameter != parameter_) return;
    value_ = value;
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].value == value) {
            if (!entered_ || i != current_) enter(i, 0);
            return;
        }
}

int Animator::getInteger(std::string_view parameter) const {
    return parameter == parameter_ ? value_ : 0;
}

// Unlike setInteger, this restarts a state that is already current, and it leaves value_ alone.
bool Animator::play(std::string_view state, float normalizedTime) {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state) {
            enter(i, normalizedTime);
            return true;
        }
    return false;
}

const std::string& Animator::currentState() const {
    return entered_ && current_ < states_.size() ? states_[current_].name : kNoState;
}

float Animator::normalizedTime() const {
    if (!entered_ || current_ >= states_.size() || !states_[current_].clip) return 0;
    const float length = states_[current_].clip->length;
    // A clip without length counts as finished, which also avoids dividing by zero.
    return length > 0 ? time_ / length : 1;
}

bool Animator::isPlaying() const {
    if (!entered_ || current_ >= states_.size() || !states_[current_].clip) return false;
    const AnimationClip& c = *states_[current_].clip;
    return c.loop || time_ < c.length;
}

void Animator::enter(std::size_t state, float normalizedTime) {
    current_ = state;
    entered_ = true;
    // targets_ runs parallel to the clip's tracks: apply indexes both with the same k, so a path
    // that finds nothing keeps its slot as null.
    targets_.clear();
    const AnimationClip* clip = states_[state].clip;
    time_ = clip ? normalizedTime * clip->length : 0;
    if (!clip) return;
    for (const AnimationTrack& t : clip->tracks) targets_.push_back(object().find(t.path));
    apply();
    // Events at the very start of the clip belong to this entry.
    for (const AnimationEvent& e : clip->events)
        if (e.time <= time_ && e.time >= 0 && time_ == 0) object().sendMessage(e.name);
}

void Animator::apply() {
    const AnimationClip* clip = states_[current_].clip;
    if (!clip) return;
    // With a length of 2, a looping clip at time_ 5 is sampled at 1, while normalizedTime answers
    // 2.5.
    const float t = clip->loop && clip->length > 0 ? std::fmod(time_, clip->length) : time_;
    for (std::size_t k = 0; k < clip->tracks.size(); ++k) {
        SceneObject* target = targets_[k];
        if (!target) continue;
        const AnimationTrack& track = clip->tracks[k];
        const Vec4 v = track.sample(t);
        Transform& tr = target->transform();
        switch (track.property) {
        case AnimatedProperty::Position:
            tr.setLocalPosition(Vec3(v));
            break;
        case AnimatedProperty::Rotation:
            tr.setLocalEulerAngles(Vec3(v));
            break;
        case AnimatedProperty::Scale:
            tr.setLocalScale(Vec3(v));
            break;
        case AnimatedProperty::Active:
            target->setActive(v.x >= 0.5f);
            break;
        case AnimatedProperty::Color:
            if (auto* s = target->getComponent<SpriteRenderer>()) s->color = v;
            if (auto* m = target->getComponent<MeshRenderer>())
                if (Material* mat = m->material()) mat->setColor("_MainColor", v);
            if (auto* text = target->getComponent<TextMesh>()) text->setColor(v);
            break;
        }
    }
}

void Animator::advance(float dt) {
    if (!entered_ || current_ >= states_.size()) return;
    const AnimationClip* clip = states_[current_].clip;
    if (!clip) return;
    const float before = time_;
    time_ += dt * speed * states_[current_].speed;
    // A clip that plays once stops at its end, but one entered beyond the end holds its place:
    // with length 2, a step from 1.9 to 2.2 gives 2, and one from 3 to 3.3 stays at 3.
    if (!clip->loop) time_ = std::min(time_, std::max(before, clip->length));
    apply();
    // Events strictly after the old time and up to the new one, lap by lap for looping clips.
    if (clip->events.empty() || time_ <= before) return;
    const float length = clip->length > 0 ? clip->length : 1;
    const std::size_t state = current_;
    // With length 2 and a step from 1.5 to 4.5, the laps begin at 0, 2 and 4; an event at 0.2 is
    // sent for 2.2 and 4.2 but not again for 0.2.
    for (float lap = std::floor(before / length) * length; lap <= time_; lap += length) {
        for (const AnimationEvent& e : clip->events) {
            const float at = lap + e.time;
            if (at > before && at <= time_) {
                object().sendMessage(e.name);
                if (current_ != state) return; // a handler switched state
            }
        }
        if (!clip->loop) break;
    }
}

void Animator::onStart() {
    // A state entered before the start is kept; otherwise the first in the list is the default.
    if (!entered_ && !states_.empty()) enter(0, 0);
}

void Animator::onFrame() {
    advance(unscaledTime ? scene().time().unscaledDeltaTime() : scene().time().deltaTime());
}

void Animator::readTemplate(TemplateReader& r) {
    // keys: parameter ("state"), unscaledTime (false), speed (1),
    //       states ([{ name, clip (animation path), value (index), speed (1) }])
    parameter_ = r.text("parameter", "state");
    unscaledTime = r.flag("unscaledTime", false);
    speed = r.number("speed", 1);
    states_.clear();
    int index = 0;
    for (TemplateReader& s : r.records("states")) {
        State st;
        st.name = s.text("name", "State" + std::to_string(index));
        st.clip = s.animation("clip");
        // The list position is the default value, so a third state without one is selected by 2.
        st.value = s.integer("value", index);
        st.speed = s.number("speed", 1);
        states_.push_back(std::move(st));
        ++index;
    }
}

} // namespace engine
