// The missions: the evaluators on their edge cases, and the system's order, its start-up block,
// the one-run and carried progress, the wait for payment and the banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"
#include "menu/MenuComponents.h"
#include "menu/clMenuColorFader.h"
#include "missions/MissionComponents.h"
#include "missions/clMissionCallbacks.h"
#include "missions/clMissionDefs.h"
#include "missions/clMissionFeedback.h"
#include "missions/clMissionSystem.h"

namespace {

using Defs = clMissionDefs;
using System = clMissionSystem;
constexpr std::int32_t cGEM = Defs::MISSION_EVENT_GOT_CURRENCY;
constexpr std::int32_t cSCORE = Defs::MISSION_EVENT_SCORE;
constexpr std::int32_t cPLAY = Defs::MISSION_EVENT_PLAY_GAME;

// The slot of a mission at a given count, as the evaluators see it.
Defs::stMissionData& slotAt(std::int32_t aMission, std::int32_t aCount) {
    // Clears the whole table first, so counts left by an earlier case cannot leak in.
    System::ResetMissionSlots();
    // A reference into the static table. An evaluator is given just the mission's number and finds
    // the same slot by it, so the caller can read the new count through this reference.
    Defs::stMissionData& s = System::missionSlots[static_cast<std::size_t>(aMission)];
    s.executedAmount = aCount;
    return s;
}

// The evaluators share one set of results: -1 means the event does not concern the mission and the
// slot is untouched, 0 means it does but the mission is not finished, and 1 means it is now
// complete.
TEST(MissionEvaluators, CountOrIgnoreEachEventAsTheirRulesSay) {
    struct stCase {
        const char* pName;
        Defs::EvalFunction pEvaluator;
        // What goes in: the count already in the slot, then the event and its value.
        std::int32_t pMission, pBefore, pEvent, pCount;
        // What must come out: the returned code, and the count left in the slot.
        std::int32_t pResult, pAfter;
    };
    const auto count = &clMissionCallbacks::MCB_Execute_X_Times;
    // Counts runs rather than points. A score of 10 reaches the minimum and raises the count by
    // one to 1, while 9 is relevant but leaves it at 0.
    const auto atLeast = &clMissionCallbacks::MCB_Execute_X_Times_ValueOverMinimum;
    // Mission 0 is "collect 30 gems" (gem events, sub-type 0, no item); 5 is "score 10 points".
    const stCase cases[] = {
        {"a 29th gem of 30 is not yet enough", count, 0, 28, cGEM, 1, 0, 29},
        {"the 30th gem completes", count, 0, 29, cGEM, 1, 1, 30},
        {"a count of 3 counts three", count, 0, 0, cGEM, 3, 0, 3},
        {"another event is not relevant", count, 0, 5, cSCORE, 40, -1, 5},
        {"a run scoring 9 counts nothing", atLeast, 5, 0, cSCORE, 9, 0, 0},
        {"a run scoring exactly 10 completes", atLeast, 5, 0, cSCORE, 10, 1, 1},
        {"a gem is nothing to a score mission", atLeast, 5, 0, cGEM, 50, -1, 0},
        {"sub-type: a matching count counts once", &clMissionCallbacks::MCB_Execute_X_Times_Subtype,
         0, 0, cGEM, 0, 0, 1},
        {"sub-type: another count is not relevant",
         &clMissionCallbacks::MCB_Execute_X_Times_Subtype, 0, 0, cGEM, 2, -1, 0},
        {"not-sub-type: another count counts once",
         &clMissionCallbacks::MCB_Execute_X_Times_NotSubtype, 0, 0, cGEM, 2, 0, 1},
        {"not-sub-type: the sub-type is not relevant",
         &clMissionCallbacks::MCB_Execute_X_Times_NotSubtype, 0, 0, cGEM, 0, -1, 0},
        {"collectables: the requested item counts", &clMissionCallbacks::MCB_Get_X_Collectables, 0,
         0, cGEM, -1, 0, 1},
        {"collectables: another item is not relevant", &clMissionCallbacks::MCB_Get_X_Collectables,
         0, 0, cGEM, 4, -1, 0},
        {"weapon: five at a time", &clMissionCallbacks::MCB_Execute_X_Times_With_Weapon, 0, 25,
         cGEM, 0, 1, 30},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.pName);
        // Has to come before the evaluator call, as it prepares the slot that the call reads and
        // changes.
        Defs::stMissionData& slot = slotAt(c.pMission, c.pBefore);
        EXPECT_EQ(c.pEvaluator(c.pEvent, c.pCount, nullptr, c.pMission), c.pResult);
        EXPECT_EQ(slot.executedAmount, c.pAfter);
    }
    // MISSION_COUNT is one past the last valid number. The evaluator answers "not relevant"
    // instead of reaching into the table.
    EXPECT_EQ(count(cGEM, 1, nullptr, Defs::MISSION_COUNT), -1) << "a slot outside the table";
}

