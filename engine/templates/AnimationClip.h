#pragma once
// Keyframe animation of an object tree: tracks of values over time, and named events.
//   { "length": 1.0, "loop": false,
//     "tracks": [ { "path": "Pivot", "property": "position", "keys": [[0, 0,0,0], [0.5, 0,2,0]] },
//                 { "path": "", "property": "scale", "keys": [[0, 1,1,1], [1, 1.2,1.2,1.2]] },
//                 { "path": "Cover", "property": "color", "keys": [[0, 1,1,1,0], [1, 1,1,1,1]] },
//                 { "path": "Badge", "property": "active", "keys": [[0, 0], [0.4, 1]] } ],
//     "events": [ { "time": 0.4, "name": "ANIM_EVENT_IMPACT" } ] }
// Properties: position, rotation (Euler degrees), scale (local), color (the renderer's colour),
// active (the object's flag; a step, not a blend). Values between keys blend linearly.
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class AnimatedProperty { Position, Rotation, Scale, Color, Active };

struct AnimationTrack {
    std::string path; // below the animated object; "" is the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<float> times;
    std::vector<Vec4> values;

    Vec4 sample(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string name; // delivered as a message to the animated object
};

class AnimationClip {
public:
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events; // sorted by time
};

} // namespace engine
