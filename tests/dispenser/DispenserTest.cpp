#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "playfield/DispenserComponents.h"
#include "playfield/PlayfieldComponents.h"
#include "playfield/clActorDefs.h"
#include "playfield/clAssetManager.h"
#include "playfield/clDispenser.h"

namespace {

using stEntry = clDispenser::stEntry;
constexpr double cDT = 0.1;
// The release clock adds float frame times: over the longest delays at 60 frames a second that
// drifts by a few ten-thousandths of a second, still far below a frame.
constexpr double cEPS = 2e-3;

// What one actor saw when the pools set it up.
struct stRelease {
    std::string pName; // the pooled instance's name: which kind the pools handed out
    bool pGem = false; // set up by the gem overload (slot, spot)
    // The arguments of the set-up.
    std::int32_t pType = 0;
    std::int32_t pID = 0;
    std::int32_t pNodeIdx = 0; // lane, position or spot
    std::int32_t pIndex = -1;  // gem slot
    float pSpeed = 0;
    float pStartTime = 0;
    std::int64_t pFrame = 0; // frame count when it was set up
    bool pPlaced = false;    // already active at the origin with its identity set
    engine::SceneObject* pObject = nullptr;
};

// Stands in for every pooled actor and records how each release reached it.
class clRecordingActor : public clMonoBase {
public:
    using clMonoBase::mDefaults;
    static inline std::vector<stRelease> pReleases;

    void mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx, float aSpeed,
                   float aStartTime) override {
        stRelease r = mRecord(aType, aID);
        r.pNodeIdx = aNodeIdx;
        r.pSpeed = aSpeed;
        r.pStartTime = aStartTime;
        pReleases.push_back(r);
    }
    void mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aIndex,
                   std::int32_t aNodeIdx) override {
        stRelease r = mRecord(aType, aID);
        r.pGem = true;
        r.pIndex = aIndex;
        r.pNodeIdx = aNodeIdx;
        pReleases.push_back(r);
    }

private:
    stRelease mRecord(std::int32_t aType, std::int32_t aID) {
        stRelease r;
        r.pName = object().name();
        r.pType = aType;
        r.pID = aID;
        r.pFrame = scene().time().frameCount();
        r.pPlaced = object().activeSelf() && transform().position() == engine::Vec3(0.0f) &&
                    pType == aType && pID == aID;
        r.pObject = &object();
        return r;
    }
};

