// Pictures: PNG or JPEG, decoded at once and opened for a decode on first use; both ways must
// agree on the size and the pixels.
#include "FuzzSupport.h"
#include "engine/templates/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes = fuzzing::bytesOf(data, size);
    engine::Texture t;
    std::string error;
    const bool decoded = engine::Texture::decode(bytes, t, error);
    if (decoded) {
        if (t.bytes().size() != static_cast<std::size_t>(t.width()) * t.height() * 4)
            __builtin_trap();
        t.sample(0.5f, 0.5f);
    }
    engine::Texture later;
    const bool opened = engine::Texture::open(
        std::make_shared<const std::vector<std::uint8_t>>(bytes), later, error);
    if (decoded && !opened) __builtin_trap(); // the header alone refused a good picture
    if (opened) {
        const bool good = later.ensureDecoded();
        if (good != decoded) __builtin_trap();
        if (later.bytes().size() != static_cast<std::size_t>(later.width()) * later.height() * 4)
            __builtin_trap();
        if (decoded && (later.width() != t.width() || later.bytes() != t.bytes())) __builtin_trap();
    }
    return 0;
}
