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

} // namespace engine
