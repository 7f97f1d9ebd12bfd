#pragma once
// The profile record and the constants of "profiles.dat". The record lives in memory in the
// profile manager; the file holds it field by field, little-endian, 92 bytes.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/clGameDefs.h"

class clProfileManagerDefs {
public:
    static constexpr std::int32_t cDATA_VERSION = 1;
    static constexpr const char* cDATA_FILENAME = "profiles.dat";
    // Earned through the maker's social page, so never handed out at random.
    static constexpr std::int32_t cFACEBOOK_UNLOCKABLE_PRODUCT_ID = 1;
    // Size of "profiles.dat"; pScore.pNewBest and pRate.pActive are not stored.
    static constexpr std::size_t cDATA_SIZE = 92;

    struct stPrefs {
        std::int32_t pLanguage = 0; // index into the text tables
    };
    struct stScore {
        std::int32_t pPrevious = 0; // the best score before the latest new best
        std::int32_t pCurrent = 0;  // score of the latest finished run
        std::int32_t pBest = 0;
        bool pNewBest = false; // the latest run set a new best; not stored
    };
    struct stShop {
        std::int32_t pTokens = 0; // gem balance
        std::int32_t pIndex = 0;  // selected ball, 0-55
        // Ball i unlocked; a new profile owns ball 0 only.
        std::array<bool, clGameDefs::cNUMBER_PRODUCTS> pProduct{true};
    };
    struct stStore {
        bool pNoAds = false;
    };
    struct stRate {
        bool pEnabled = true;    // the rate prompt may still appear
        bool pActive = true;     // it may appear before the next start of the game; not stored
        bool pReview = false;    // the player went to the store to rate
        std::int32_t pCount = 0; // counted opportunities
    };

    // The whole profile, in file order.
    class clData {
    public:
        std::int32_t pVersion = cDATA_VERSION;
        bool pTutorial = true; // the tutorial is still to be shown
        stPrefs pPrefs;
        stScore pScore;
        stShop pShop;
        stRate pRate;
        stStore pStore;
    };
};
