/*
 * Builds the constant table of missions and answers lookups by mission id. Each row passes through
 * mMission, which fills the fields the missions share and takes the text, event, run rule, target,
 * minimum and evaluator from the row. A row's position is its mission id, so moving a row changes
 * which mission a slot stands for. Both lookups accept an id outside the table.
 */
#include "missions/clMissionDefs.h"

#include "missions/clMissionCallbacks.h"
#include "missions/clMissionLocStrings.h"

namespace {

using Defs = clMissionDefs;
using Strings = clMissionLocStrings;

// Every mission of the game pays 25 gems and differs only in these four values.
constexpr Defs::stMissionDefinition mMission(const clLocStrings::tText& aText, std::int32_t aEvent,
                                             bool aOverTime, std::int32_t aTarget,
                                             std::int32_t aMinimum, Defs::EvalFunction aEvaluator) {
    // The values are matched to stMissionDefinition by position, so a field added or moved there
    // needs the same change here. Only the address of the text is kept, which is why the rows pass
    // static texts that outlive the table.
    return {Defs::MISSION_CLASS_A,
            &aText,
            aEvent,
            aOverTime,
            false,
            "",
            aTarget,
            0,
            aMinimum,
            0,
            Defs::MISSION_REWARD_TYPE_COINS,
            Defs::REWARD_LV_1,
            -1,
            aEvaluator,
            false,
            ""};
}

constexpr std::int32_t cGEM = Defs::MISSION_EVENT_GOT_CURRENCY;
constexpr std::int32_t cSCORE = Defs::MISSION_EVENT_SCORE;
constexpr std::int32_t cPLAY = Defs::MISSION_EVENT_PLAY_GAME;
constexpr Defs::EvalFunction cCOUNT = &clMissionCallbacks::MCB_Execute_X_Times;
// With this evaluator the target counts runs and the minimum holds the score: target 1 with
// minimum 15 asks for one run of at least 15 points.
constexpr Defs::EvalFunction cAT_LEAST = &clMissionCallbacks::MCB_Execute_X_Times_ValueOverMinimum;

} // namespace

// clang-format off
const std::array<Defs::stMissionDefinition, Defs::MISSION_COUNT> clMissionDefs::missionDefinitions = {{
    //       text                                  event   carries target minimum evaluator
    mMission(Strings::cMSTR_COLLECT_30_CURRENCY,    cGEM,   true,   30,    0,      cCOUNT),
    mMission(Strings::cMSTR_COLLECT_40_CURRENCY,    cGEM,   true,   40,    0,      cCOUNT),
    mMission(Strings::cMSTR_COLLECT_50_CURRENCY,    cGEM,   true,   50,    0,      cCOUNT),
    mMission(Strings::cMSTR_COLLECT_10_COINS_1_RUN, cGEM,   false,  10,    0,      cCOUNT),
    mMission(Strings::cMSTR_COLLECT_15_COINS_1_RUN, cGEM,   false,  15,    0,      cCOUNT),
    mMission(Strings::cMSTR_SCORE_10_POINTS,        cSCORE, false,  1,     10,     cAT_LEAST),
    mMission(Strings::cMSTR_SCORE_15_POINTS,        cSCORE, false,  1,     15,     cAT_LEAST),
    mMission(Strings::cMSTR_SCORE_20_POINTS,        cSCORE, false,  1,     20,     cAT_LEAST),
    mMission(Strings::cMSTR_PLAY_5_TIMES,           cPLAY,  true,   5,     0,      cCOUNT),
    mMission(Strings::cMSTR_PLAY_10_TIMES,          cPLAY,  true,   10,    0,      cCOUNT),
    mMission(Strings::cMSTR_PLAY_15_TIMES,          cPLAY,  true,   15,    0,      cCOUNT),
}};
// clang-format on

const clMissionDefs::stMissionDefinition* clMissionDefs::mDefinition(std::int32_t aMissionID) {
    // Valid ids are 0 to 10. Callers must test for null before they read the definition.
    if (aMissionID < 0 || aMissionID >= MISSION_COUNT) return nullptr;
    return &missionDefinitions[static_cast<std::size_t>(aMissionID)];
}

std::string clMissionDefs::mMissionText(std::int32_t aMissionID) {
    const stMissionDefinition* d = mDefinition(aMissionID);
    // Both the definition and its text pointer are tested before the text is read.
    return d && d->missionDesc ? clLocStrings::mText(*d->missionDesc) : "";
}