TEST(MissionDefinitions, ElevenMissionsPayTwentyFiveGemsAndSpeakEnglish) {
    ASSERT_EQ(Defs::missionDefinitions.size(), 11u);
    for (const auto& d : Defs::missionDefinitions) {
        EXPECT_EQ(d.rewardType, Defs::MISSION_REWARD_TYPE_COINS);
        EXPECT_EQ(d.rewardAmount, 25);
        EXPECT_NE(d.evaluateConditionsCallBack, nullptr);
    }
    EXPECT_EQ(Defs::mMissionText(0), "collect 30 gems");
    EXPECT_EQ(Defs::mMissionText(3), "10 gems in one run");
    EXPECT_EQ(Defs::mMissionText(10), "play 15 times");
    // Valid numbers run from 0 to 10, so 11 yields an empty text.
    EXPECT_EQ(Defs::mMissionText(11), "");
}

// The mission system as the loader makes it, from its template, with the real banner.
class MissionSystemTest : public ::testing::Test {
protected:
    static engine::HarnessOptions options() {
        engine::HarnessOptions o;
        // The menu components are registered next to the mission ones because the real banner is
        // used.
        o.registerComponents = [](engine::ComponentRegistry& r) {
            registerMissionComponents(r);
            registerMenuComponents(r);
        };
        return o;
    }
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        // Emptied here because some tests end by requiring that no error at all was logged.
        engine::LogCapture::instance().reset();
        ASSERT_TRUE(h.runtime().templates().instantiate(h.scene(), "Managers/MissionSystem"));
        // Creating the template is what sets the instance that the static calls rely on.
        ASSERT_NE(System::GetInstance(), nullptr);
    }

    static std::int32_t active() { return System::activeMissionSlotIndex; }
    // Looks up the active mission at each call. Once pay() has moved on, a reference obtained
    // earlier still belongs to the old mission.
    static Defs::stMissionData& activeSlot() {
        return System::missionSlots[static_cast<std::size_t>(active())];
    }
    static const Defs::stMissionDefinition& activeMission() { return *Defs::mDefinition(active()); }
    // The first game over is behind us: events count.
    static void endFirstRun() { System::EvaluateMissionSlotsCompletion(); }
    // Reports the active mission's own event until it completes; the events it took.
    static int complete() {
        const Defs::stMissionDefinition& d = activeMission();
        // A score mission ignores values below its minimum, so it is fed exactly that minimum. The
        // others advance by one per event, and "collect 30 gems" takes 30 calls.
        const std::int32_t count = d.missionEvent == cSCORE ? d.minimumRange : 1;
        // The limit keeps a mission that does not complete from looping forever. The caller then
        // gets -1 and fails its check.
        for (int n = 1; n <= 100; ++n)
            if (System::NotifyMissionEvent(d.missionEvent, count, nullptr) == 1) return n;
        return -1;
    }
    // The reward popup's part: the mission is paid, and the next one comes up.
    static void pay() {
        // Clearing this flag marks the reward as paid. It has to happen before the reload, which
        // brings up the next mission and with it another active slot.
        activeSlot().displayEndGameAchievement = 0;
        System::ReloadMissionSlotForNewRun();
    }

    engine::Harness h{options()};
};

