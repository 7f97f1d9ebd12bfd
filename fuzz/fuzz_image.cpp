// Pictures: PNG or JPEG.
#include "FuzzSupport.h"
#include "engine/templates/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Texture t;
    std::string error;
    if (engine::Texture::decode(fuzzing::bytesOf(data, size), t, error)) {
        if (t.bytes().size() != static_cast<std::size_t>(t.width()) * t.height() * 4)
            __builtin_trap();
        t.sample(0.5f, 0.5f);
    }
    return 0;
}
