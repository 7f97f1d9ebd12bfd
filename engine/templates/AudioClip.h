#pragma once
// A decoded sound: 16-bit samples, interleaved by channel.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Decodes Ogg Vorbis; false with `error` set when the data is not a readable stream.
    static bool decodeOgg(const std::vector<std::uint8_t>& bytes, AudioClip& out,
                          std::string& error);

    std::string name; // file name without folder and extension ("03_Money")
    int channels = 1;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples; // interleaved

    std::int64_t frames() const {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
    // Seconds at pitch 1.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0;
    }
};

} // namespace engine
