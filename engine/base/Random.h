#pragma once
// The shared seedable random generator (xorshift128). Everything that draws chance in the game
// goes through one of these, so a recorded run replays exactly.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 0x9E3779B9u) { setSeed(seed); }

    void setSeed(std::uint32_t seed);
    // Here rather than out of line: a particle burst draws hundreds of these in one frame.
    std::uint32_t next() {
        const std::uint32_t t = x_ ^ (x_ << 11);
        x_ = y_;
        y_ = z_;
        z_ = w_;
        w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
        return w_;
    }
    // Integer in [min, maxExclusive); answers min when the range is empty.
    int range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        const auto span = static_cast<std::uint32_t>(maxExclusive - min);
        return min + static_cast<int>(next() % span);
    }
    // Float in [min, max], both ends included.
    float range(float min, float max) { return min + (max - min) * value(); }
    // Float in [0, 1].
    float value() { return static_cast<float>(next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu); }

private:
    std::uint32_t x_, y_, z_, w_;
};

} // namespace engine
