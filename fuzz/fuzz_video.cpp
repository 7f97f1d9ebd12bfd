// The newsfeed's downloaded "video.mp4" through the window's video decoder: opened, then its
// pictures asked for along the clock, twice round.
#include <thread>

#include "FuzzSupport.h"
#include "engine/backend/sdl/FfmpegVideoDecoder.h"
#include "engine/templates/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = fuzzing::bench().saveFolder() / "video.mp4";
    fuzzing::writeFile(file, data, size);
    engine::sdl::FfmpegVideoDecoder decoder;
    std::string error;
    if (!decoder.open(file.string(), error)) return 0;
    engine::Texture picture(1, 1);
    // The pictures are decoded on the decoder's own thread: give it a moment now and then.
    for (int i = 0; i < 60; ++i) {
        decoder.frameAt((i % 30) * 0.05, picture);
        if (i % 10 == 0) std::this_thread::yield();
    }
    return 0;
}
