// A recording, read frame by frame as a replay reads it.
#include "FuzzSupport.h"
#include "engine/runtime/Recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Harness& h = fuzzing::bench();
    static const std::string path = (h.saveFolder() / "fuzz-recording.txt").string();
    fuzzing::writeFile(path, data, size);
    engine::RecordingReader reader;
    if (!reader.open(path)) return 0;
    engine::FrameInput in;
    for (int frames = 0; frames < 100000 && reader.next(in); ++frames) {
    }
    engine::LogCapture::instance().reset();
    return 0;
}
