// An input script of touches and keys.
#include "FuzzSupport.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::bench();
    engine::InputScript script = engine::InputScript::parse(fuzzing::textOf(data, size), "fuzz");
    std::vector<engine::InputEvent> out;
    script.take(1e9, out);
    // bench() emptied the log before the parse; this drops what the parse itself logged, so none
    // of it outlives the run.
    engine::LogCapture::instance().reset();
    return 0;
}
