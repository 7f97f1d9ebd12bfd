// Index of this file:
// [SECTION] Hooks
// [SECTION] Start of a run
// [SECTION] Release streams
// [SECTION] Releases through the pools
// [SECTION] Gem spots
#include "playfield/clDispenser.h"

#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "playfield/clActorDefs.h"
#include "playfield/clAssetManager.h"
#include "playfield/clItem.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clDispenser::enPrgCtrl, {{clDispenser::enPrgCtrl::Null, "Null"},
    {clDispenser::enPrgCtrl::Tutorial, "Tutorial"}, {clDispenser::enPrgCtrl::Process, "Process"}})
// clang-format on

namespace {
constexpr const char* cSUMMARY_SECTION = "clDispenser";
const engine::Vec3 cORIGIN{0.0f};

// Every slot names one of the gems' spots.
static_assert(clItem::cNODES_POSITION.size() == clDispenser::cITEM_NODES.size());

nlohmann::json mDescribe(const clDispenser::stPath& aPath) {
    return {{"pEnabled", aPath.pEnabled}, {"pTime", aPath.pTime},
            {"pCount", aPath.pCount},     {"pPatternIdx", aPath.pPatternIdx},
            {"pTypeIdx", aPath.pTypeIdx}, {"pEntryIdx", aPath.pEntryIdx}};
}
} // namespace

// [SECTION] Hooks

void clDispenser::onCreate() {
    for (std::size_t i = 0; i < pItemNodes.size(); ++i) pItemNodes[i] = {cITEM_NODES[i], false};
    pOverlaps.reserve(8);
    engine::StateSummary::instance().add(cSUMMARY_SECTION, [this](nlohmann::json& j) {
        j["pPrgCtrl"] = pPrgCtrl;
        j["pEnabled"] = pEnabled;
        j["pEnemies"] = mDescribe(pEnemies);
        j["pHazards"] = mDescribe(pHazards);
        j["pItems"] = mDescribe(pItems);
        nlohmann::json slots = nlohmann::json::array();
        for (const stItemNode& n : pItemNodes)
            slots.push_back({{"pIdx", n.pIdx}, {"pActive", n.pActive}});
        j["pItemNodes"] = std::move(slots);
    });
}

void clDispenser::onDestroy() {
    engine::StateSummary::instance().remove(cSUMMARY_SECTION);
}

void clDispenser::onStart() {
    pLayerMask = scene().layers().mask(clGameDefs::cLAYERMASK_TRIGGER);
}

void clDispenser::onFrame() {
    if (!pEnabled || clGameData::pPaused) return;
    switch (pPrgCtrl) {
    case enPrgCtrl::Null:
        break;
    case enPrgCtrl::Tutorial:
        mTutorial();
        break;
    case enPrgCtrl::Process:
        mProcess();
        break;
    }
}

// [SECTION] Start of a run

void clDispenser::mEnabled() {
    pItems.pTime = cITEM_INTERVAL; // the first gem is tried in the first processed frame
    pItems.pPatternIdx = 0;
    pItems.pEntryIdx = 0;
    pItems.pEnabled = true;

    // The pattern number is shared run state: a value from outside the tables would index past
    // them, so it starts over at A.
    std::int32_t pattern = clGameData::pPatternIdx;
    if (pattern < 0 || pattern >= cPATTERN_COUNT) {
        engine::logWarning("clDispenser::mEnabled -> pattern " + std::to_string(pattern) +
                           " out of range, starting with 0");
        pattern = 0;
    }
    pEnemies.pTypeIdx = 0;
    pEnemies.pEntryIdx = 0;
    pEnemies.pTime = 0;
    pEnemies.pEnabled = true;
    pEnemies.pPatternIdx = pattern;
    pHazards.pEntryIdx = 0;
    pHazards.pTime = 0;
    pHazards.pEnabled = true;
    pHazards.pPatternIdx = pattern;

    mItemNodesShuffle();

    // Successive runs start with A, B, C, A ...
    clGameData::pPatternIdx = (pattern + 1) % cPATTERN_COUNT;

    pEnabled = true;
    pPrgCtrl = clGameData::pGame.pMode == clGameData::enGameMode::Tutorial ? enPrgCtrl::Tutorial
                                                                           : enPrgCtrl::Process;
}

