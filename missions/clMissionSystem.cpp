/*
 * Keeps one mission active at a time, feeds it the game's events and queues a banner when it
 * completes. A shuffled order of slots is drawn at creation; ReloadMissionSlotForNewRun moves
 * along it once the active mission is done, and starts it over after the last. NotifyMissionEvent
 * leaves the counting to the mission's evaluator and records completion in the slot's flags. The
 * frame step drives the banner queue and any requested evaluation. Events are ignored until
 * EvaluateMissionSlotsCompletion has been called once after creation.
 */
#include "missions/clMissionSystem.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "missions/clMissionFeedback.h"

// [SECTION] Slots and events
// [SECTION] Object start and frame
// [SECTION] Banner queue
// [SECTION] State summary

namespace {

using Defs = clMissionDefs;
constexpr const char* cSUMMARY = "clMissionSystem";

// The index is not checked here. Callers test it with mValidSlot or loop within MISSION_COUNT.
Defs::stMissionData& mSlot(std::int32_t aIndex) {
    return clMissionSystem::missionSlots[static_cast<std::size_t>(aIndex)];
}

bool mValidSlot(std::int32_t aIndex) {
    return aIndex >= 0 && aIndex < Defs::MISSION_COUNT;
}

// The one-run kinds (gems in one run, scores) start every run from zero.
void mClearOneRunProgress(Defs::stMissionData& aSlot) {
    const Defs::stMissionDefinition* d = Defs::mDefinition(aSlot.missionID);
    // A carried mission such as "collect 40 gems" at 12 stays at 12, while "10 gems in one run" at
    // 7 goes back to 0.
    if (!d || d->overTime) return;
    aSlot.executedAmount = 0;
    aSlot.bufferValue = 0;
}

} // namespace

// [SECTION] Slots and events

std::int32_t clMissionSystem::NotifyMissionEvent(std::int32_t eventName, std::int32_t paramCount,
                                                 const void* paramData) {
    // While the system is disabled or blocked, an event is dropped, not stored for later.
    if (disableSystem || ignoreMissionNotifications) return Defs::MISSION_RESULT_NOT_RELEVANT;
    const std::int32_t s = activeMissionSlotIndex;
    if (!mValidSlot(s)) return Defs::MISSION_RESULT_NOT_RELEVANT;
    Defs::stMissionData& slot = mSlot(s);
    // A completed mission takes no more events until it has been paid and replaced.
    if (slot.slotActive == 0 || slot.missionDone == 1) return Defs::MISSION_RESULT_NOT_RELEVANT;
    const Defs::stMissionDefinition* d = Defs::mDefinition(slot.missionID);
    if (!d || !d->evaluateConditionsCallBack) return Defs::MISSION_RESULT_NOT_RELEVANT;

    // The evaluator gets the slot index and updates executedAmount in that slot itself, so only
    // the result is handled below.
    const std::int32_t r = d->evaluateConditionsCallBack(eventName, paramCount, paramData, s);
    if (r == Defs::MISSION_RESULT_COMPLETED) {
        slot.missionDone = 1;
        slot.displayInGameAchievement = 1;
        // MissionsAcomplished reads this flag, and it stays set until another activation or a
        // reset clears it.
        slot.displayEndGameAchievement = 1;
        // The flags are set before the instance is looked up, so without an instance the mission
        // still counts as complete and only its banner is missing.
        if (clMissionSystem* system = instance.get())
            system->inGameAchievementDisplayData.RegisterMissionSlotCompleted(s);
        else
            engine::logError("Mission system manager instance is null!");
        return r;
    }
    if (r != Defs::MISSION_RESULT_NOT_COMPLETED) return Defs::MISSION_RESULT_NOT_RELEVANT;
    // Process picks the request up on a later frame step, so the evaluation does not run inside
    // the event call.
    if (d->requireImediateEvaluation) imediateEvaluationRequestFlag = true;
    return r;
}

