#pragma once
// The asset tables of the four pooled actor families: where each kind's template lives and what
// its pooled instance is called. The pools find an idle instance of a kind again by that name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "core/clGameDefs.h"

namespace actor_defs {
// Kind k is (k, aNamePrefix + the k-th capital letter, that letter alone).
template <std::size_t N>
std::array<clGameDefs::stAssetDef, N> mLetterKinds(const char* aNamePrefix) {
    static_assert(N <= 26, "one capital letter per kind");
    return [&]<std::size_t... k>(std::index_sequence<k...>) {
        return std::array<clGameDefs::stAssetDef, N>{clGameDefs::stAssetDef(
            static_cast<std::int32_t>(k), aNamePrefix + std::string(1, static_cast<char>('A' + k)),
            std::string(1, static_cast<char>('A' + k)))...};
    }
    (std::make_index_sequence<N>{});
}
} // namespace actor_defs

// The twenty-six vehicle kinds, A to Z.
class clEnemyDefs {
public:
    static constexpr std::int32_t cTYPE_COUNT = 26;
    // clang-format off
    static constexpr std::int32_t cENEMY_A = 0, cENEMY_B = 1, cENEMY_C = 2, cENEMY_D = 3,
        cENEMY_E = 4, cENEMY_F = 5, cENEMY_G = 6, cENEMY_H = 7, cENEMY_I = 8, cENEMY_J = 9,
        cENEMY_K = 10, cENEMY_L = 11, cENEMY_M = 12, cENEMY_N = 13, cENEMY_O = 14, cENEMY_P = 15,
        cENEMY_Q = 16, cENEMY_R = 17, cENEMY_S = 18, cENEMY_T = 19, cENEMY_U = 20, cENEMY_V = 21,
        cENEMY_W = 22, cENEMY_X = 23, cENEMY_Y = 24, cENEMY_Z = 25;
    // clang-format on
    static constexpr const char* cASSET_PATH = "Game/Enemies/Enemy_";
    static std::span<const clGameDefs::stAssetDef> cTYPES_DEF() {
        static const auto defs = actor_defs::mLetterKinds<cTYPE_COUNT>("Enemy_");
        return defs;
    }
};

// The four turret kinds, A to D.
class clHazardDefs {
public:
    static constexpr std::int32_t cTYPE_COUNT = 4;
    static constexpr std::int32_t cHAZARD_A = 0, cHAZARD_B = 1, cHAZARD_C = 2, cHAZARD_D = 3;
    static constexpr const char* cASSET_PATH = "Game/Hazards/Hazard_";
    static std::span<const clGameDefs::stAssetDef> cTYPES_DEF() {
        static const auto defs = actor_defs::mLetterKinds<cTYPE_COUNT>("Hazard_");
        return defs;
    }
};

// The one gem kind.
class clItemDefs {
public:
    static constexpr std::int32_t cTYPE_COUNT = 1;
    static constexpr std::int32_t cITEM_A = 0;
    static constexpr const char* cASSET_PATH = "Game/Items/Item_";
    static std::span<const clGameDefs::stAssetDef> cTYPES_DEF() {
        static const auto defs = actor_defs::mLetterKinds<cTYPE_COUNT>("Item_");
        return defs;
    }
};

// The one projectile kind; vehicles and the ball know a shot by its instance name.
class clProjectileDefs {
public:
    static constexpr std::int32_t cTYPE_COUNT = 1;
    static constexpr std::int32_t cPROJECTILE_A = 0;
    static constexpr const char* cASSET_PATH = "Game/Projectiles/Projectile_";
    static std::span<const clGameDefs::stAssetDef> cTYPES_DEF() {
        static const auto defs = actor_defs::mLetterKinds<cTYPE_COUNT>("Projectile_");
        return defs;
    }
};