void clDispenser::mTutorial() {
    if (clGameData::pGame.pMode == clGameData::enGameMode::Normal) pPrgCtrl = enPrgCtrl::Process;
}

void clDispenser::mItemDeactivate(std::int32_t aIdx) {
    if (aIdx < 0 || aIdx >= cITEM_SLOT_COUNT) {
        engine::logWarning("clDispenser::mItemDeactivate -> no gem slot " + std::to_string(aIdx));
        return;
    }
    pItemNodes[static_cast<std::size_t>(aIdx)].pActive = false;
}

void clDispenser::mEventPlayerGameOver() {
    pItems.pEnabled = false;
    pHazards.pEnabled = false;
}

void clDispenser::mDisabled() {
    pEnabled = false;
}

// [SECTION] Release streams

void clDispenser::mProcess() {
    mEnemies();
    mHazards();
    mItems();
}

// One entry at most per frame step. A release carries the time by which it was late into the
// next delay, so the traffic keeps the table's rhythm whatever the frame rate; the end of a
// pattern drops it, and the next pattern counts from that frame.
void clDispenser::mEnemies() {
    if (!pEnemies.pEnabled) return;
    const float dt = scene().time().deltaTime();
    pEnemies.pTime += dt;
    pEnemies.pCount += dt;
    const std::span<const stEntry> part =
        cPATTERN_ENEMY[static_cast<std::size_t>(pEnemies.pPatternIdx)]
                      [static_cast<std::size_t>(pEnemies.pTypeIdx)];
    const stEntry& entry = part[static_cast<std::size_t>(pEnemies.pEntryIdx)];
    if (pEnemies.pTime < entry.pRelease) return;
    const float startTime = pEnemies.pTime - entry.pRelease;
    pEnemies.pTime = startTime;
    mCreateAsset(entry.pType, entry.pID, entry.pNodeIdx, entry.pSpeed, startTime);

    if (++pEnemies.pEntryIdx < static_cast<std::int32_t>(part.size())) return;
    pEnemies.pEntryIdx = 0;
    if (++pEnemies.pTypeIdx < cPATTERN_PART_COUNT) return;
    pEnemies.pTypeIdx = 0;
    pEnemies.pPatternIdx = (pEnemies.pPatternIdx + 1) % cPATTERN_COUNT;
    pEnemies.pTime = 0;
}

void clDispenser::mHazards() {
    if (!pHazards.pEnabled) return;
    const float dt = scene().time().deltaTime();
    pHazards.pTime += dt;
    pHazards.pCount += dt;
    const std::span<const stEntry> sequence =
        cPATTERN_HAZARD[static_cast<std::size_t>(pHazards.pPatternIdx)].pPattern;
    const stEntry& entry = sequence[static_cast<std::size_t>(pHazards.pEntryIdx)];
    if (pHazards.pTime < entry.pRelease) return;
    const float startTime = pHazards.pTime - entry.pRelease;
    pHazards.pTime = startTime;
    mCreateAsset(entry.pType, entry.pID, entry.pNodeIdx, entry.pSpeed, startTime);

    if (++pHazards.pEntryIdx < static_cast<std::int32_t>(sequence.size())) return;
    pHazards.pEntryIdx = 0;
    pHazards.pPatternIdx = (pHazards.pPatternIdx + 1) % cPATTERN_COUNT;
    pHazards.pTime = 0;
    char count[32];
    const auto end = std::to_chars(count, count + sizeof count, pHazards.pCount).ptr;
    engine::log("Hazards Reset:" + std::string(count, end));
}

