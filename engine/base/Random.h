#pragma once
// The shared seedable random generator (xorshift128). Everything that draws chance in the game
// goes through one of these, so a recorded run replays exactly.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 0x9E3779B9u) { setSeed(seed); }

    void setSeed(std::uint32_t seed);
    std::uint32_t next();
    // Integer in [min, maxExclusive); answers min when the range is empty.
    int range(int min, int maxExclusive);
    // Float in [min, max], both ends included.
    float range(float min, float max);
    // Float in [0, 1].
    float value();

private:
    std::uint32_t x_, y_, z_, w_;
};

} // namespace engine