// No slot is examined here, since completion is already decided as each event arrives.
void clMissionSystem::EvaluateMissionSlotsCompletion() {
    if (disableSystem) return;
    // The only place that lifts the start-up block: events count from the second run on.
    if (ignoreMissionNotifications) ignoreMissionNotifications = false;
}

void clMissionSystem::PrepareMissionSlotForNewRun() {
    if (disableSystem || !mValidSlot(activeMissionSlotIndex)) return;
    Defs::stMissionData& slot = mSlot(activeMissionSlotIndex);
    // A completed mission keeps its count and flags. Unlike ReloadMissionSlotForNewRun, this never
    // moves on to another mission.
    if (slot.missionDone == 0) mClearOneRunProgress(slot);
}

void clMissionSystem::ReloadMissionSlotForNewRun() {
    if (disableSystem || !mValidSlot(activeMissionSlotIndex)) return;
    Defs::stMissionData& slot = mSlot(activeMissionSlotIndex);
    if (slot.missionDone == 0) {
        mClearOneRunProgress(slot);
        return;
    }
    // With eleven missions the index runs from 0 to 10; the step to 11 wraps it to 0 and clears
    // the slots.
    ++missionSortSequenceIndex;
    // After the last one the same order starts over, every slot from zero.
    if (missionSortSequenceIndex >= static_cast<std::int32_t>(missionsSortSequence.size())) {
        missionSortSequenceIndex = 0;
        ResetMissionSlots();
    }
    // Tested before the indexing below, as an empty order has no entry 0.
    if (missionsSortSequence.empty()) return;
    ActivateMissionSlot(missionsSortSequence[static_cast<std::size_t>(missionSortSequenceIndex)]);
}

void clMissionSystem::ActivateMissionSlot(std::int32_t idx) {
    // A bad index leaves the current mission active and untouched.
    if (!mValidSlot(idx)) {
        engine::logError("clMissionSystem: no mission slot " + std::to_string(idx));
        return;
    }
    if (mValidSlot(activeMissionSlotIndex)) {
        // The slot being left keeps its count.
        Defs::stMissionData& left = mSlot(activeMissionSlotIndex);
        // The old slot is cleared before the new one is set. When both are the same slot, as in
        // the call from onCreate, the later writes win and it ends up active.
        left.slotActive = 0;
        left.missionDone = 0;
        left.displayInGameAchievement = 0;
        left.displayEndGameAchievement = 0;
    }
    activeMissionSlotIndex = idx;
    Defs::stMissionData& slot = mSlot(idx);
    slot.slotActive = 1;
    slot.missionDone = 0;
    // The new mission starts from zero, even if the slot still held a count from an earlier
    // activation.
    slot.executedAmount = 0;
    slot.displayInGameAchievement = 0;
    slot.displayEndGameAchievement = 0;
}

void clMissionSystem::ResetMissionSlots() {
    if (disableSystem) return;
    for (std::int32_t k = 0; k < Defs::MISSION_COUNT; ++k) {
        // The fresh record has slotActive 0 and missionID 0. The id must therefore be restored on
        // the next line, and no slot takes events until ActivateMissionSlot runs.
        mSlot(k) = Defs::stMissionData{};
        mSlot(k).missionID = k;
    }
}

bool clMissionSystem::MissionsAcomplished() const {
    return !disableSystem && mValidSlot(activeMissionSlotIndex) &&
           mSlot(activeMissionSlotIndex).displayEndGameAchievement == 1;
}

void clMissionSystem::ClearVisuals() {
    // This also drops banners still waiting in the queue, while the slots keep their completion
    // flags.
    inGameAchievementDisplayData.resetInGameMissionAchievementDisplay();
}

// [SECTION] Object start and frame

void clMissionSystem::readTemplate(engine::TemplateReader& r) {
    // keys: feedbackPrefab (template path, "")
    feedbackPrefab = r.text("feedbackPrefab");
}

