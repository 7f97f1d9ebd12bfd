#pragma once
// The dispenser's release tables. Traffic plays three patterns (A, B, C), each a beginning, a
// middle and an end; turrets play three sequences of their own. An entry waits its delay after
// the release before it in the same stream, so a table reads as a timeline, and an entry with no
// actor is a pause. The tables are clDispenser's base so that they read as the dispenser's own.
#include <array>
#include <cstdint>
#include <iterator>
#include <span>

#include "core/clGameDefs.h"

class clDispenserPatterns {
public:
    // One release, written {type, id, node, speed, delay}.
    struct stEntry {
        std::int32_t pType;    // element type code: enemy 5, hazard 4, or -1 for a pause
        std::int32_t pID;      // kind: enemies 0-25 are A-Z, hazards 0-3 are A-D
        std::int32_t pNodeIdx; // enemy lane 0-3, or hazard position 0-15
        float pSpeed;          // units per second
        float pRelease;        // seconds after the previous release of the same sequence
    };
    // One turret sequence.
    struct stPattern {
        std::span<const stEntry> pPattern;
    };

    static constexpr std::int32_t cENEMY = clGameDefs::cGAME_ELEMENT_ENEMY;
    static constexpr std::int32_t cHAZARD = clGameDefs::cGAME_ELEMENT_HAZARD;
    static constexpr std::int32_t cWAIT = clGameDefs::cGAME_ELEMENT_NULL;

    // [SECTION] Traffic
    // clang-format off
    static constexpr stEntry cPATTERN_ENEMY_BEGIN_A[] = {
        {cENEMY,   0,  0, 20.0f, 0.0f}, // Enemy_A
        {cENEMY,   8,  1, 20.0f, 1.5f}, // Enemy_I
        {cENEMY,   3,  0, 20.0f, 1.0f}, // Enemy_D
        {cENEMY,   4,  2, 20.0f, 1.0f}, // Enemy_E
        {cENEMY,   5,  0, 20.0f, 1.0f}, // Enemy_F
        {cENEMY,  20,  3, 20.0f, 1.0f}, // Enemy_U
        {cENEMY,   7,  0, 20.0f, 1.0f}, // Enemy_H
        {cENEMY,  23,  1, 20.0f, 1.5f}, // Enemy_X
        {cENEMY,   1,  2, 20.0f, 1.0f}, // Enemy_B
        {cENEMY,   9,  0, 20.0f, 1.0f}, // Enemy_J
        {cENEMY,  11,  3, 20.0f, 1.0f}, // Enemy_L
        {cENEMY,  12,  2, 20.0f, 1.0f}, // Enemy_M
        {cENEMY,  16,  0, 20.0f, 1.0f}, // Enemy_Q
        {cENEMY,   7,  1, 20.0f, 1.5f}, // Enemy_H
        {cENEMY,  15,  0, 20.0f, 1.0f}, // Enemy_P
        {cENEMY,   5,  2, 20.0f, 1.0f}, // Enemy_F
        {cENEMY,  17,  1, 20.0f, 1.5f}, // Enemy_R
        {cENEMY,   0,  3, 30.0f, 0.0f}, // Enemy_A
        {cENEMY,  22,  2, 20.0f, 1.0f}, // Enemy_W
    };
    static_assert(std::size(cPATTERN_ENEMY_BEGIN_A) == 19);

    static constexpr stEntry cPATTERN_ENEMY_MIDDLE_A[] = {
        {cENEMY,   0,  0, 29.0f, 2.5f}, // Enemy_A
        {cENEMY,  15,  1, 20.0f, 0.5f}, // Enemy_P
        {cENEMY,   2,  3, 20.0f, 0.5f}, // Enemy_C
        {cENEMY,  25,  0, 20.0f, 2.2f}, // Enemy_Z
        {cENEMY,   4,  2, 20.0f, 1.5f}, // Enemy_E
        {cENEMY,  14,  1, 20.0f, 0.0f}, // Enemy_O
        {cENEMY,  17,  0, 20.0f, 1.0f}, // Enemy_R
        {cENEMY,   5,  2, 20.0f, 0.5f}, // Enemy_F
        {cENEMY,  13,  2, 19.0f, 0.5f}, // Enemy_N
        {cENEMY,  22,  3, 20.0f, 0.5f}, // Enemy_W
        {cENEMY,   6,  0, 20.0f, 1.0f}, // Enemy_G
        {cENEMY,   1,  1, 20.0f, 1.5f}, // Enemy_B
        {cWAIT,    0,  0,  0.0f, 0.5f}, // no actor: only the wait
    };
    static_assert(std::size(cPATTERN_ENEMY_MIDDLE_A) == 13);

