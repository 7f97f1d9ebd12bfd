// Turns a clip from the table into its .ogg file, making sure what the game decodes is still
// within peak and, for loops, still joins without a jump.
#pragma once

#include "clips.hpp"

#include <cstdint>
#include <filesystem>

namespace soundgen {

struct Exported {
    std::filesystem::path path;
    std::size_t frames = 0;
    std::size_t channels = 0;
    std::uintmax_t bytes = 0;
};

Exported exportClip(const ClipSpec& entry, const std::filesystem::path& resourcesDir);

// Largest jump, over all channels, from the last sample back to the first.
double seamJump(const Audio& audio);

} // namespace soundgen