// The whole object start runs here, so that the system is ready the moment the loader has
// made it: the game manager's first run calls its operations.
void clMissionSystem::onCreate() {
    instance = engine::Ref<clMissionSystem>(this);
    disableSystem = false;
    // Set again for each new system, so events stay blocked until EvaluateMissionSlotsCompletion
    // lifts it.
    ignoreMissionNotifications = true;
    imediateEvaluationRequestFlag = false;
    missionSlots = {};
    inGameAchievementDisplayData = clIngameAchievementDisplayData(this);
    // Must follow the clearing of disableSystem, since the reset does nothing while the system is
    // disabled, and must precede the activation, since the reset clears slotActive.
    SetupMissionSystemSlots();
    bypassOperationsOnAwake = false;
    SetupMissionSortSequence();
    // The order was just filled with every slot, so front() is valid. Setting the index first also
    // keeps ActivateMissionSlot from treating an earlier index as the slot being left.
    activeMissionSlotIndex = missionsSortSequence.front();
    ActivateMissionSlot(activeMissionSlotIndex);
    // The callback captures this object, so onDestroy takes it out of the summary again.
    engine::StateSummary::instance().add(cSUMMARY, [this](nlohmann::json& j) { Describe(j); });
}

void clMissionSystem::onStart() {}

void clMissionSystem::onDestroy() {
    // A system that is no longer the current instance must not remove the summary entry or clear
    // the reference held for its successor.
    if (instance.get() != this) return;
    inGameAchievementDisplayData.resetInGameMissionAchievementDisplay();
    engine::StateSummary::instance().remove(cSUMMARY);
    instance.reset();
}

void clMissionSystem::SetupMissionSystemSlots() {
    if (!disableSystem) ResetMissionSlots();
    // A missing prefab is only logged; missions still count and complete without a banner.
    if (feedbackPrefab.empty())
        engine::logError(
            "No feedback prefab found! Attach the prefab for in game mission display.");
}