    static constexpr stEntry cPATTERN_ENEMY_END_A[] = {
        {cENEMY,  23,  2, 20.0f, 0.5f},  // Enemy_X
        {cENEMY,  13,  1, 20.0f, 1.5f},  // Enemy_N
        {cENEMY,   7,  2, 30.0f, 1.0f},  // Enemy_H
        {cENEMY,   3,  2, 29.0f, 0.25f}, // Enemy_D
        {cENEMY,  20,  3, 20.0f, 0.0f},  // Enemy_U
        {cENEMY,   6,  1, 20.0f, 1.0f},  // Enemy_G
        {cENEMY,   4,  2, 20.0f, 1.5f},  // Enemy_E
        {cENEMY,  17,  1, 20.0f, 1.5f},  // Enemy_R
        {cENEMY,  25,  3, 20.0f, 0.5f},  // Enemy_Z
        {cENEMY,  22,  2, 20.0f, 0.0f},  // Enemy_W
        {cENEMY,   7,  1, 20.0f, 1.5f},  // Enemy_H
        {cENEMY,   0,  0, 30.0f, 1.5f},  // Enemy_A
        {cENEMY,   0,  0, 29.0f, 0.5f},  // Enemy_A
        {cENEMY,   9,  1, 20.0f, 1.0f},  // Enemy_J
        {cWAIT,    0,  0,  0.0f, 1.0f},  // no actor: only the wait
    };
    static_assert(std::size(cPATTERN_ENEMY_END_A) == 15);

    static constexpr stEntry cPATTERN_ENEMY_BEGIN_B[] = {
        {cENEMY,  17,  2, 20.0f, 0.0f}, // Enemy_R
        {cENEMY,   8,  3, 20.0f, 1.5f}, // Enemy_I
        {cENEMY,   4,  2, 20.0f, 1.0f}, // Enemy_E
        {cENEMY,  15,  0, 20.0f, 1.0f}, // Enemy_P
        {cENEMY,   5,  2, 20.0f, 1.0f}, // Enemy_F
        {cENEMY,   0,  1, 20.0f, 1.5f}, // Enemy_A
        {cENEMY,   7,  2, 20.0f, 1.0f}, // Enemy_H
        {cENEMY,  23,  3, 20.0f, 0.0f}, // Enemy_X
        {cENEMY,   1,  0, 20.0f, 1.5f}, // Enemy_B
        {cENEMY,  22,  2, 20.0f, 1.2f}, // Enemy_W
        {cENEMY,  12,  1, 20.0f, 1.5f}, // Enemy_M
        {cENEMY,   6,  0, 20.0f, 1.0f}, // Enemy_G
        {cENEMY,  16,  2, 20.0f, 1.0f}, // Enemy_Q
        {cENEMY,   3,  3, 20.0f, 0.5f}, // Enemy_D
        {cENEMY,  15,  2, 20.0f, 1.0f}, // Enemy_P
        {cENEMY,   5,  0, 20.0f, 1.0f}, // Enemy_F
        {cENEMY,  18,  3, 20.0f, 1.5f}, // Enemy_S
        {cENEMY,   0,  1, 20.0f, 0.5f}, // Enemy_A
        {cENEMY,  20,  0, 20.0f, 1.0f}, // Enemy_U
    };
    static_assert(std::size(cPATTERN_ENEMY_BEGIN_B) == 19);

