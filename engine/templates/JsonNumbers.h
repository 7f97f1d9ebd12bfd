#pragma once
// Numbers out of JSON files, kept inside the range of the type that holds them: a value past
// the largest float or int is the largest one rather than a conversion with no defined result.
#include <algorithm>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

// `v` must be a number.
inline float jsonFloat(const nlohmann::json& v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v.get<double>(), -kMax, kMax));
}

// `v` must be an integer.
inline int jsonInt(const nlohmann::json& v) {
    constexpr auto kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (v.is_number_unsigned())
        return static_cast<int>(std::min<std::uint64_t>(v.get<std::uint64_t>(), kMax));
    return static_cast<int>(std::clamp<std::int64_t>(v.get<std::int64_t>(), kMin, kMax));
}

} // namespace engine
