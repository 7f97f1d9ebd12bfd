// Ogg Vorbis, decoded whole and streamed with a rewind and a seek: the bytes as they come, and
// again with the checksum of every page put right, so that changed pages reach the decoder instead
// of stopping at the check of their checksum.
#include <memory>

#include "FuzzSupport.h"
#include "engine/templates/AudioClip.h"

namespace {

void decode(const std::shared_ptr<const fuzzing::Bytes>& bytes) {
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
        // And from the middle, as a clip that starts part way through its sound.
        if (stream.isOpen() && stream.totalFrames() > 0 &&
            stream.seek(stream.totalFrames() / 2, error))
            stream.read(block.data(), 512, error);
    }
}

// Puts right the checksum of each whole page from the start; false when none changed.
bool reseal(fuzzing::Bytes& b) {
    bool changed = false;
    for (std::size_t at = 0; at + 27 <= b.size();) {
        const std::size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) break;
        std::size_t length = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) length += b[at + 27 + i];
        if (at + length > b.size()) break;
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < length; ++i) {
            crc ^= static_cast<std::uint32_t>(i >= 22 && i < 26 ? 0 : b[at + i]) << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        for (int k = 0; k < 4; ++k) {
            const auto v = static_cast<std::uint8_t>(crc >> (8 * k));
            changed |= b[at + 22 + k] != v;
            b[at + 22 + k] = v;
        }
        at += length;
    }
    return changed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = fuzzing::bytesOf(data, size);
    decode(std::make_shared<const fuzzing::Bytes>(bytes));
    if (reseal(bytes)) decode(std::make_shared<const fuzzing::Bytes>(std::move(bytes)));
    return 0;
}
