#pragma once
// The frame loop over a backend: pace, read, (record), run the frame, present; until the frame
// limit, a quit request, or the end of a replay.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/runtime/Recording.h"

namespace engine {

class Backend;
class Runtime;

struct RunOptions {
    std::int64_t maxFrames = -1;   // -1: until quit
    InputScript* script = nullptr; // events added on top of the backend's, by unscaled time
    std::string recordPath;        // write everything read from outside here
    RecordingHeader recordHeader;  // what the recording holds before its first frame
    std::string replayPath;        // read the frames from here instead of the backend
    // Called after every frame (the app takes its screenshot after the last one).
    std::function<void(Runtime&)> afterFrame;
};

// Runs frames; answers the number of frames run.
std::int64_t runFrames(Backend& backend, Runtime& runtime, const RunOptions& options);

} // namespace engine
