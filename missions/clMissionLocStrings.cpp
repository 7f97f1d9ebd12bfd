/*
 * Defines the mission texts, each built by mEnglish with only its first language column written.
 * The mission table keeps the addresses of the texts for missions, and the banner shows them
 * through clMissionDefs::mMissionText.
 */
#include "missions/clMissionLocStrings.h"

namespace {

// The other columns stay empty until the game speaks another language.
constexpr clLocStrings::tText mEnglish(const char* aText) {
    // The six values fill the six language columns in order, English first.
    return {aText, "", "", "", "", ""};
}

} // namespace

// clang-format off
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_MISSION_COMPLETED = mEnglish("Mission Completed!");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_UPPERCASE_MISSIONS = mEnglish("MISSIONS");
// The number in the wording is typed by hand and repeats the target in the mission table, here 30,
// so the two must be changed together.
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_COLLECT_30_CURRENCY = mEnglish("collect 30 gems");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_COLLECT_40_CURRENCY = mEnglish("collect 40 gems");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_COLLECT_50_CURRENCY = mEnglish("collect 50 gems");
// At 18 characters, this text and the next exceed cWRAP_FROM, so the banner wraps them.
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_COLLECT_10_COINS_1_RUN = mEnglish("10 gems in one run");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_COLLECT_15_COINS_1_RUN = mEnglish("15 gems in one run");
// In the score texts the number matches the row's minimum, not its target, which is 1.
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_SCORE_10_POINTS = mEnglish("score 10 points");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_SCORE_15_POINTS = mEnglish("score 15 points");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_SCORE_20_POINTS = mEnglish("score 20 points");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_PLAY_5_TIMES = mEnglish("play 5 times");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_PLAY_10_TIMES = mEnglish("play 10 times");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_PLAY_15_TIMES = mEnglish("play 15 times");
const clMissionLocStrings::tText clMissionLocStrings::cMSTR_XXX = mEnglish("");
// clang-format on