    static constexpr stEntry cPATTERN_ENEMY_MIDDLE_B[] = {
        {cENEMY,  13,  2, 20.0f, 1.5f}, // Enemy_N
        {cENEMY,  15,  2, 19.0f, 0.5f}, // Enemy_P
        {cENEMY,  21,  1, 20.0f, 2.2f}, // Enemy_V
        {cENEMY,   9,  0, 20.0f, 0.5f}, // Enemy_J
        {cENEMY,  13,  1, 20.0f, 1.5f}, // Enemy_N
        {cENEMY,  20,  3, 20.0f, 0.5f}, // Enemy_U
        {cENEMY,   3,  2, 30.0f, 1.5f}, // Enemy_D
        {cENEMY,   3,  2, 29.0f, 0.3f}, // Enemy_D
        {cENEMY,  15,  3, 20.0f, 0.5f}, // Enemy_P
        {cENEMY,   2,  1, 20.0f, 0.5f}, // Enemy_C
        {cENEMY,  25,  2, 20.0f, 2.0f}, // Enemy_Z
        {cENEMY,  17,  0, 20.0f, 1.0f}, // Enemy_R
        {cENEMY,  14,  3, 20.0f, 0.5f}, // Enemy_O
        {cENEMY,   4,  2, 20.0f, 1.0f}, // Enemy_E
        {cENEMY,   5,  0, 20.0f, 0.5f}, // Enemy_F
        {cENEMY,  13,  0, 19.0f, 0.5f}, // Enemy_N
        {cENEMY,  22,  1, 20.0f, 1.5f}, // Enemy_W
        {cENEMY,   6,  2, 20.0f, 1.0f}, // Enemy_G
        {cENEMY,   1,  3, 20.0f, 1.0f}, // Enemy_B
        {cWAIT,    0,  0,  0.0f, 2.5f}, // no actor: only the wait
    };
    static_assert(std::size(cPATTERN_ENEMY_MIDDLE_B) == 20);

    static constexpr stEntry cPATTERN_ENEMY_END_B[] = {
        {cENEMY,  23,  2, 20.0f, 0.5f},  // Enemy_X
        {cENEMY,  18,  3, 20.0f, 0.5f},  // Enemy_S
        {cENEMY,   7,  2, 30.0f, 1.5f},  // Enemy_H
        {cENEMY,   3,  2, 29.0f, 0.25f}, // Enemy_D
        {cENEMY,  20,  1, 20.0f, 0.8f},  // Enemy_U
        {cENEMY,  16,  3, 20.0f, 1.5f},  // Enemy_Q
        {cENEMY,   4,  0, 20.0f, 1.5f},  // Enemy_E
        {cENEMY,  25,  1, 20.0f, 1.5f},  // Enemy_Z
        {cENEMY,  22,  0, 20.0f, 0.5f},  // Enemy_W
        {cENEMY,  17,  3, 20.0f, 0.5f},  // Enemy_R
        {cENEMY,   7,  3, 19.0f, 0.5f},  // Enemy_H
        {cENEMY,   0,  0, 30.0f, 2.5f},  // Enemy_A
        {cENEMY,   0,  0, 29.0f, 0.5f},  // Enemy_A
        {cENEMY,   5,  0, 20.0f, 0.5f},  // Enemy_F
        {cENEMY,   9,  3, 20.0f, 0.5f},  // Enemy_J
        {cWAIT,    0,  0,  0.0f, 1.0f},  // no actor: only the wait
    };
    static_assert(std::size(cPATTERN_ENEMY_END_B) == 16);

    static constexpr stEntry cPATTERN_ENEMY_BEGIN_C[] = {
        {cENEMY,  20,  0, 20.0f, 0.0f}, // Enemy_U
        {cENEMY,   8,  2, 20.0f, 2.0f}, // Enemy_I
        {cENEMY,  15,  0, 20.0f, 1.5f}, // Enemy_P
        {cENEMY,   0,  3, 20.0f, 0.5f}, // Enemy_A
        {cENEMY,   5,  1, 20.0f, 1.0f}, // Enemy_F
        {cENEMY,   3,  0, 20.0f, 1.0f}, // Enemy_D
        {cENEMY,  18,  1, 20.0f, 1.5f}, // Enemy_S
        {cENEMY,  23,  2, 20.0f, 1.2f}, // Enemy_X
        {cENEMY,   2,  3, 20.0f, 0.0f}, // Enemy_C
        {cENEMY,  11,  0, 20.0f, 1.0f}, // Enemy_L
        {cENEMY,  16,  1, 19.0f, 1.5f}, // Enemy_Q
        {cENEMY,  12,  3, 20.0f, 1.0f}, // Enemy_M
        {cENEMY,   9,  1, 20.0f, 0.0f}, // Enemy_J
        {cENEMY,   6,  2, 20.0f, 1.0f}, // Enemy_G
        {cENEMY,   4,  0, 20.0f, 1.0f}, // Enemy_E
        {cENEMY,  15,  0, 19.0f, 0.5f}, // Enemy_P
        {cENEMY,  17,  2, 20.0f, 0.5f}, // Enemy_R
        {cENEMY,  22,  1, 20.0f, 1.5f}, // Enemy_W
        {cENEMY,  11,  3, 30.0f, 0.0f}, // Enemy_L
    };
    static_assert(std::size(cPATTERN_ENEMY_BEGIN_C) == 19);

