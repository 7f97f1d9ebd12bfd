#pragma once
// Layer names to layer indices (0..31) and masks. "Default" is layer 0; every other name gets the
// next free index the first time it is named, so a game that names its layers in a fixed order
// at start-up always sees the same numbers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

class Layers {
public:
    Layers();
    // The index of a name, registering it when new; -1 when all 32 are taken.
    int index(std::string_view name);
    // The index of a known name, -1 otherwise.
    int find(std::string_view name) const;
    std::string_view name(int index) const;
    LayerMask mask(std::string_view name) { return bit(index(name)); }
    static LayerMask bit(int index) { return index < 0 ? 0u : (1u << index); }

private:
    std::array<std::string, 32> names_;
    int count_ = 0;
};

} // namespace engine