// A second that finds every slot taken or its spot covered passes without a gem: gems are never
// saved up, so at most one comes a second and at most sixteen lie on the field.
void clDispenser::mItems() {
    if (!pItems.pEnabled) return;
    pItems.pTime += scene().time().deltaTime();
    if (pItems.pTime < cITEM_INTERVAL) return;
    pItems.pTime -= cITEM_INTERVAL;

    std::int32_t tried = 0;
    while (pItemNodes[static_cast<std::size_t>(pItems.pEntryIdx)].pActive) {
        if (++tried == cITEM_SLOT_COUNT) return;
        pItems.pEntryIdx = (pItems.pEntryIdx + 1) % cITEM_SLOT_COUNT;
    }
    stItemNode& slot = pItemNodes[static_cast<std::size_t>(pItems.pEntryIdx)];
    if (mSpotCovered(slot.pIdx)) return; // the same slot is tried again next second
    // A slot whose gem never appeared could never be freed: it stays free for the next try.
    if (!mCreateAsset(clGameDefs::cGAME_ELEMENT_ITEM, clItemDefs::cITEM_A, pItems.pEntryIdx,
                      slot.pIdx))
        return;
    slot.pActive = true;
    pItems.pEntryIdx = (pItems.pEntryIdx + 1) % cITEM_SLOT_COUNT;
}

bool clDispenser::mSpotCovered(std::int32_t aNodeIdx) {
    if (!scene().hasSystems()) return false;
    pOverlaps.clear();
    scene().physics().overlapSphere(clItem::cNODES_POSITION[static_cast<std::size_t>(aNodeIdx)],
                                    cITEM_CLEAR_RADIUS, pLayerMask, pOverlaps);
    return !pOverlaps.empty();
}

// [SECTION] Releases through the pools

bool clDispenser::mRelease(std::int32_t aType, std::int32_t aID) {
    clAssetManager* pools = clGameRefs::pAssetManager.get();
    if (!pools) {
        if (!pReportedNoPools)
            engine::logError("clDispenser::mCreateAsset -> no asset manager, nothing released");
        pReportedNoPools = true;
        return false;
    }
    pools->mCreateAsset(aType, aID);
    if (!pools->mGetAsset()) return false; // the pools have said why
    pools->mSetAssetProperties(aType, aID, cORIGIN);
    return true;
}

bool clDispenser::mCreateAsset(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx,
                               float aSpeed, float aStartTime) {
    if (aType == clGameDefs::cGAME_ELEMENT_NULL || !mRelease(aType, aID)) return false;
    clGameRefs::pAssetManager->mSetAssetDefaults(aType, aID, aNodeIdx, aSpeed, aStartTime);
    return true;
}

bool clDispenser::mCreateAsset(std::int32_t aType, std::int32_t aID, std::int32_t aIndex,
                               std::int32_t aNodeIdx) {
    if (aType == clGameDefs::cGAME_ELEMENT_NULL || !mRelease(aType, aID)) return false;
    clGameRefs::pAssetManager->mSetAssetDefaults(aType, aID, aIndex, aNodeIdx);
    return true;
}

// [SECTION] Gem spots

// Every run places its first gem on spot 0, right in front of the ball, and the others in an
// order of chance. Seeding from the wall clock (which replays record) changes every later draw of
// the shared generator too, such as the shop's random ball.
void clDispenser::mItemNodesShuffle() {
    scene().random().setSeed(static_cast<std::uint32_t>(scene().time().wallTicks()));
    std::array<std::int32_t, cITEM_NODES.size()> left = cITEM_NODES;
    std::int32_t leftCount = cITEM_SLOT_COUNT;
    for (stItemNode& slot : pItemNodes) {
        const std::int32_t pick = scene().random().range(0, leftCount);
        slot = {left[static_cast<std::size_t>(pick)], false};
        for (std::int32_t i = pick; i + 1 < leftCount; ++i)
            left[static_cast<std::size_t>(i)] = left[static_cast<std::size_t>(i + 1)];
        --leftCount;
    }
    if (pItemNodes[0].pIdx == 0) return;
    for (stItemNode& slot : pItemNodes) {
        if (slot.pIdx != 0) continue;
        slot.pIdx = pItemNodes[0].pIdx;
        pItemNodes[0].pIdx = 0;
        break;
    }
}
