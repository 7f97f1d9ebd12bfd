/*
 * Drives the backend and the runtime frame by frame: input comes from the backend and the script,
 * or from a replay, then goes to the recorder and the scene before the backend ends the frame.
 * finish() tells the scene at most once that the application quits. The options are held by
 * reference and must outlive the stepper.
 */
#include "engine/runtime/Runner.h"

#include "engine/backend/Backend.h"
#include "engine/runtime/Recording.h"
#include "engine/runtime/Runtime.h"

namespace engine {

FrameStepper::FrameStepper(Backend& backend, Runtime& runtime, const RunOptions& options)
    : backend_(backend), runtime_(runtime), options_(options) {
    in_.events.reserve(64);
    if (!options.recordPath.empty()) {
        recorder_ = std::make_unique<RecordingWriter>();
        // When the file cannot be opened, recording_ stays false and the run goes on unrecorded.
        recording_ = recorder_->open(options.recordPath, options.recordHeader);
    }
    if (!options.replayPath.empty()) {
        replay_ = std::make_unique<RecordingReader>();
        // A recording that cannot be read runs no frame at all.
        if (!replay_->open(options.replayPath)) finished_ = true;
    }
}

FrameStepper::~FrameStepper() = default;

void FrameStepper::finish() {
    if (finished_) return;
    finished_ = true;
    runtime_.scene().applicationQuit();
}

bool FrameStepper::step() {
    if (finished_) return false;
    // Lets a limit of 0 run nothing. With a limit of 3, the check after the frame makes the third
    // step return false.
    if (options_.maxFrames >= 0 && frames_ >= options_.maxFrames) {
        finish();
        return false;
    }
    if (replay_) {
        if (!replay_->next(in_)) {
            finish();
            return false;
        }
        FrameInput ignored;
        backend_.beginFrame(ignored); // keeps the window alive and paced
    } else {
        in_.events.clear();
        backend_.beginFrame(in_);
        if (options_.script)
            options_.script->take(runtime_.scene().time().unscaledTime() + in_.dt, in_.events);
    }
    // Comes after the script has added its events, so they are recorded too, and before the frame
    // runs.
    if (recording_) recorder_->write(in_);
    runtime_.frame(in_);
    backend_.endFrame();
    ++frames_;
    if (options_.afterFrame) options_.afterFrame(runtime_);
    if (runtime_.scene().quitRequested() ||
        (options_.maxFrames >= 0 && frames_ >= options_.maxFrames)) {
        finish();
        return false;
    }
    return true;
}

std::int64_t runFrames(Backend& backend, Runtime& runtime, const RunOptions& options) {
    FrameStepper stepper(backend, runtime, options);
    while (stepper.step()) {
    }
    return stepper.frames();
}

} // namespace engine
