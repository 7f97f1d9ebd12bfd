// Ogg Vorbis, decoded whole and streamed with a rewind.
#include <memory>

#include "FuzzSupport.h"
#include "engine/templates/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::make_shared<const fuzzing::Bytes>(fuzzing::bytesOf(data, size));
    engine::AudioClip clip;
    std::string error;
    engine::AudioClip::decodeOgg(*bytes, clip, error);
    engine::OggStream stream;
    if (stream.open(bytes, error)) {
        std::vector<std::int16_t> block(static_cast<std::size_t>(512) * stream.channels());
        for (int pass = 0; pass < 2; ++pass) {
            long total = 0;
            for (long n; (n = stream.read(block.data(), 512, error)) > 0 && total < 4'000'000;)
                total += n;
            if (!stream.rewind(error)) break;
        }
    }
    return 0;
}