// A resource folder with a recording actor at every pooled path and the game's own dispenser.
std::filesystem::path mFixtureResources() {
    static int counter = 0;
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("gyrolla-dispenser-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    auto write = [&](const std::string& aPath, const std::string& aName) {
        const auto file = dir / (aPath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << nlohmann::json{{"name", aName},
                                              {"components", {{{"type", "clRecordingActor"}}}}}
                                   .dump();
    };
    for (const auto& d : clEnemyDefs::cTYPES_DEF())
        write(clEnemyDefs::cASSET_PATH + d.pAssetPath, d.pName);
    for (const auto& d : clHazardDefs::cTYPES_DEF())
        write(clHazardDefs::cASSET_PATH + d.pAssetPath, d.pName);
    for (const auto& d : clItemDefs::cTYPES_DEF())
        write(clItemDefs::cASSET_PATH + d.pAssetPath, d.pName);
    std::filesystem::copy_file(std::filesystem::path(GYROLLA_RESOURCE_DIR) / "Dispenser.json",
                               dir / "Dispenser.json");
    return dir;
}

engine::HarnessOptions mOptions(const std::filesystem::path& aResources, double aDt) {
    engine::HarnessOptions o;
    o.dt = aDt;
    o.resources = aResources;
    o.registerComponents = [](engine::ComponentRegistry& r) {
        registerPlayfieldComponents(r);
        registerDispenserComponents(r);
        r.add<clRecordingActor>("clRecordingActor");
    };
    return o;
}

// The dispenser from its template beside real pools, started and waiting for a run, at 0.1 s
// a frame unless a test asks for another frame time.
class DispenserTest : public ::testing::Test {
protected:
    explicit DispenserTest(double aDt = cDT)
        : pDt(aDt), pResources(mFixtureResources()), h(mOptions(pResources, aDt)) {}
    ~DispenserTest() override {
        clGameRefs::mClear();
        std::error_code ec;
        std::filesystem::remove_all(pResources, ec);
    }

    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        clGameRefs::mClear();
        clGameData::pPaused = false;
        clGameData::pGame.pMode = clGameData::enGameMode::Normal;
        clGameData::pPatternIdx = 0;
        clRecordingActor::pReleases.clear();

        pPools = &h.scene().createObject("AssetManager").addComponent<clAssetManager>();
        clGameRefs::pAssetManager = pPools;
        engine::Ref<engine::SceneObject> o =
            h.runtime().templates().instantiate(h.scene(), clGameDefs::cPREFAB_DISPENSER_NAME);
        ASSERT_TRUE(o);
        d = o->getComponent<clDispenser>();
        ASSERT_NE(d, nullptr);
        h.frame();
        ASSERT_EQ(engine::LogCapture::instance().errors(), 0u)
            << engine::LogCapture::instance().lastError();
    }

    // Starts a run; releases are then counted in processed frames from 1.
    void mStartRun() {
        d->mEnabled();
        pRunStart = h.scene().time().frameCount();
    }
    // The processed frame of a release, and the run time at its end.
    std::int64_t mRunFrame(const stRelease& aRelease) const { return aRelease.pFrame - pRunStart; }
    double mRunTime(const stRelease& aRelease) const {
        return static_cast<double>(mRunFrame(aRelease)) * pDt;
    }
    static std::vector<stRelease> mOf(std::int32_t aType) {
        std::vector<stRelease> out;
        for (const stRelease& r : clRecordingActor::pReleases)
            if (r.pType == aType) out.push_back(r);
        return out;
    }
    static std::size_t mCount(std::int32_t aType) { return mOf(aType).size(); }

    double pDt;
    std::filesystem::path pResources;
    engine::Harness h;
    clAssetManager* pPools = nullptr;
    clDispenser* d = nullptr;
    std::int64_t pRunStart = 0;
};

// A stream's patterns in play order, each its entries end to end.
std::vector<std::vector<stEntry>> mTrafficPatterns(int aFirst, int aCount) {
    std::vector<std::vector<stEntry>> out;
    for (int p = 0; p < aCount; ++p) {
        std::vector<stEntry>& pattern = out.emplace_back();
        for (const auto part : clDispenser::cPATTERN_ENEMY[(aFirst + p) % 3])
            pattern.insert(pattern.end(), part.begin(), part.end());
    }
    return out;
}
std::vector<std::vector<stEntry>> mTurretPatterns(int aFirst, int aCount) {
    std::vector<std::vector<stEntry>> out;
    for (int p = 0; p < aCount; ++p) {
        const auto sequence = clDispenser::cPATTERN_HAZARD[(aFirst + p) % 3].pPattern;
        out.emplace_back(sequence.begin(), sequence.end());
    }
    return out;
}

// How many actors (not pauses) the patterns hold.
std::size_t mActorCount(const std::vector<std::vector<stEntry>>& aPatterns) {
    std::size_t n = 0;
    for (const auto& pattern : aPatterns)
        for (const stEntry& e : pattern) n += e.pType != clGameDefs::cGAME_ELEMENT_NULL;
    return n;
}

