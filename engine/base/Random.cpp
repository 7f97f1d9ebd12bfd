/*
 * Steps a four-word state that setSeed() fills from one number; the other draws go through next(),
 * so the same seed and order of calls give the same results.
 */
#include "engine/base/Random.h"

namespace engine {

void Random::setSeed(std::uint32_t seed) {
    // Spread the starting value over the four words the way a Mersenne-style initialiser does.
    x_ = seed;
    y_ = x_ * 1812433253u + 1u;
    z_ = y_ * 1812433253u + 1u;
    w_ = z_ * 1812433253u + 1u;
    if ((x_ | y_ | z_ | w_) == 0) w_ = 1;
}

std::uint32_t Random::next() {
    std::uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_;
}

int Random::range(int min, int maxExclusive) {
    // An empty range returns without a draw, so the sequence does not advance.
    if (maxExclusive <= min) return min;
    const auto span = static_cast<std::uint32_t>(maxExclusive - min);
    return min + static_cast<int>(next() % span);
}

float Random::value() {
    // The low 23 bits fit a float exactly, and dividing by their maximum makes 1.0 reachable.
    return static_cast<float>(next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

} // namespace engine
