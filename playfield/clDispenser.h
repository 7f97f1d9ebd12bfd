#pragma once
// Releases a run's actors onto the play field: traffic and turrets by the timed tables, and a gem
// once a second at a free spot. It only decides which actor comes, where, how fast and when; the
// actors move by themselves and go back to their pools when they finish. Created with the ball by
// clEngine, started by clEngine::mEnabled at the beginning of each run, destroyed at the reset.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "playfield/clDispenserPatterns.h"

namespace engine {
class Collider;
}

class clDispenser : public engine::Component, public clDispenserPatterns {
public:
    enum class enPrgCtrl : std::int32_t { Null = 0, Tutorial = 1, Process = 2 };

    // The progress of one release stream.
    struct stPath {
        bool pEnabled = false;
        float pTime = 0;              // seconds since the last release, overshoot included
        float pCount = 0;             // seconds processed since creation, for the log only
        std::int32_t pPatternIdx = 0; // current pattern
        std::int32_t pTypeIdx = 0;    // current part of a traffic pattern
        std::int32_t pEntryIdx = 0;   // next entry; for gems, the next slot to try
    };
    // One gem slot.
    struct stItemNode {
        std::int32_t pIdx = 0; // gem spot 0-15
        bool pActive = false;  // a gem released here has not been freed yet
    };

    static constexpr std::int32_t cITEM_SLOT_COUNT = static_cast<std::int32_t>(cITEM_NODES.size());
    // A gem is tried once a second.
    static constexpr float cITEM_INTERVAL = 1.0f;
    // Anything on the trigger layer this close to a spot keeps the gem back.
    static constexpr float cITEM_CLEAR_RADIUS = 0.5f;

    // [SECTION] Operations
    // The start of a run: all three streams from their beginnings, the spots shuffled, and the
    // next run's pattern chosen.
    void mEnabled();
    // Waits for the end of the tutorial, then processes.
    void mTutorial();
    // The gem released into slot aIdx was collected or smashed.
    void mItemDeactivate(std::int32_t aIdx);
    // The ball was hit: no more gems or turrets. Traffic keeps coming behind the results.
    void mEventPlayerGameOver();
    void mDisabled();
    // Releases one enemy or hazard through the pools; a type of -1 releases nothing. True when
    // the pools handed out an actor.
    bool mCreateAsset(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx, float aSpeed,
                      float aStartTime);
    // Releases one gem into slot aIndex at spot aNodeIdx.
    bool mCreateAsset(std::int32_t aType, std::int32_t aID, std::int32_t aIndex,
                      std::int32_t aNodeIdx);
    // New slots over the spots in a random order, slot 0 always on spot 0, and the shared
    // generator seeded from the wall clock.
    void mItemNodesShuffle();

    // [SECTION] Reading
    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }

    // [SECTION] Hooks
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // [SECTION] Data (clEngine stops the gem and turret streams itself at game over)
    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
    bool pEnabled = false;
    engine::LayerMask pLayerMask = 0; // the bit of the layer "Trigger"
    stPath pEnemies;
    stPath pHazards;
    stPath pItems;
    std::array<stItemNode, cITEM_NODES.size()> pItemNodes{};

private:
    void mProcess();
    void mEnemies();
    void mHazards();
    void mItems();
    // True when something on the trigger layer covers the spot.
    bool mSpotCovered(std::int32_t aNodeIdx);
    // The pools' call order for every release: select, place, set up.
    bool mRelease(std::int32_t aType, std::int32_t aID);

    std::vector<engine::Collider*> pOverlaps; // reused by the spot test
    bool pReportedNoPools = false;            // the missing pools are logged once
};