    static constexpr stEntry cPATTERN_ENEMY_MIDDLE_C[] = {
        {cENEMY,   6,  0, 20.0f, 1.5f},  // Enemy_G
        {cENEMY,  20,  2, 20.0f, 1.0f},  // Enemy_U
        {cENEMY,   3,  0, 30.0f, 1.7f},  // Enemy_D
        {cENEMY,   3,  0, 29.0f, 0.3f},  // Enemy_D
        {cENEMY,  25,  1, 20.0f, 0.5f},  // Enemy_Z
        {cENEMY,  15,  2, 20.0f, 1.0f},  // Enemy_P
        {cENEMY,   2,  3, 20.0f, 0.5f},  // Enemy_C
        {cENEMY,   4,  0, 20.0f, 1.0f},  // Enemy_E
        {cENEMY,   5,  2, 20.0f, 1.5f},  // Enemy_F
        {cENEMY,   7,  2, 19.0f, 0.75f}, // Enemy_H
        {cENEMY,  22,  3, 20.0f, 0.0f},  // Enemy_W
        {cENEMY,   6,  0, 20.0f, 1.0f},  // Enemy_G
        {cENEMY,   1,  2, 20.0f, 2.0f},  // Enemy_B
    };
    static_assert(std::size(cPATTERN_ENEMY_MIDDLE_C) == 13);

    static constexpr stEntry cPATTERN_ENEMY_END_C[] = {
        {cENEMY,  23,  3, 20.0f, 0.5f},  // Enemy_X
        {cENEMY,  13,  2, 20.0f, 2.5f},  // Enemy_N
        {cENEMY,   3,  3, 30.0f, 1.25f}, // Enemy_D
        {cENEMY,   3,  3, 29.0f, 0.25f}, // Enemy_D
        {cENEMY,  20,  1, 20.0f, 0.0f},  // Enemy_U
        {cENEMY,   4,  2, 20.0f, 1.5f},  // Enemy_E
        {cENEMY,  15,  2, 19.0f, 0.5f},  // Enemy_P
        {cENEMY,  17,  2, 20.0f, 1.5f},  // Enemy_R
        {cENEMY,  25,  0, 20.0f, 0.5f},  // Enemy_Z
        {cENEMY,  22,  3, 20.0f, 0.5f},  // Enemy_W
        {cENEMY,   7,  2, 20.0f, 2.5f},  // Enemy_H
        {cENEMY,   1,  0, 30.0f, 1.0f},  // Enemy_B
        {cENEMY,   0,  0, 29.0f, 0.5f},  // Enemy_A
        {cENEMY,   9,  1, 20.0f, 0.5f},  // Enemy_J
        {cENEMY,   5,  2, 20.0f, 1.0f},  // Enemy_F
        {cWAIT,    0,  0,  0.0f, 1.0f},  // no actor: only the wait
    };
    static_assert(std::size(cPATTERN_ENEMY_END_C) == 16);
    // clang-format on

    // Each traffic pattern: its beginning, middle and end, played in this order.
    static constexpr std::int32_t cPATTERN_PART_COUNT = 3;
    static constexpr std::array<std::span<const stEntry>, cPATTERN_PART_COUNT> cPATTERN_A = {
        cPATTERN_ENEMY_BEGIN_A, cPATTERN_ENEMY_MIDDLE_A, cPATTERN_ENEMY_END_A};
    static constexpr std::array<std::span<const stEntry>, cPATTERN_PART_COUNT> cPATTERN_B = {
        cPATTERN_ENEMY_BEGIN_B, cPATTERN_ENEMY_MIDDLE_B, cPATTERN_ENEMY_END_B};
    static constexpr std::array<std::span<const stEntry>, cPATTERN_PART_COUNT> cPATTERN_C = {
        cPATTERN_ENEMY_BEGIN_C, cPATTERN_ENEMY_MIDDLE_C, cPATTERN_ENEMY_END_C};
    // After C the traffic starts over with A.
    static constexpr std::int32_t cPATTERN_COUNT = 3;
    static constexpr std::array<std::array<std::span<const stEntry>, cPATTERN_PART_COUNT>,
                                cPATTERN_COUNT>
        cPATTERN_ENEMY = {cPATTERN_A, cPATTERN_B, cPATTERN_C};

