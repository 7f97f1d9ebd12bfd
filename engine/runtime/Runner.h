#pragma once
// The frame loop over a backend: pace, read, (record), run the frame, present; until the frame
// limit, a quit request, or the end of a replay.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/runtime/Recording.h"
#include "engine/scene/FrameInput.h"

namespace engine {

class Backend;
class Runtime;
class RecordingReader;
class RecordingWriter;

struct RunOptions {
    std::int64_t maxFrames = -1;   // -1: until quit
    InputScript* script = nullptr; // events added on top of the backend's, by unscaled time
    std::string recordPath;        // write everything read from outside here
    RecordingHeader recordHeader;  // what the recording holds before its first frame
    std::string replayPath;        // read the frames from here instead of the backend
    // Called after every frame (the app takes its screenshot after the last one).
    std::function<void(Runtime&)> afterFrame;
};

// The same loop one frame at a time, for hosts that own the loop themselves (a browser calls back
// once per display frame).
class FrameStepper {
public:
    FrameStepper(Backend& backend, Runtime& runtime, const RunOptions& options);
    ~FrameStepper();
    FrameStepper(const FrameStepper&) = delete;
    FrameStepper& operator=(const FrameStepper&) = delete;

    // Runs one frame; false once the loop is over (the frame limit, a quit request, the end of a
    // replay), after which the application has been told it quits.
    bool step();
    bool finished() const { return finished_; }
    std::int64_t frames() const { return frames_; }

private:
    void finish();

    Backend& backend_;
    Runtime& runtime_;
    const RunOptions& options_;
    std::unique_ptr<RecordingWriter> recorder_;
    std::unique_ptr<RecordingReader> replay_;
    FrameInput in_;
    std::int64_t frames_ = 0;
    bool recording_ = false;
    bool finished_ = false;
};

// Runs frames; answers the number of frames run.
std::int64_t runFrames(Backend& backend, Runtime& runtime, const RunOptions& options);

} // namespace engine