// The releases of one stream follow its patterns: every actor of the tables in turn, pauses
// leaving no actor, one entry a frame at most, and each actor's start time exactly how long ago
// its entry fell due on the table's clock, which is never more than a frame unless the entry
// before it took that frame. The clock starts with the run and starts over on the frame that
// ends a pattern, the first frame at or past the pattern's total time. Checks as far as the
// releases go; aRunFrame gives a release's frame counted from the run's start.
void mExpectTimeline(const std::vector<stRelease>& aReleases,
                     const std::vector<std::vector<stEntry>>& aPatterns, double aDt,
                     const std::function<std::int64_t(const stRelease&)>& aRunFrame) {
    std::size_t next = 0;
    std::int64_t baseFrame = 0; // the frame at which the current pattern's clock started
    std::int64_t lastFrame = 0; // the frame of the stream's last release
    for (std::size_t p = 0; p < aPatterns.size(); ++p) {
        double due = 0;
        bool first = true;
        for (std::size_t e = 0; e < aPatterns[p].size(); ++e) {
            const stEntry& entry = aPatterns[p][e];
            due += entry.pRelease;
            if (entry.pType == clGameDefs::cGAME_ELEMENT_NULL) continue;
            if (next == aReleases.size()) return;
            SCOPED_TRACE("pattern " + std::to_string(p) + " entry " + std::to_string(e));
            const stRelease& r = aReleases[next++];
            EXPECT_EQ(r.pType, entry.pType);
            EXPECT_EQ(r.pID, entry.pID);
            EXPECT_EQ(r.pNodeIdx, entry.pNodeIdx);
            EXPECT_EQ(r.pSpeed, entry.pSpeed);
            const std::int64_t frame = aRunFrame(r);
            const double clock = static_cast<double>(frame) * aDt - r.pStartTime;
            if (first && p > 0) {
                double total = 0;
                for (const stEntry& x : aPatterns[p - 1]) total += x.pRelease;
                const double startedAt = clock - due;
                const double endFrame = startedAt / aDt;
                EXPECT_NEAR(endFrame, std::round(endFrame), cEPS / aDt)
                    << "the overshoot carried over";
                EXPECT_GE(startedAt - static_cast<double>(baseFrame) * aDt - total, -cEPS);
                EXPECT_LT(startedAt - static_cast<double>(baseFrame) * aDt - total, aDt + cEPS);
                baseFrame = std::llround(endFrame);
                lastFrame = baseFrame;
            }
            first = false;
            EXPECT_GT(frame, lastFrame) << "two entries in one frame";
            EXPECT_GE(r.pStartTime, -cEPS);
            if (frame != lastFrame + 1) {
                EXPECT_LT(r.pStartTime, aDt + cEPS) << "released late";
            }
            EXPECT_NEAR(clock, static_cast<double>(baseFrame) * aDt + due, cEPS);
            lastFrame = frame;
        }
    }
}

TEST_F(DispenserTest, FirstTrafficOfARunCarriesTheOvershootIntoItsStart) {
    mStartRun();
    h.runFrames(40);
    const std::vector<stRelease> traffic = mOf(clGameDefs::cGAME_ELEMENT_ENEMY);
    struct Case {
        std::int64_t frame;
        const char* name;
        std::int32_t lane;
        float start;
    };
    const Case cases[] = {
        {1, "Enemy_A", 0, 0.1f},  // delay 0: due when the run began, a whole frame ago
        {15, "Enemy_I", 1, 0.0f}, // 1.5 s later, on the frame that reaches it
        {25, "Enemy_D", 0, 0.0f}, // 1 s after that
        {35, "Enemy_E", 2, 0.0f},
    };
    ASSERT_EQ(traffic.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(mRunFrame(traffic[i]), cases[i].frame);
        EXPECT_EQ(traffic[i].pName, cases[i].name);
        EXPECT_EQ(traffic[i].pNodeIdx, cases[i].lane);
        EXPECT_EQ(traffic[i].pSpeed, 20.0f);
        EXPECT_NEAR(traffic[i].pStartTime, cases[i].start, 1e-5);
    }
}

