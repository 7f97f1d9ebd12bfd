#pragma once
// The mission vocabulary: the event codes the game reports, the definition of a mission, the
// progress record of a slot, and the table of the game's eleven missions.
#include <array>
#include <cstdint>
#include <string>

#include "profile/clLocStrings.h"

class clMissionDefs {
public:
    static constexpr std::int32_t cMISSION_ABSOLUTE_MAX_COUNT = 100;
    static constexpr std::int32_t MISSION_CLASS_A = 0;
    static constexpr std::int32_t MISSION_CLASS_COUNT = 1;
    static constexpr std::int32_t MISSION_REWARD_TYPE_COINS = 0;
    // Declared for definitions; paying by notification is not implemented.
    static constexpr std::int32_t MISSION_REWARD_TYPE_NOTIFICATION_CENTER_MSG = 1;
    static constexpr std::int32_t MISSION_EVENT_GOT_CURRENCY = 0; // a gem, count 1
    static constexpr std::int32_t MISSION_EVENT_SCORE = 1;        // a run ended, count = score
    static constexpr std::int32_t MISSION_EVENT_PLAY_GAME = 2;    // a run started, count 1
    static constexpr std::int32_t KNOWN_MISSION_EVENT_TYPES_COUNT = 3;
    static constexpr std::int32_t MISSION_RESULT_NOT_RELEVANT = -1;
    static constexpr std::int32_t MISSION_RESULT_NOT_COMPLETED = 0;
    static constexpr std::int32_t MISSION_RESULT_COMPLETED = 1;
    static constexpr const char* STR_REMAINING_SUFFIX = " remaining";
    static constexpr const char* STR_LEFT_SUFFIX = " left";
    static constexpr std::int32_t REWARD_LV_1 = 25;

    // (event, count, data, slot) -> MISSION_RESULT_*. No evaluator reads the data.
    using EvalFunction = std::int32_t (*)(std::int32_t eventName, std::int32_t paramCount,
                                          const void* paramData, std::int32_t missionSystemSlotID);

    struct stMissionDefinition {
        std::int32_t missionClass;               // always MISSION_CLASS_A; not read
        const clLocStrings::tText* missionDesc;  // the text, one column per language
        std::int32_t missionEvent;               // the event code it listens to
        bool overTime;                           // progress carries from run to run
        bool displayRemaining;                   // not read
        const char* remainingSuffix;             // not read
        std::int32_t targetAmount;               // the count to reach
        std::int32_t targetSubType;              // what a sub-type evaluator matches
        std::int32_t minimumRange;               // the least value that counts
        std::int32_t maximumRange;               // not read
        std::int32_t rewardType;                 // MISSION_REWARD_TYPE_*
        std::int32_t rewardAmount;               // gems paid
        std::int32_t specialGameItemRequest;     // item a collectables evaluator matches
        EvalFunction evaluateConditionsCallBack; // the evaluator
        bool requireImediateEvaluation;          // evaluate completion in the next frame
        const char* notificationCenterMessage;   // for a notification reward; not used
    };

    // Declared for the record; the slots keep progress in stMissionData.
    struct stMissionStatus {
        std::int32_t pCompleted = 0;
        std::int32_t pExecutedAmount = 0;
    };

    // A slot's progress; flags hold 0 or 1. Slot k always holds mission k.
    struct stMissionData {
        std::int32_t slotActive = 0;                // the active mission
        std::int32_t missionID = 0;                 // equal to the slot index
        std::int32_t missionDone = 0;               // complete
        std::int32_t missionClass = 0;              // not read
        std::int32_t executedAmount = 0;            // progress towards targetAmount
        std::int32_t displayInGameAchievement = 0;  // set at completion; not read
        std::int32_t displayEndGameAchievement = 0; // completed and not yet paid
        std::int32_t bufferValue = 0;               // cleared with the progress
    };

    static constexpr std::int32_t MISSION_COUNT = 11;
    static const std::array<stMissionDefinition, MISSION_COUNT> missionDefinitions;

    // The mission's text in the current language column; empty for an id outside the table.
    static std::string mMissionText(std::int32_t aMissionID);
    // The definition, or null for an id outside the table.
    static const stMissionDefinition* mDefinition(std::int32_t aMissionID);
};
