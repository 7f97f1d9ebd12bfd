#pragma once
// The evaluators: each compares an event with the definition of the slot's mission, advances the
// slot's progress on a match, and answers MISSION_RESULT_NOT_RELEVANT, _NOT_COMPLETED or
// _COMPLETED. The game's table uses the first two; the rest are there for new definitions.
#include <cstdint>

class clMissionCallbacks {
public:
    // Progress += count (gems one by one, runs one by one).
    static std::int32_t MCB_Execute_X_Times(std::int32_t eventName, std::int32_t paramCount,
                                            const void* paramData, std::int32_t slotID);
    // A count of at least minimumRange counts once (a run scoring 10 or more).
    static std::int32_t MCB_Execute_X_Times_ValueOverMinimum(std::int32_t eventName,
                                                             std::int32_t paramCount,
                                                             const void* paramData,
                                                             std::int32_t slotID);
    // Only a count equal to targetSubType is relevant; counts once.
    static std::int32_t MCB_Execute_X_Times_Subtype(std::int32_t eventName, std::int32_t paramCount,
                                                    const void* paramData, std::int32_t slotID);
    // Only a count other than targetSubType is relevant; counts once.
    static std::int32_t MCB_Execute_X_Times_NotSubtype(std::int32_t eventName,
                                                       std::int32_t paramCount,
                                                       const void* paramData, std::int32_t slotID);
    // Only the item specialGameItemRequest is relevant; counts once.
    static std::int32_t MCB_Get_X_Collectables(std::int32_t eventName, std::int32_t paramCount,
                                               const void* paramData, std::int32_t slotID);
    // Only a count equal to targetSubType is relevant; counts five at a time.
    static std::int32_t MCB_Execute_X_Times_With_Weapon(std::int32_t eventName,
                                                        std::int32_t paramCount,
                                                        const void* paramData, std::int32_t slotID);
};