TEST_F(DispenserTest, ReleaseSelectsPlacesThenSetsUpThroughThePools) {
    mStartRun();
    h.frame();
    // The first processed frame brings the first vehicle and the first gem, in that order.
    const auto& r = clRecordingActor::pReleases;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].pName, "Enemy_A");
    EXPECT_FALSE(r[0].pGem);
    EXPECT_EQ(r[0].pType, clGameDefs::cGAME_ELEMENT_ENEMY);
    EXPECT_TRUE(r[0].pPlaced) << "set up before the pools had placed and activated it";
    EXPECT_EQ(r[1].pName, "Item_A");
    EXPECT_TRUE(r[1].pGem);
    EXPECT_EQ(r[1].pType, clGameDefs::cGAME_ELEMENT_ITEM);
    EXPECT_EQ(r[1].pID, clItemDefs::cITEM_A);
    EXPECT_EQ(r[1].pIndex, 0);
    EXPECT_EQ(r[1].pNodeIdx, 0) << "every run's first gem stands on spot 0";
    EXPECT_TRUE(r[1].pPlaced);
    EXPECT_EQ(pPools->mList(clAssetManager::cASSETLIST_ENEMIES).size(), 1u);
    EXPECT_EQ(pPools->mList(clAssetManager::cASSETLIST_ITEMS).size(), 1u);
}

// The same tables at several frame rates: the carried overshoot keeps the rhythm whatever the
// frame time, and rates that miss the pattern ends by part of a frame show that the end drops it.
class DispenserFrameTimeTest : public DispenserTest, public ::testing::WithParamInterface<double> {
protected:
    DispenserFrameTimeTest() : DispenserTest(GetParam()) {}
    int mFramesFor(double aSeconds) const { return static_cast<int>(aSeconds / pDt) + 10; }
};

TEST_P(DispenserFrameTimeTest, TrafficPlaysEveryPatternInTurnAndWrapsAfterEndC) {
    mStartRun();
    // Patterns A, B and C, and then A has started over.
    const std::size_t actors = mActorCount(mTrafficPatterns(0, 3));
    ASSERT_TRUE(h.runUntil([&] { return mCount(clGameDefs::cGAME_ELEMENT_ENEMY) > actors + 1; },
                           mFramesFor(160)));
    const std::vector<stRelease> traffic = mOf(clGameDefs::cGAME_ELEMENT_ENEMY);
    EXPECT_EQ(traffic[actors].pName, "Enemy_A");
    EXPECT_EQ(traffic[actors + 1].pName, "Enemy_I");
    mExpectTimeline(traffic, mTrafficPatterns(0, 4), pDt,
                    [&](const stRelease& r) { return mRunFrame(r); });
}

TEST_P(DispenserFrameTimeTest, TurretsPlayTheirSequencesInTurnAndLogEachEnd) {
    mStartRun();
    const std::size_t actors = mActorCount(mTurretPatterns(0, 3));
    ASSERT_TRUE(h.runUntil([&] { return mCount(clGameDefs::cGAME_ELEMENT_HAZARD) > actors; },
                           mFramesFor(190)));
    const std::vector<stRelease> turrets = mOf(clGameDefs::cGAME_ELEMENT_HAZARD);
    EXPECT_EQ(turrets[0].pName, "Hazard_A");
    EXPECT_EQ(turrets[2].pName, "Hazard_C");
    mExpectTimeline(turrets, mTurretPatterns(0, 4), pDt,
                    [&](const stRelease& r) { return mRunFrame(r); });
    EXPECT_EQ(engine::LogCapture::instance().count("Hazards Reset:"), 3u);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, DispenserFrameTimeTest,
                         ::testing::Values(0.1, 0.25, 0.3, 1.0 / 60.0));

// An entry comes on the frame whose time reaches its delay, not on the one after: at a quarter
// of a second a frame every delay of the beginning of A falls exactly on a frame.
class DispenserQuarterSecondTest : public DispenserTest {
protected:
    DispenserQuarterSecondTest() : DispenserTest(0.25) {}
};