void clMissionSystem::SetupMissionSortSequence() {
    missionSortSequenceIndex = 0;
    missionsSortSequence.clear();
    missionsSortSequence.reserve(Defs::MISSION_COUNT);
    for (std::int32_t k = 0; k < Defs::MISSION_COUNT; ++k) missionsSortSequence.push_back(k);
    // A generator of its own, seeded from the clock (the frame's wall clock, so that a replay
    // draws the same order).
    const std::int64_t ticks = scene().time().wallTicks();
    // The upper half is folded into the lower so that both shape the 32-bit seed: an upper half of
    // 5 and a lower half of 3 give 6.
    engine::Random random(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
    std::size_t n = missionsSortSequence.size();
    // This is a Fisher-Yates shuffle from the back. With n = 11 a drawn entry is swapped into
    // index 10, then n = 10 fills index 9, until one entry is left. Swapping keeps each slot in
    // the order exactly once.
    while (n > 1) {
        // The draw relies on range leaving out its upper bound, as index n lies outside the part
        // still open.
        const auto j = static_cast<std::size_t>(random.range(0, static_cast<int>(n)));
        --n;
        std::swap(missionsSortSequence[j], missionsSortSequence[n]);
    }
}

void clMissionSystem::onFrame() {
    Process();
}

void clMissionSystem::Process() {
    if (disableSystem) return;
    inGameAchievementDisplayData.processInGameMissionAchievementDisplay();
    if (imediateEvaluationRequestFlag) {
        // Cleared before the call, so one request leads to one evaluation.
        imediateEvaluationRequestFlag = false;
        EvaluateMissionSlotsCompletion();
    }
}

// [SECTION] Banner queue

clMissionSystem::clIngameAchievementDisplayData::clIngameAchievementDisplayData(
    clMissionSystem* manager_)
    : manager(manager_) {
    // The manager is already set and no banner is held yet, so this only puts the queue in its
    // idle state.
    resetInGameMissionAchievementDisplay();
}

void clMissionSystem::clIngameAchievementDisplayData::processInGameMissionAchievementDisplay() {
    switch (currentState) {
    case STATE_IDLE: {
        // One entry is taken at a time, and the next waits until this state is reached again.
        if (slotQueue.empty() || !manager) return;
        currentSlotID = slotQueue.front();
        slotQueue.pop_front();
        engine::Scene& scene = manager->scene();
        engine::Ref<engine::SceneObject> banner;
        if (!manager->feedbackPrefab.empty() && scene.templates().exists(manager->feedbackPrefab))
            banner = scene.templates().instantiate(scene, manager->feedbackPrefab);
        if (!banner) {
            engine::logError("Unable to instantiate mission feedback object");
            // No banner is held at this point, so the next frame finds feedbackScript empty and
            // returns to idle. The entry is already off the queue and is not tried again.
            currentState = STATE_DISPLAY_WAIT;
            return;
        }
        clMissionFeedback* feedback = banner->getComponent<clMissionFeedback>();
        if (!feedback) {
            // That slot's banner is lost; the next one in the queue gets its turn.
            engine::logError("Unable to retrieve feedback script from feedback prefab!");
            return;
        }
        feedbackScript = engine::Ref<clMissionFeedback>(feedback);
        // The queue holds slot indices while the text is looked up by mission id, hence the step
        // through the slot.
        const std::int32_t mission =
            mValidSlot(currentSlotID) ? mSlot(currentSlotID).missionID : currentSlotID;
        feedback->SetText(Defs::mMissionText(mission));
        currentState = STATE_DISPLAY_WAIT;
        return;
    }
    case STATE_DISPLAY_WAIT:
        // The banner removes its own object after fading out, and the emptied reference is the
        // signal. The next entry is taken one frame later.
        if (!feedbackScript) currentState = STATE_IDLE;
        return;
    default:
        return;
    }
}

void clMissionSystem::clIngameAchievementDisplayData::resetInGameMissionAchievementDisplay() {
    // No slot has index -1, so it marks that nothing has been taken from the queue.
    currentSlotID = -1;
    slotQueue.clear();
    currentState = STATE_IDLE;
    // A banner still on screen is destroyed at once, without its fade-out.
    if (clMissionFeedback* shown = feedbackScript.get())
        if (manager) manager->scene().destroy(shown->object());
    feedbackScript.reset();
}

// [SECTION] State summary

void clMissionSystem::Describe(nlohmann::json& j) const {
    // The order and the index into it are written together, so a reader can tell which missions
    // are still to come.
    j["missionsSortSequence"] = missionsSortSequence;
    j["missionSortSequenceIndex"] = missionSortSequenceIndex;
    j["activeMissionSlotIndex"] = activeMissionSlotIndex;
    j["disableSystem"] = disableSystem;
    j["ignoreMissionNotifications"] = ignoreMissionNotifications;
    j["imediateEvaluationRequestFlag"] = imediateEvaluationRequestFlag;
    nlohmann::json slots = nlohmann::json::array();
    // Slots are written in index order, with every field except missionClass.
    for (const Defs::stMissionData& s : missionSlots)
        slots.push_back({{"slotActive", s.slotActive},
                         {"missionID", s.missionID},
                         {"missionDone", s.missionDone},
                         {"executedAmount", s.executedAmount},
                         {"displayInGameAchievement", s.displayInGameAchievement},
                         {"displayEndGameAchievement", s.displayEndGameAchievement},
                         {"bufferValue", s.bufferValue}});
    j["missionSlots"] = slots;
    const clIngameAchievementDisplayData& banner = inGameAchievementDisplayData;
    // A banner on screen has already left the queue, so it appears as currentSlotID and not under
    // queued. That id remains after the banner has gone, and the shown value tells the two cases
    // apart.
    j["banner"] = {
        {"currentState", banner.currentState == clIngameAchievementDisplayData::STATE_IDLE
                             ? "STATE_IDLE"
                             : "STATE_DISPLAY_WAIT"},
        {"currentSlotID", banner.currentSlotID},
        {"queued", std::vector<std::int32_t>(banner.slotQueue.begin(), banner.slotQueue.end())},
        {"shown", static_cast<bool>(banner.feedbackScript)}};
}
