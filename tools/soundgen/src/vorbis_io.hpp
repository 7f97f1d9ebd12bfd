// Ogg Vorbis in and out. Encoding is what the tool is for; decoding lets --check look at
// exactly what the game will hear.
#pragma once

#include "dsp.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace soundgen {

struct EncodeOptions {
    float quality = 0.4f;     // VBR quality, -0.1 .. 1.0
    std::uint32_t serial = 1; // Ogg stream serial; fixed so reruns give identical bytes
    std::vector<std::pair<std::string, std::string>> tags;
};

// Writes `audio` (1 or 2 channels at kSampleRate). Throws std::runtime_error on failure.
void encodeOgg(const std::filesystem::path& path, const Audio& audio, const EncodeOptions& options);

struct DecodedOgg {
    int rate = 0;
    Audio audio;
};

// Reads a whole file. Throws std::runtime_error on failure.
DecodedOgg decodeOgg(const std::filesystem::path& path);

} // namespace soundgen
