// A template as the loader builds it, with every game component registered; what it builds runs
// one frame and is then cleared away.
#include "FuzzSupport.h"
#include "core/clGameRefs.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Harness& h = fuzzing::bench();
    const std::string text = fuzzing::textOf(data, size);
    if (h.runtime().templates().instantiateText(h.scene(), text, "fuzz.json")) h.frame();
    h.scene().clear();
    clGameRefs::mClear();
    engine::LogCapture::instance().reset();
    return 0;
}
