/*
 * Decides what a reported event does to the mission held by a slot. Each evaluator finds the slot
 * and its definition through mLookUp, tests the event code and, where it has one, its own
 * condition, and then lets mAdvance add to the count and compare it with the target. The count is
 * written straight into clMissionSystem::missionSlots, so a call changes state even when the
 * mission is not yet complete.
 */
#include "missions/clMissionCallbacks.h"

#include "missions/clMissionDefs.h"
#include "missions/clMissionSystem.h"

namespace {

using Defs = clMissionDefs;

// The slot and its mission's definition; false for a slot outside the table.
bool mLookUp(std::int32_t aSlotID, Defs::stMissionData*& aSlot,
             const Defs::stMissionDefinition*& aDefinition) {
    // The range test has to come before the array access below, because slot ids arrive from the
    // caller unchecked.
    if (aSlotID < 0 || aSlotID >= Defs::MISSION_COUNT) return false;
    aSlot = &clMissionSystem::missionSlots[static_cast<std::size_t>(aSlotID)];
    aDefinition = Defs::mDefinition(aSlot->missionID);
    return aDefinition != nullptr;
}

// Adds to the progress and tells whether the target is reached.
std::int32_t mAdvance(Defs::stMissionData& aSlot, const Defs::stMissionDefinition& aDefinition,
                      std::int32_t aAmount) {
    // The sum is not capped at the target. With target 30, a count of 29 plus 1 completes the
    // mission, and a larger step may end above 30.
    aSlot.executedAmount += aAmount;
    return aSlot.executedAmount >= aDefinition.targetAmount ? Defs::MISSION_RESULT_COMPLETED
                                                            : Defs::MISSION_RESULT_NOT_COMPLETED;
}

// The evaluators that count a matching event by a fixed step, after their own relevance test.
template <class Relevant>
std::int32_t mCountIf(std::int32_t aEvent, std::int32_t aSlotID, std::int32_t aStep,
                      Relevant aRelevant) {
    Defs::stMissionData* slot = nullptr;
    const Defs::stMissionDefinition* definition = nullptr;
    if (!mLookUp(aSlotID, slot, definition)) return Defs::MISSION_RESULT_NOT_RELEVANT;
    // The event code is compared first, so aRelevant only sees a paramCount that belongs to the
    // mission's own event.
    if (aEvent != definition->missionEvent || !aRelevant(*definition))
        return Defs::MISSION_RESULT_NOT_RELEVANT;
    return mAdvance(*slot, *definition, aStep);
}

} // namespace

std::int32_t clMissionCallbacks::MCB_Execute_X_Times(std::int32_t eventName,
                                                     std::int32_t paramCount, const void*,
                                                     std::int32_t slotID) {
    // The step is the reported count itself, so ten events of count 1 or one event of count 10
    // both reach a target of 10.
    return mCountIf(eventName, slotID, paramCount, [](const auto&) { return true; });
}

std::int32_t clMissionCallbacks::MCB_Execute_X_Times_ValueOverMinimum(std::int32_t eventName,
                                                                      std::int32_t paramCount,
                                                                      const void*,
                                                                      std::int32_t slotID) {
    // This does not go through mCountIf, because a value that is too low must still answer
    // MISSION_RESULT_NOT_COMPLETED.
    Defs::stMissionData* slot = nullptr;
    const Defs::stMissionDefinition* definition = nullptr;
    if (!mLookUp(slotID, slot, definition) || eventName != definition->missionEvent)
        return Defs::MISSION_RESULT_NOT_RELEVANT;
    // A value below the minimum is relevant but counts nothing.
    return mAdvance(*slot, *definition, paramCount >= definition->minimumRange ? 1 : 0);
}

std::int32_t clMissionCallbacks::MCB_Execute_X_Times_Subtype(std::int32_t eventName,
                                                             std::int32_t paramCount, const void*,
                                                             std::int32_t slotID) {
    return mCountIf(eventName, slotID, 1,
                    [&](const auto& d) { return paramCount == d.targetSubType; });
}

std::int32_t clMissionCallbacks::MCB_Execute_X_Times_NotSubtype(std::int32_t eventName,
                                                                std::int32_t paramCount,
                                                                const void*, std::int32_t slotID) {
    return mCountIf(eventName, slotID, 1,
                    [&](const auto& d) { return paramCount != d.targetSubType; });
}

std::int32_t clMissionCallbacks::MCB_Get_X_Collectables(std::int32_t eventName,
                                                        std::int32_t paramCount, const void*,
                                                        std::int32_t slotID) {
    // Here paramCount carries an item id to compare, not a quantity, so the step is fixed at 1.
    return mCountIf(eventName, slotID, 1,
                    [&](const auto& d) { return paramCount == d.specialGameItemRequest; });
}

std::int32_t clMissionCallbacks::MCB_Execute_X_Times_With_Weapon(std::int32_t eventName,
                                                                 std::int32_t paramCount,
                                                                 const void*, std::int32_t slotID) {
    // Progress moves in fives: a target of 10 takes two matches, and a target of 12 takes three
    // and ends at 15.
    return mCountIf(eventName, slotID, 5,
                    [&](const auto& d) { return paramCount == d.targetSubType; });
}