TEST_F(DispenserQuarterSecondTest, EntriesComeOnTheFrameThatReachesTheirDelay) {
    mStartRun();
    h.runFrames(20);
    const std::vector<stRelease> traffic = mOf(clGameDefs::cGAME_ELEMENT_ENEMY);
    ASSERT_GE(traffic.size(), 3u);
    EXPECT_EQ(mRunFrame(traffic[1]), 6); // 1.5 s
    EXPECT_EQ(traffic[1].pStartTime, 0.0f);
    EXPECT_EQ(mRunFrame(traffic[2]), 10); // 1 s later
    const std::vector<stRelease> turrets = mOf(clGameDefs::cGAME_ELEMENT_HAZARD);
    ASSERT_EQ(turrets.size(), 1u);
    EXPECT_EQ(mRunFrame(turrets[0]), 20); // 5 s
    EXPECT_EQ(turrets[0].pStartTime, 0.0f);
}

TEST_F(DispenserTest, SuccessiveRunsStartWithTheNextPattern) {
    struct Case {
        std::int32_t stored;     // clGameData's pattern number when the run starts
        const char* firstName;   // the first vehicle of that pattern
        std::int32_t firstLane;  //
        float firstTurretDelay;  // the first turret of the same pattern
        std::int32_t nextStored; // what the next run will start with
        bool warning;
    };
    const Case cases[] = {
        {0, "Enemy_A", 0, 5.0f, 1, false},
        {1, "Enemy_R", 2, 7.0f, 2, false},
        {2, "Enemy_U", 0, 4.0f, 0, false},
        {7, "Enemy_A", 0, 5.0f, 1, true}, // outside the tables: starts over with A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::LogCapture::instance().reset();
        clRecordingActor::pReleases.clear();
        clGameData::pPatternIdx = c.stored;
        mStartRun();
        EXPECT_EQ(clGameData::pPatternIdx, c.nextStored);
        EXPECT_EQ(engine::LogCapture::instance().warnings(), c.warning ? 1u : 0u);
        ASSERT_TRUE(h.runUntil([&] { return mCount(clGameDefs::cGAME_ELEMENT_HAZARD) > 0; }, 200));
        const stRelease first = mOf(clGameDefs::cGAME_ELEMENT_ENEMY).front();
        EXPECT_EQ(mRunFrame(first), 1);
        EXPECT_EQ(first.pName, c.firstName);
        EXPECT_EQ(first.pNodeIdx, c.firstLane);
        const stRelease turret = mOf(clGameDefs::cGAME_ELEMENT_HAZARD).front();
        EXPECT_NEAR(mRunTime(turret) - turret.pStartTime, c.firstTurretDelay, cEPS);
    }
}

TEST_F(DispenserTest, TutorialRunReleasesNothingUntilTheModeTurnsNormal) {
    clGameData::pGame.pMode = clGameData::enGameMode::Tutorial;
    mStartRun();
    h.runFrames(50);
    EXPECT_TRUE(clRecordingActor::pReleases.empty());
    EXPECT_EQ(d->mPrgCtrl(), clDispenser::enPrgCtrl::Tutorial);

    clGameData::pGame.pMode = clGameData::enGameMode::Normal;
    h.frame();
    EXPECT_EQ(d->mPrgCtrl(), clDispenser::enPrgCtrl::Process);
    EXPECT_TRUE(clRecordingActor::pReleases.empty());
    // The patterns start from their beginning, with no time built up during the tutorial.
    h.frame();
    const auto& r = clRecordingActor::pReleases;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].pName, "Enemy_A");
    EXPECT_NEAR(r[0].pStartTime, 0.1f, 1e-6);
    EXPECT_TRUE(r[1].pGem);
    EXPECT_EQ(r[1].pNodeIdx, 0);
    h.runFrames(47);
    EXPECT_EQ(mCount(clGameDefs::cGAME_ELEMENT_HAZARD), 0u);
    h.runFrames(4);
    EXPECT_EQ(mCount(clGameDefs::cGAME_ELEMENT_HAZARD), 1u) << "the first turret 5 s on";
}

