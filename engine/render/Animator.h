#pragma once
// A keyframe animation player. Its states are clips; an integer parameter picks the state (each
// state names the value that selects it), or a state is played by name. Clip events are sent as
// messages to the animated object, so a component there handles them by name.
//   { "type": "Animator", "parameter": "state", "unscaledTime": false,
//     "states": [ { "name": "Idle", "clip": "Animations/Hand_Idle", "value": 0 },
//                 { "name": "Tap",  "clip": "Animations/Hand_Tap",  "value": 1, "speed": 1 } ] }
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class AnimationClip;
class SceneObject;

class Animator : public Component {
public:
    struct State {
        std::string name;
        AnimationClip* clip = nullptr;
        int value = 0; // parameter value that selects this state
        float speed = 1;
    };

    void setInteger(std::string_view parameter, int value);
    int getInteger(std::string_view parameter) const;
    // Plays a state from `normalizedTime` (0..1 of its clip); false when there is no such state.
    bool play(std::string_view state, float normalizedTime = 0);
    const std::string& currentState() const;
    bool isInState(std::string_view state) const { return currentState() == state; }
    // Seconds into the clip divided by its length (past 1 for a finished or looped clip).
    float normalizedTime() const;
    // The current clip is still running (a looping clip always is).
    bool isPlaying() const;
    float speed = 1;           // multiplies every state's speed
    bool unscaledTime = false; // run on unscaled time (menus animating while paused)

    // Advances by dt seconds: samples the tracks and sends the events passed.
    void advance(float dt);

    const std::vector<State>& states() const { return states_; }

    void readTemplate(TemplateReader& r) override;
    void onStart() override;
    void onFrame() override;

private:
    void enter(std::size_t state, float normalizedTime);
    void apply();

    std::vector<State> states_;
    std::string parameter_ = "state";
    int value_ = 0;
    std::size_t current_ = 0;
    float time_ = 0; // seconds into the current clip
    bool entered_ = false;
    std::vector<SceneObject*> targets_; // per track of the current clip; refreshed on entry
};

} // namespace engine
