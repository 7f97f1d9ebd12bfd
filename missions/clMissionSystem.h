#pragma once
// The progress of the missions. One mission is active at a time, in the order of a permutation
// drawn at start; a completed mission waits, taking no more events, until the reward popup has
// paid it, and then the next one of the permutation comes up from zero. Progress lives in memory
// only. Events are dropped from start until the end of the first run. A completed mission puts
// its banner in a queue that the frame step shows one at a time.
//
// [SECTION] Operations
// [SECTION] Banner queue
// [SECTION] Data
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "missions/clMissionDefs.h"

class clMissionFeedback;

class clMissionSystem : public engine::Component {
public:
    // [SECTION] Banner queue
    // The banners of completed missions, shown one after another.
    class clIngameAchievementDisplayData {
    public:
        static constexpr std::int32_t STATE_IDLE = 0;
        static constexpr std::int32_t STATE_DISPLAY_WAIT = 1;

        explicit clIngameAchievementDisplayData(clMissionSystem* manager_);
        void RegisterMissionSlotCompleted(std::int32_t slotID_) { slotQueue.push_back(slotID_); }
        // One step a frame: a banner for the next queued slot, or waiting for the one shown.
        void processInGameMissionAchievementDisplay();
        // Empties the queue and takes the banner on screen away.
        void resetInGameMissionAchievementDisplay();

        clMissionSystem* manager;           // the owner
        std::deque<std::int32_t> slotQueue; // slots waiting for a banner, oldest first
        std::int32_t currentSlotID = -1;    // the slot whose banner shows; -1 none
        std::int32_t currentState = STATE_IDLE;
        engine::Ref<clMissionFeedback> feedbackScript; // the banner on screen, or empty
    };

    // [SECTION] Operations
    // Reports an event; answers MISSION_RESULT_COMPLETED when it completed the active mission,
    // NOT_COMPLETED when it counted, NOT_RELEVANT otherwise (also while events are dropped).
    static std::int32_t NotifyMissionEvent(std::int32_t eventName, std::int32_t paramCount,
                                           const void* paramData);
    // At every game over, after the score: from the first one on, events count.
    static void EvaluateMissionSlotsCompletion();
    // At the start of every run: a one-run mission not yet done starts from zero.
    static void PrepareMissionSlotForNewRun();
    // Once the reward popup has paid: the next mission of the permutation, or a one-run
    // mission's progress cleared.
    static void ReloadMissionSlotForNewRun();
    static void ActivateMissionSlot(std::int32_t idx);
    static void ResetMissionSlots();
    static void SetMissionSystemActive(bool state) { disableSystem = !state; }
    static clMissionSystem* GetInstance() { return instance.get(); }

    // Takes the banner queue down; nothing calls it in the game.
    void ClearVisuals();
    // The active mission is complete and unpaid.
    bool MissionsAcomplished() const;

    // The state summary's section.
    void Describe(nlohmann::json& j) const;

    // Keys: feedbackPrefab (template path of the banner).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // [SECTION] Data
    static inline engine::Ref<clMissionSystem> instance;
    clIngameAchievementDisplayData inGameAchievementDisplayData{this};
    static inline std::array<clMissionDefs::stMissionData, clMissionDefs::MISSION_COUNT>
        missionSlots{};                                           // slot k holds mission k
    std::string feedbackPrefab;                                   // the banner's template path
    static inline bool disableSystem = false;                     // every operation does nothing
    static inline bool ignoreMissionNotifications = false;        // events are dropped
    static inline bool bypassOperationsOnAwake = true;            // not read
    static inline bool imediateEvaluationRequestFlag = false;     // evaluate in the next frame
    static inline std::int32_t missionSortSequenceIndex = 0;      // the active one's place
    static inline std::vector<std::int32_t> missionsSortSequence; // the permutation of ids
    static inline std::int32_t activeMissionSlotIndex = 0;        // slot = mission id

private:
    void SetupMissionSystemSlots();
    void SetupMissionSortSequence();
    void Process();
};