TEST_F(DispenserTest, GemsComeOnceASecondUntilAllSixteenSlotsAreTaken) {
    mStartRun();
    h.runFrames(200);
    std::vector<stRelease> gems = mOf(clGameDefs::cGAME_ELEMENT_ITEM);
    ASSERT_EQ(gems.size(), 16u) << "no gem while every slot is taken";
    std::set<std::int32_t> spots;
    for (std::size_t k = 0; k < gems.size(); ++k) {
        SCOPED_TRACE(k);
        // The k-th gem when the run is k seconds old: the first one at once.
        EXPECT_EQ(mRunFrame(gems[k]), k == 0 ? 1 : static_cast<std::int64_t>(10 * k));
        EXPECT_EQ(gems[k].pIndex, static_cast<std::int32_t>(k));
        EXPECT_EQ(gems[k].pNodeIdx, d->pItemNodes[k].pIdx);
        EXPECT_TRUE(d->pItemNodes[k].pActive);
        spots.insert(gems[k].pNodeIdx);
    }
    EXPECT_EQ(gems[0].pNodeIdx, 0);
    EXPECT_EQ(spots.size(), 16u) << "every spot once";

    // A collected gem switches itself off and frees its slot: the next second refills it.
    gems[5].pObject->setActive(false);
    d->mItemDeactivate(5);
    h.runFrames(10);
    gems = mOf(clGameDefs::cGAME_ELEMENT_ITEM);
    ASSERT_EQ(gems.size(), 17u);
    EXPECT_EQ(gems[16].pIndex, 5);
    EXPECT_EQ(gems[16].pNodeIdx, d->pItemNodes[5].pIdx);
    h.runFrames(30);
    EXPECT_EQ(mCount(clGameDefs::cGAME_ELEMENT_ITEM), 17u);

    // A slot outside the sixteen is a warning and frees nothing.
    d->mItemDeactivate(16);
    d->mItemDeactivate(-1);
    EXPECT_EQ(engine::LogCapture::instance().warnings(), 2u);
    h.runFrames(10);
    EXPECT_EQ(mCount(clGameDefs::cGAME_ELEMENT_ITEM), 17u);
}