    // [SECTION] Turrets
    // clang-format off
    static constexpr stEntry cPATTERN_HAZARD_A[] = {
        {cHAZARD,  0,  0, 10.0f, 5.0f}, // Hazard_A
        {cHAZARD,  1,  7, 10.0f, 6.0f}, // Hazard_B
        {cHAZARD,  2,  0, 10.0f, 6.0f}, // Hazard_C
        {cHAZARD,  1, 10, 10.0f, 6.0f}, // Hazard_B
        {cHAZARD,  0, 15, 10.0f, 6.0f}, // Hazard_A
        {cHAZARD,  1,  9, 10.0f, 8.0f}, // Hazard_B
        {cHAZARD,  3,  1, 10.0f, 7.0f}, // Hazard_D
        {cHAZARD,  2, 10, 10.0f, 9.0f}, // Hazard_C
        {cHAZARD,  3,  8, 10.0f, 8.0f}, // Hazard_D
        {cWAIT,    0,  0,  0.0f, 4.0f}, // no actor: only the wait
    };
    static_assert(std::size(cPATTERN_HAZARD_A) == 10);

    static constexpr stEntry cPATTERN_HAZARD_B[] = {
        {cHAZARD,  0,  0, 10.0f, 7.0f}, // Hazard_A
        {cHAZARD,  1,  7, 10.0f, 7.0f}, // Hazard_B
        {cHAZARD,  3, 15, 10.0f, 6.0f}, // Hazard_D
        {cHAZARD,  2, 10, 10.0f, 7.0f}, // Hazard_C
        {cHAZARD,  0,  1, 10.0f, 9.0f}, // Hazard_A
        {cHAZARD,  1,  9, 10.0f, 7.0f}, // Hazard_B
        {cHAZARD,  2, 15, 10.0f, 6.0f}, // Hazard_C
        {cHAZARD,  3, 14, 10.0f, 8.0f}, // Hazard_D
        {cWAIT,    0,  0,  0.0f, 4.0f}, // no actor: only the wait
    };
    static_assert(std::size(cPATTERN_HAZARD_B) == 9);

    static constexpr stEntry cPATTERN_HAZARD_C[] = {
        {cHAZARD,  0,  0, 10.0f, 4.0f},  // Hazard_A
        {cHAZARD,  1,  7, 10.0f, 6.0f},  // Hazard_B
        {cHAZARD,  3,  0, 10.0f, 9.0f},  // Hazard_D
        {cHAZARD,  2, 10, 10.0f, 7.0f},  // Hazard_C
        {cHAZARD,  1, 15, 10.0f, 6.0f},  // Hazard_B
        {cHAZARD,  3,  8, 10.0f, 10.0f}, // Hazard_D
        {cHAZARD,  2,  1, 10.0f, 5.0f},  // Hazard_C
        {cWAIT,    0,  0,  0.0f, 4.0f},  // no actor: only the wait
    };
    static_assert(std::size(cPATTERN_HAZARD_C) == 8);
    // clang-format on

    // A run's turrets start at the same pattern number as its traffic.
    static constexpr std::array<stPattern, cPATTERN_COUNT> cPATTERN_HAZARD = {
        {{cPATTERN_HAZARD_A}, {cPATTERN_HAZARD_B}, {cPATTERN_HAZARD_C}}};

    // [SECTION] Other tables
    // The vehicle kinds of a city-traffic start that no release of this game draws from.
    static constexpr std::array<std::int32_t, 17> cSTART_CITY_TRAFFIC = {
        3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    // The gem spots around the loop; a run shuffles them into its slots.
    static constexpr std::array<std::int32_t, 16> cITEM_NODES = {0, 1, 2,  3,  4,  5,  6,  7,
                                                                 8, 9, 10, 11, 12, 13, 14, 15};
};
