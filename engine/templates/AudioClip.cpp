#include "engine/templates/AudioClip.h"

#include <cstdlib>

#include <stb_vorbis.h>

namespace engine {

bool AudioClip::decodeOgg(const std::vector<std::uint8_t>& bytes, AudioClip& out,
                          std::string& error) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                &channels, &rate, &data);
    if (frames < 0 || !data) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    out.channels = channels;
    out.sampleRate = rate;
    out.samples.assign(data, data + static_cast<std::size_t>(frames) * channels);
    std::free(data);
    return true;
}

} // namespace engine