TEST_F(DispenserTest, SomethingOnTheTriggerLayerHoldsTheGemBackAtItsSpot) {
    struct Case {
        const char* layer;
        bool holdsBack;
    };
    const Case cases[] = {{clGameDefs::cLAYERMASK_TRIGGER, true}, {"Default", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        clRecordingActor::pReleases.clear();
        engine::SceneObject& cover = h.scene().createObject("Cover");
        cover.setLayer(h.scene().layers().index(c.layer));
        cover.transform().setPosition({19.8f, 1.25f, 3.9f}); // 0.9 from spot 0
        cover.addComponent<engine::SphereCollider>().setRadius(0.5f);
        mStartRun();
        h.runFrames(25);
        const std::vector<stRelease> gems = mOf(clGameDefs::cGAME_ELEMENT_ITEM);
        if (!c.holdsBack) {
            ASSERT_FALSE(gems.empty());
            EXPECT_EQ(mRunFrame(gems[0]), 1);
            h.scene().destroy(cover);
            continue;
        }
        EXPECT_TRUE(gems.empty()) << "the covered slot 0 is tried again, never skipped";
        h.scene().destroy(cover);
        h.runFrames(10);
        const std::vector<stRelease> later = mOf(clGameDefs::cGAME_ELEMENT_ITEM);
        ASSERT_EQ(later.size(), 1u);
        EXPECT_EQ(mRunFrame(later[0]), 30);
        EXPECT_EQ(later[0].pIndex, 0);
        EXPECT_EQ(later[0].pNodeIdx, 0);
    }
}

TEST_F(DispenserTest, GameOverStopsGemsAndTurretsWhileTrafficGoesOn) {
    mStartRun();
    h.runFrames(60);
    ASSERT_GT(mCount(clGameDefs::cGAME_ELEMENT_HAZARD), 0u);
    d->mEventPlayerGameOver();
    const std::size_t gems = mCount(clGameDefs::cGAME_ELEMENT_ITEM);
    const std::size_t turrets = mCount(clGameDefs::cGAME_ELEMENT_HAZARD);
    const std::size_t traffic = mCount(clGameDefs::cGAME_ELEMENT_ENEMY);
    h.runFrames(200);
    EXPECT_EQ(mCount(clGameDefs::cGAME_ELEMENT_ITEM), gems);
    EXPECT_EQ(mCount(clGameDefs::cGAME_ELEMENT_HAZARD), turrets);
    EXPECT_GT(mCount(clGameDefs::cGAME_ELEMENT_ENEMY), traffic + 10);
    // The traffic keeps the table's rhythm through the game over.
    mExpectTimeline(mOf(clGameDefs::cGAME_ELEMENT_ENEMY), mTrafficPatterns(0, 1), pDt,
                    [&](const stRelease& r) { return mRunFrame(r); });
}

TEST_F(DispenserTest, PauseFreezesAllThreeStreams) {
    mStartRun();
    h.runFrames(32);
    const std::size_t before = clRecordingActor::pReleases.size();
    const clDispenser::stPath enemies = d->pEnemies, hazards = d->pHazards, items = d->pItems;
    clGameData::pPaused = true;
    h.runFrames(100);
    clGameData::pPaused = false;
    EXPECT_EQ(clRecordingActor::pReleases.size(), before);
    EXPECT_EQ(d->pEnemies.pTime, enemies.pTime);
    EXPECT_EQ(d->pEnemies.pEntryIdx, enemies.pEntryIdx);
    EXPECT_EQ(d->pHazards.pTime, hazards.pTime);
    EXPECT_EQ(d->pItems.pTime, items.pTime);
    // Afterwards the run goes on as if the paused frames had not been.
    h.runFrames(100);
    mExpectTimeline(mOf(clGameDefs::cGAME_ELEMENT_ENEMY), mTrafficPatterns(0, 1), pDt,
                    [&](const stRelease& r) {
                        const std::int64_t f = mRunFrame(r);
                        return f > 32 ? f - 100 : f;
                    });
}

TEST_F(DispenserTest, StateSummaryShowsTheStreamsAndSlotsWhileTheDispenserLives) {
    mStartRun();
    h.frame();
    nlohmann::json j = engine::StateSummary::instance().build(h.scene());
    ASSERT_TRUE(j.contains("clDispenser"));
    const nlohmann::json& s = j["clDispenser"];
    EXPECT_EQ(s["pPrgCtrl"], "Process");
    EXPECT_EQ(s["pEnabled"], true);
    EXPECT_EQ(s["pEnemies"]["pPatternIdx"], 0);
    EXPECT_EQ(s["pEnemies"]["pTypeIdx"], 0);
    EXPECT_EQ(s["pEnemies"]["pEntryIdx"], 1);
    EXPECT_NEAR(s["pEnemies"]["pTime"].get<float>(), 0.1f, 1e-6);
    EXPECT_EQ(s["pHazards"]["pEntryIdx"], 0);
    EXPECT_EQ(s["pItems"]["pEntryIdx"], 1);
    ASSERT_EQ(s["pItemNodes"].size(), 16u);
    EXPECT_EQ(s["pItemNodes"][0], (nlohmann::json{{"pIdx", 0}, {"pActive", true}}));
    EXPECT_EQ(s["pItemNodes"][1]["pActive"], false);

    h.scene().destroy(d->object());
    h.frame();
    EXPECT_FALSE(engine::StateSummary::instance().build(h.scene()).contains("clDispenser"));
}

} // namespace
