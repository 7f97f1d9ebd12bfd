#pragma once
// The mission texts in the six language columns of the interface texts; only English is written.
#include "profile/clLocStrings.h"

class clMissionLocStrings {
public:
    using tText = clLocStrings::tText;

    static const tText cMSTR_MISSION_COMPLETED;   // the reward popup's caption
    static const tText cMSTR_UPPERCASE_MISSIONS;  // not used
    static const tText cMSTR_COLLECT_30_CURRENCY; // mission 0
    static const tText cMSTR_COLLECT_40_CURRENCY;
    static const tText cMSTR_COLLECT_50_CURRENCY;
    static const tText cMSTR_COLLECT_10_COINS_1_RUN;
    static const tText cMSTR_COLLECT_15_COINS_1_RUN;
    static const tText cMSTR_SCORE_10_POINTS;
    static const tText cMSTR_SCORE_15_POINTS;
    static const tText cMSTR_SCORE_20_POINTS;
    static const tText cMSTR_PLAY_5_TIMES;
    static const tText cMSTR_PLAY_10_TIMES;
    static const tText cMSTR_PLAY_15_TIMES; // mission 10
    static const tText cMSTR_XXX;           // not used
};