TEST_F(MissionSystemTest, TheOrderIsAPermutationThatStartsOverAfterTheEleventhPayout) {
    // A copy, so that the sequence can be compared with itself after a full round.
    std::vector<std::int32_t> order = System::missionsSortSequence;
    std::vector<std::int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int32_t> ids(11);
    std::iota(ids.begin(), ids.end(), 0);
    // Sorted, the sequence must equal 0 to 10, which rules out both gaps and repeats.
    EXPECT_EQ(sorted, ids);
    EXPECT_EQ(active(), order[0]);
    EXPECT_EQ(activeSlot().slotActive, 1);

    endFirstRun();
    // Plays one full round. Each payout must bring up the next entry of the sequence, and the
    // eleventh leads back to the first.
    for (std::size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(active(), order[k]);
        EXPECT_EQ(activeSlot().executedAmount, 0) << "a new mission starts from zero";
        ASSERT_GT(complete(), 0);
        pay();
    }
    EXPECT_EQ(System::missionsSortSequence, order) << "no new shuffle";
    EXPECT_EQ(active(), order[0]);
    // This mission was completed at the start of the round, so zero shows that its old count was
    // cleared when it came up again.
    EXPECT_EQ(activeSlot().executedAmount, 0);
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

TEST_F(MissionSystemTest, NothingCountsUntilTheFirstGameOver) {
    const Defs::stMissionDefinition& d = activeMission();
    // Thirty reports of 30 each would complete "collect 30 gems" many times over if they counted.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(System::NotifyMissionEvent(d.missionEvent, 30, nullptr), -1);
    EXPECT_EQ(activeSlot().executedAmount, 0);
    endFirstRun();
    // Compared with -1 and not with a fixed result, because the active mission depends on the
    // shuffled order: one event may complete it or merely count.
    EXPECT_NE(System::NotifyMissionEvent(d.missionEvent, 1, nullptr), -1);
}

TEST_F(MissionSystemTest, OneRunProgressStartsOverEachRunWhileCollectedProgressCarries) {
    endFirstRun();
    for (std::int32_t mission : {3, 0}) { // "10 gems in one run", "collect 30 gems"
        SCOPED_TRACE(mission);
        System::ActivateMissionSlot(mission);
        // Seven gems fall short of both targets, 10 and 30, so neither mission completes and what
        // remains is decided by the new run alone.
        for (int i = 0; i < 7; ++i) System::NotifyMissionEvent(cGEM, 1, nullptr);
        System::PrepareMissionSlotForNewRun();
        EXPECT_EQ(activeSlot().executedAmount, mission == 3 ? 0 : 7);
    }
}

TEST_F(MissionSystemTest, ACompletedMissionWaitsForItsPaymentAndShowsItsBannerOnce) {
    endFirstRun();
    System::ActivateMissionSlot(0);
    ASSERT_EQ(complete(), 30);
    // A copy of the slot, so these checks keep the values from the moment of completion.
    const Defs::stMissionData done = activeSlot();
    EXPECT_EQ(done.missionDone, 1);
    EXPECT_EQ(done.displayEndGameAchievement, 1);
    EXPECT_EQ(System::NotifyMissionEvent(cGEM, 1, nullptr), -1) << "no 31st gem";
    System::PrepareMissionSlotForNewRun();
    EXPECT_EQ(activeSlot().executedAmount, 30) << "a new run does not undo it";

    // The system shows its banner during a frame, so the reference below is empty before this.
    h.frame();
    System* system = System::GetInstance();
    clMissionFeedback* banner = system->inGameAchievementDisplayData.feedbackScript.get();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text->text(), "collect 30 gems");
    ASSERT_TRUE(
        h.runUntil([&] { return !system->inGameAchievementDisplayData.feedbackScript; }, 240))
        << "the banner fades in, stays a second, fades out and goes";
    // Gives the system one more frame to notice that the banner has gone and return to idle.
    h.frame();
    EXPECT_EQ(system->inGameAchievementDisplayData.currentState,
              System::clIngameAchievementDisplayData::STATE_IDLE);

    pay();
    EXPECT_NE(active(), 0);
    EXPECT_EQ(System::missionSlots[0].slotActive, 0);
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

TEST_F(MissionSystemTest, ALongTextGetsATallerPlate) {
    engine::Ref<engine::SceneObject> o =
        h.runtime().templates().instantiate(h.scene(), "Menus/Missions/MissionBanner");
    ASSERT_TRUE(o);
    clMissionFeedback& banner = *o->getComponent<clMissionFeedback>();
    // Taken before SetText, which rescales the plate.
    const float height = banner.baseFader->transform().localScale().y;
    banner.SetText("reach the end of the longest road in town");
    // Two line breaks mean at least three lines, and for such a text the plate is half as tall
    // again.
    EXPECT_GE(std::count(banner.text->text().begin(), banner.text->text().end(), '\n'), 2);
    EXPECT_FLOAT_EQ(banner.baseFader->transform().localScale().y, height * 1.5f);
}

} // namespace
