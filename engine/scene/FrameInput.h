#pragma once
// Everything one frame reads from outside the game: the backend fills it, a recording stores it,
// a replay gives it back.
#include <cstdint>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

struct FrameInput {
    double dt = 1.0 / 60.0;     // unscaled seconds since the previous frame
    std::int64_t wallTicks = 0; // the platform's wall clock, 100 ns ticks since 0001-01-01
    int screenWidth = 768;      // drawable size in pixels
    int screenHeight = 1024;
    std::vector<InputEvent> events; // in the order they happened
};

} // namespace engine
