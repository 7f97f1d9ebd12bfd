#pragma once
// The run state every part shares: score and gems of the current run, the mode and running flags,
// what the ball publishes for the other actors, the localisation, the current traffic pattern.
// Static members only; nobody makes an instance.
#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Math.h"

class clGameData {
public:
    // [SECTION] Constants
    static constexpr const char* cLANGUAGE_CODE_ENGLISH = "en";
    static constexpr const char* cLANGUAGE_CODE_PORTUGUES = "pt";
    static constexpr const char* cLANGUAGE_CODE_SPANISH = "es";
    static constexpr const char* cLANGUAGE_CODE_FRENCH = "fr";
    static constexpr const char* cLANGUAGE_CODE_CHINESE = "zh";
    static constexpr std::int32_t cLANGUAGE_IDX_EN = 0;
    static constexpr std::int32_t cLANGUAGE_IDX_PT = 1;
    static constexpr std::int32_t cLANGUAGE_IDX_BR = 2;
    static constexpr std::int32_t cLANGUAGE_IDX_ES = 3;
    static constexpr std::int32_t cLANGUAGE_IDX_FR = 4;
    static constexpr std::int32_t cLANGUAGE_IDX_CN = 5;
    static inline std::int32_t cLANGUAGE_LAST_IDX = 5;
    // "GI" stands twice, at places 36 and 66, as it always has.
    static const std::array<const char*, 66> cCOUNTRY_CODES_EU;

    // [SECTION] Records
    enum class enGameMode : std::int32_t { Null = 0, Tutorial = 1, Normal = 2 };
    enum class enPatternType : std::int32_t { Normal = 0, Special = 1 };

    struct stProperties {
        std::int32_t pScore = 0;  // points of the current run
        std::int32_t pTokens = 0; // gems collected in the current run
    };
    struct stGame {
        enGameMode pMode = enGameMode::Null;
        bool pRunning = false; // a run is in progress
        bool pActive = false;
        bool pRated = false;
        bool pPaused = false;
        float pSpeed = 0;      // game speed
        bool pTransit = false; // traffic moves only while set
    };
    struct stPlayer {
        std::int32_t pID = 0; // the selected ball's shop index
        bool pMove = false;   // the ball is moving
        engine::Vec3 pPosition{0.0f};
        engine::Quat pRotation{0.0f, 0.0f, 0.0f,
                               0.0f}; // cleared to all zeros, as the reset leaves it
        std::int32_t pNodeIdx = 0;
        float pIdleTime = 0;  // seconds held still by the current touch
        bool pKilled = false; // the ball has been hit
    };
    struct stLocalization {
        std::string pCountry;          // device country code
        std::string pLanguage;         // device language code
        std::int32_t pLanguageIdx = 0; // column of every text table
        bool pEurope = false;          // the country is in cCOUNTRY_CODES_EU
    };
    struct stNode {
        engine::Vec3 pPosition{0.0f};
    };

    // [SECTION] Run state
    static bool pPaused;
    static stProperties pProperties;
    static stGame pGame;
    static stPlayer pPlayer;
    static stLocalization pLocalization;
    static std::int32_t pPatternIdx;
    static enPatternType pPatternType;

    // Run-state reset: at the game manager's start, every new run and the reset after a run.
    static void mReset();
    // Localisation set-up, once, from load step 3; the profile manager must exist.
    static void mInitiate();
    // The country is one of the European list (ordinal, case-sensitive).
    static bool mIsEuropean(const std::string& aCountry);
};
