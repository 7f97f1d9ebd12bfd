#include "engine/runtime/Runner.h"

#include "engine/backend/Backend.h"
#include "engine/runtime/Recording.h"
#include "engine/runtime/Runtime.h"

namespace engine {

std::int64_t runFrames(Backend& backend, Runtime& runtime, const RunOptions& options) {
    RecordingWriter recorder;
    RecordingReader replay;
    const bool recording =
        !options.recordPath.empty() && recorder.open(options.recordPath, options.recordHeader);
    const bool replaying = !options.replayPath.empty();
    if (replaying && !replay.open(options.replayPath)) return 0;

    FrameInput in;
    in.events.reserve(64);
    std::int64_t frames = 0;
    while (options.maxFrames < 0 || frames < options.maxFrames) {
        if (replaying) {
            if (!replay.next(in)) break;
            FrameInput ignored;
            backend.beginFrame(ignored); // keeps the window alive and paced
        } else {
            in.events.clear();
            backend.beginFrame(in);
            if (options.script)
                options.script->take(runtime.scene().time().unscaledTime() + in.dt, in.events);
        }
        if (recording) recorder.write(in);
        runtime.frame(in);
        backend.endFrame();
        ++frames;
        if (options.afterFrame) options.afterFrame(runtime);
        if (runtime.scene().quitRequested()) break;
    }
    runtime.scene().applicationQuit();
    return frames;
}

} // namespace engine
