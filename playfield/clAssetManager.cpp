/*
 * Keeps reusable game objects in four pools, one for each actor family, so that play mostly
 * switches instances on and off instead of building them. Loading calls mPerformCache until it
 * answers true; each step fills one pool and builds spares up to the computed peak. During play
 * mCreateAsset selects an idle instance, a spare or a new one, and then mSetAssetProperties or
 * mSetAssetDefaults sets up that selection and activates it. The selection, pCurrent, is shared by
 * nearly all methods, so these two calls must follow each other with no other request between
 * them.
 */
#include "playfield/clAssetManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/base/Log.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"
#include "playfield/clActorDefs.h"
#include "playfield/clDispenser.h"
#include "playfield/clEnemy.h"
#include "playfield/clPlayfield.h"
#include "presentation/clMainCamera.h"

namespace {
// The same key adds and removes the summary section, so onDestroy takes out exactly what onCreate
// put in.
constexpr const char* cSUMMARY_SECTION = "clAssetManager";
const engine::Vec3 cORIGIN{0.0f};

// One cache step: the family, how many of its kinds, and how many copies of each.
struct stCacheStep {
    std::int32_t pType;
    std::int32_t pAssetCount;
    std::int32_t pElementCount;
};
// clang-format off
constexpr stCacheStep cCACHE_STEPS[] = {
    {clGameDefs::cGAME_ELEMENT_ENEMY,      clEnemyDefs::cTYPE_COUNT,      1}, // every vehicle kind
    {clGameDefs::cGAME_ELEMENT_HAZARD,     clHazardDefs::cTYPE_COUNT,     1}, // every turret kind
    {clGameDefs::cGAME_ELEMENT_ITEM,       1,                             5}, // five gems of kind A
    {clGameDefs::cGAME_ELEMENT_PROJECTILE, 1,                             1}, // one shot
};
// clang-format on
static_assert(std::size(cCACHE_STEPS) == clAssetManager::cCACHE_ASSETS_TYPE_COUNT);

// A vehicle can brake, wait on a late frame or start a little behind its release: time on top of
// its drive along the lane.
constexpr float cTRAFFIC_MARGIN = 1.0f;

// The most vehicles of each kind on the roads at once. Every release of the traffic tables, in the
// order the dispenser plays them (A, B, C and round again, each beginning, middle and end), is on
// its lane from its release until it has driven the lane's length.
std::array<std::int32_t, clEnemyDefs::cTYPE_COUNT> mTrafficPeaks() {
    // The time one vehicle counts as being on its lane, from pFrom up to but not including pTo.
    struct stSpan {
        float pFrom, pTo;
        std::int32_t pKind;
    };
    std::vector<stSpan> spans;
    float t = 0;
    // Two rounds are laid end to end so that vehicles released late in the last pattern also
    // overlap those of the first pattern when it comes round again.
    for (int round = 0; round < 2; ++round)
        for (const auto& pattern : clDispenserPatterns::cPATTERN_ENEMY)
            for (const auto& part : pattern)
                for (const clDispenserPatterns::stEntry& e : part) {
                    // A release is a delay after the previous entry, so time must advance before
                    // the filter below; entries that are skipped still push back the vehicles
                    // after them.
                    t += e.pRelease;
                    if (e.pType != clGameDefs::cGAME_ELEMENT_ENEMY || e.pID < 0 ||
                        e.pID >= clEnemyDefs::cTYPE_COUNT || e.pNodeIdx < 0 ||
                        e.pNodeIdx >= static_cast<std::int32_t>(clEnemy::cNODES.size()) ||
                        !(e.pSpeed > 0))
                        continue;
                    // Only the distance along the lane's own axis counts. A lane from -6 to 6 at
                    // speed 4 takes 3 seconds, or 4 with the margin, so a vehicle released at 10
                    // is counted until 14.
                    const auto& lane = clEnemy::cNODES[static_cast<std::size_t>(e.pNodeIdx)];
                    const auto axis = static_cast<std::size_t>(lane.pAxis);
                    const float length = std::abs(lane.pEnd[axis] - lane.pStart[axis]);
                    spans.push_back({t, t + length / e.pSpeed + cTRAFFIC_MARGIN, e.pID});
                }
    std::array<std::int32_t, clEnemyDefs::cTYPE_COUNT> peaks{};
    // The number of overlapping spans can only rise where one begins, so it is enough to count at
    // each start. A span counts itself, which gives a kind that is released at all a peak of at
    // least 1. With spans 10 to 14 and 13 to 17 of one kind, the count at 13 is 2; had the second
    // begun at 14, it would be 1.
    for (const stSpan& at : spans) {
        std::int32_t onRoad = 0;
        for (const stSpan& other : spans)
            if (other.pKind == at.pKind && other.pFrom <= at.pFrom && at.pFrom < other.pTo)
                ++onRoad;
        auto& peak = peaks[static_cast<std::size_t>(at.pKind)];
        peak = std::max(peak, onRoad);
    }
    return peaks;
}
} // namespace

// Tells how many instances of a kind may be in use together. mCreateSpares subtracts the cached
// copies from this to find how many spares to build.
std::int32_t clAssetManager::mPeakInUse(std::int32_t aType, std::int32_t aID) {
    switch (aType) {
    case clGameDefs::cGAME_ELEMENT_ENEMY: {
        // The pairwise count over all releases is costly, so it runs once, at the first vehicle
        // query, and the result is kept. An id outside the table answers 0, which asks for no
        // spares.
        static const auto peaks = mTrafficPeaks();
        return aID >= 0 && aID < clEnemyDefs::cTYPE_COUNT ? peaks[static_cast<std::size_t>(aID)]
                                                          : 0;
    }
    case clGameDefs::cGAME_ELEMENT_ITEM:
        // One gem a spot at most.
        return aID == 0 ? clDispenser::cITEM_SLOT_COUNT : 0;
    default:
        // One turret of a kind drives in at a time, and it has one shot in flight.
        return 1;
    }
}

// [SECTION] Hooks

void clAssetManager::onCreate() {
    // Loading starts again from the first step whenever the component is created.
    pCacheIndex = 0;
    mResetCurrent();
    // Room for the loading caches and for some growth during play.
    pEnemies.reserve(2 * clEnemyDefs::cTYPE_COUNT);
    pHazards.reserve(4 * clHazardDefs::cTYPE_COUNT);
    pItems.reserve(20);
    pProjectiles.reserve(8);
    // The callback captures this, so it must not outlive the component; onDestroy removes it for
    // that reason.
    engine::StateSummary::instance().add(cSUMMARY_SECTION, [this](nlohmann::json& j) {
        auto pool = [](const std::vector<stAsset>& aList) {
            const auto active = std::count_if(aList.begin(), aList.end(), [](const stAsset& a) {
                return a.pObject && a.pObject->activeSelf();
            });
            // The first figure counts list entries, including those whose object is gone; the
            // second counts only objects that exist and are switched on.
            return nlohmann::json{{"instances", aList.size()}, {"active", active}};
        };
        j["pEnemies"] = pool(pEnemies);
        j["pHazards"] = pool(pHazards);
        j["pItems"] = pool(pItems);
        j["pProjectiles"] = pool(pProjectiles);
        j["pCurrent"] = {{"pIndex", pCurrent.pIndex},
                         {"pType", pCurrent.pType},
                         {"pAssetPath", pCurrent.pAssetPath}};
        j["pCacheIndex"] = pCacheIndex;
    });
}

void clAssetManager::onDestroy() {
    engine::StateSummary::instance().remove(cSUMMARY_SECTION);
}

// [SECTION] Loading

bool clAssetManager::mPerformCache() {
    // One family is built per call, which lets the caller spread loading over several calls. With
    // four steps the first three calls answer false and the fourth true; later calls build nothing
    // and still answer true.
    if (pCacheIndex >= 0 && pCacheIndex < cCACHE_ASSETS_TYPE_COUNT) {
        const stCacheStep& step = cCACHE_STEPS[pCacheIndex];
        // The selection must be switched first, because the path and the kind table passed below
        // are read from it.
        mGetListByType(step.pType);
        // The path goes in by reference to pCurrent. That holds only because mAddAsset asks for
        // the same family, which leaves the selection's path alone; another family would clear the
        // string while it is in use.
        mCreateAssetCache(step.pType, 0, step.pAssetCount, pCurrent.pAssetPath, pCurrent.pTypesDef,
                          step.pElementCount, true);
        mCreateSpares(step.pType, step.pAssetCount, step.pElementCount);
    }
    ++pCacheIndex;
    return pCacheIndex > cCACHE_ASSETS_TYPE_COUNT - 1;
}

void clAssetManager::mCreateAssetCache(std::int32_t aType, std::int32_t aStartIdx,
                                       std::int32_t aAssetCount, const std::string& aAssetPath,
                                       std::span<const clGameDefs::stAssetDef> aAssetDef,
                                       std::int32_t aElementCount, bool aWarmUp) {
    // The table bounds the kinds: a count beyond it would read past its end.
    const std::int32_t count = std::min(aAssetCount, static_cast<std::int32_t>(aAssetDef.size()));
    for (std::int32_t copy = 0; copy < aElementCount; ++copy) {
        for (std::int32_t k = std::max(aStartIdx, 0); k < count; ++k) {
            const clGameDefs::stAssetDef& def = aAssetDef[static_cast<std::size_t>(k)];
            engine::SceneObject* o = mInstantiate(aType, aAssetPath, def, aWarmUp);
            if (!o) {
                engine::log("AssetManager.mCreateAssetCache :: Null gameObject");
                // A missing kind adds no entry, so a position in the list doesn't tell the kind.
                // This is why mGetAssetIndex searches by name.
                continue;
            }
            mAddAsset(aType, def.pID, *o);
        }
    }
}

engine::SceneObject* clAssetManager::mInstantiate(std::int32_t aType, const std::string& aAssetPath,
                                                  const clGameDefs::stAssetDef& aDef,
                                                  bool aActive) {
    // A kind whose template this build does not have yet is a plain "Null gameObject" line, not
    // a template error: the pools fill with what exists.
    const std::string path = aAssetPath + aDef.pAssetPath;
    // The table's path is a prefix and its entry a letter, so vehicle kind 0 gives
    // "Game/Enemies/Enemy_A".
    if (!scene().templates().exists(path)) return nullptr;
    engine::Ref<engine::SceneObject> o = scene().templates().instantiate(scene(), path);
    if (!o) return nullptr;
    // The name is what mGetAssetIndex compares later; an instance with another name would never be
    // reused.
    o->setName(aDef.pName);
    engine::Transform* folder =
        clGameRefs::pPlayfield ? clGameRefs::pPlayfield->mGetParentFolder(aType) : nullptr;
    o->transform().setParent(folder, true);
    o->transform().setPosition(cORIGIN);
    o->setActive(aActive);
    return o.get();
}

// Builds the instances that a kind's peak demands beyond its cached copies, and holds them outside
// the pools until mTakeSpare hands them over. A peak of 3 with 1 copy cached gives 2 spares; a
// peak at or below the cached count gives none.
void clAssetManager::mCreateSpares(std::int32_t aType, std::int32_t aAssetCount,
                                   std::int32_t aElementCount) {
    mGetListByType(aType);
    if (!pCurrent.pList) return;
    const std::int32_t count =
        std::min(aAssetCount, static_cast<std::int32_t>(pCurrent.pTypesDef.size()));
    std::size_t spares = 0;
    for (std::int32_t k = 0; k < count; ++k)
        spares += static_cast<std::size_t>(std::max(0, mPeakInUse(aType, k) - aElementCount));
    // Turrets and the shot end here, since their peak of 1 is already covered by the one cached
    // copy.
    if (spares == 0) return;
    // The folder is created when the first spare is needed and then shared by the families that
    // follow.
    if (!pSpareFolder) {
        engine::SceneObject& folder = scene().createObject("Spares", &transform());
        pSpareFolder = engine::Ref<engine::SceneObject>(&folder);
    }
    // Taking every spare into its pool later must not grow the list mid-run either.
    pCurrent.pList->reserve(pCurrent.pList->size() + spares);
    pSpares.reserve(pSpares.size() + spares);
    // The family's folder gets room for the same number of children, since each spare moves under
    // it when taken.
    if (clGameRefs::pPlayfield)
        if (engine::Transform* folder = clGameRefs::pPlayfield->mGetParentFolder(aType))
            folder->reserveChildren(folder->childCount() + spares);
    for (std::int32_t k = 0; k < count; ++k) {
        const clGameDefs::stAssetDef& def = pCurrent.pTypesDef[static_cast<std::size_t>(k)];
        // Counting starts at the cached copies, so the loop runs only for the shortfall. The
        // position k serves as the id here because mLetterKinds numbers the kinds by position.
        for (std::int32_t n = aElementCount; n < mPeakInUse(aType, k); ++n) {
            engine::SceneObject* o = mInstantiate(aType, pCurrent.pAssetPath, def, true);
            if (!o) break; // the cache step has said so already
            // Warmed up where no pool sees it, with the identity it will have in its pool.
            o->transform().setParent(&pSpareFolder->transform(), true);
            // mAddAsset sets these fields only when an instance enters a pool, and a spare is
            // active before that.
            if (auto* script = o->getComponent<clMonoBase>()) {
                script->pID = def.pID;
                script->pType = aType;
            }
            pSpares.push_back({aType, def.pID, engine::Ref<engine::SceneObject>(o)});
        }
    }
}

engine::SceneObject* clAssetManager::mTakeSpare(std::int32_t aType,
                                                const clGameDefs::stAssetDef& aDef) {
    // The first entry of the right family and kind is used up, even if its object is gone. In that
    // case the answer is null and mCreateAsset builds a new instance.
    for (auto it = pSpares.begin(); it != pSpares.end(); ++it) {
        if (it->pType != aType || it->pID != aDef.pID) continue;
        // The object is read before the erase, which invalidates the iterator; each path after it
        // returns without touching the iterator again.
        engine::SceneObject* o = it->pObject.get();
        pSpares.erase(it);
        if (!o) return nullptr;
        engine::Transform* folder =
            clGameRefs::pPlayfield ? clGameRefs::pPlayfield->mGetParentFolder(aType) : nullptr;
        // The spare was active while it waited. It goes into the pool switched off, like any idle
        // instance, until a setter activates it.
        o->setActive(false);
        o->transform().setParent(folder, true);
        o->transform().setPosition(cORIGIN);
        return o;
    }
    return nullptr;
}

// Enters an object in its family's pool and looks up its parts once, so that later users needn't
// search the hierarchy. The new entry also becomes the selected one, which mCreateAsset relies on.
void clAssetManager::mAddAsset(std::int32_t aType, std::int32_t aID, engine::SceneObject& aObject) {
    mGetListByType(aType);
    if (!pCurrent.pList) return;
    stAsset asset;
    asset.pObject = engine::Ref<engine::SceneObject>(&aObject);
    // This is a plain pointer into the object, so it may be used only after pObject has been found
    // to be alive.
    asset.pTransform = &aObject.transform();
    // Both child objects are optional; without one, its reference stays empty.
    if (engine::Transform* c = aObject.transform().find("Colliders"))
        asset.pColliders = engine::Ref<engine::SceneObject>(&c->object());
    if (engine::Transform* m = aObject.transform().find("Meshes"))
        asset.pMeshes = engine::Ref<engine::SceneObject>(&m->object());
    asset.pScript = engine::Ref<clMonoBase>(aObject.getComponent<clMonoBase>());
    if (clMonoBase* script = asset.pScript.get()) {
        script->pID = aID;
        script->pType = aType;
    }
    pCurrent.pList->push_back(asset);
    pCurrent.pIndex = static_cast<std::int32_t>(pCurrent.pList->size()) - 1;
}

// [SECTION] Selection and release

void clAssetManager::mGetListByType(std::int32_t aType) {
    // Asking again for the selected family changes nothing, not even the selected index. mAddAsset
    // can therefore call this freely in the middle of a cache step.
    if (aType == pCurrent.pType) return;
    // A new list starts with no entry: an index into the previous list means nothing here.
    mResetCurrent();
    switch (aType) {
    case clGameDefs::cGAME_ELEMENT_ENEMY:
        pCurrent.pList = &pEnemies;
        pCurrent.pAssetPath = clEnemyDefs::cASSET_PATH;
        pCurrent.pTypesDef = clEnemyDefs::cTYPES_DEF();
        break;
    case clGameDefs::cGAME_ELEMENT_HAZARD:
        pCurrent.pList = &pHazards;
        pCurrent.pAssetPath = clHazardDefs::cASSET_PATH;
        pCurrent.pTypesDef = clHazardDefs::cTYPES_DEF();
        break;
    case clGameDefs::cGAME_ELEMENT_ITEM:
        pCurrent.pList = &pItems;
        pCurrent.pAssetPath = clItemDefs::cASSET_PATH;
        pCurrent.pTypesDef = clItemDefs::cTYPES_DEF();
        break;
    case clGameDefs::cGAME_ELEMENT_PROJECTILE:
        pCurrent.pList = &pProjectiles;
        pCurrent.pAssetPath = clProjectileDefs::cASSET_PATH;
        pCurrent.pTypesDef = clProjectileDefs::cTYPES_DEF();
        break;
    default:
        return; // no list: the selection stays cleared
    }
    // The family is recorded only after its list is set. An unknown family leaves -1 here, so the
    // next request for a real one fills the selection afresh.
    pCurrent.pType = aType;
}

// Selects the first idle instance of a kind in the list chosen by mGetListByType, which must have
// been called before; aType is used only in messages. A full search without a match leaves the
// index at -1.
void clAssetManager::mGetAssetIndex(std::int32_t aType, std::int32_t aID) {
    pCurrent.pIndex = -1;
    if (!pCurrent.pList) return;
    if (aID < 0 || aID >= static_cast<std::int32_t>(pCurrent.pTypesDef.size())) {
        engine::logError("AssetManager.mGetAssetIndex: no kind " + std::to_string(aID) +
                         " of type " + std::to_string(aType));
        return;
    }
    const std::string& name = pCurrent.pTypesDef[static_cast<std::size_t>(aID)].pName;
    const std::vector<stAsset>& list = *pCurrent.pList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        engine::SceneObject* o = list[i].pObject.get();
        // An entry whose object is gone is logged and passed over, but it stays in the list so
        // that the other positions don't shift.
        if (!o) {
            engine::log("Null: type: " + std::to_string(aType) + " id: " + std::to_string(aID) +
                        " name: " + name);
            continue;
        }
        if (!o->activeSelf() && o->name() == name) {
            pCurrent.pIndex = static_cast<std::int32_t>(i);
            return;
        }
    }
}

// Selects an instance in the order idle, spare, new, and leaves it switched off. Until it is
// activated it still counts as idle, so a second request for the same kind would get the same
// object. If nothing can be made the index stays -1, and the setters then do nothing.
void clAssetManager::mCreateAsset(std::int32_t aType, std::int32_t aID) {
    mGetListByType(aType);
    if (!pCurrent.pList) {
        engine::log("Null List");
        return;
    }
    mGetAssetIndex(aType, aID);
    if (stAsset* idle = mSelected()) {
        idle->pTransform->setPosition(cORIGIN);
        return;
    }
    // mGetAssetIndex has already logged a bad id; this check keeps it from indexing the table.
    if (aID < 0 || aID >= static_cast<std::int32_t>(pCurrent.pTypesDef.size())) return;
    const clGameDefs::stAssetDef& def = pCurrent.pTypesDef[static_cast<std::size_t>(aID)];
    engine::SceneObject* o = mTakeSpare(aType, def);
    if (!o) o = mInstantiate(aType, pCurrent.pAssetPath, def, false);
    if (!o) {
        engine::log("AssetManager.mCreateAsset: Null gameObject");
        return;
    }
    mAddAsset(aType, def.pID, *o);
}

// The answer points into the pool's vector, so it must not be kept across a call that may add an
// entry. A selected entry whose object is gone counts as no selection.
clAssetManager::stAsset* clAssetManager::mSelected() {
    if (!pCurrent.pList || pCurrent.pIndex < 0 ||
        pCurrent.pIndex >= static_cast<std::int32_t>(pCurrent.pList->size()))
        return nullptr;
    stAsset& a = (*pCurrent.pList)[static_cast<std::size_t>(pCurrent.pIndex)];
    return a.pObject ? &a : nullptr;
}

engine::SceneObject* clAssetManager::mGetAsset() const {
    if (!pCurrent.pList || pCurrent.pIndex < 0 ||
        pCurrent.pIndex >= static_cast<std::int32_t>(pCurrent.pList->size()))
        return nullptr;
    return (*pCurrent.pList)[static_cast<std::size_t>(pCurrent.pIndex)].pObject.get();
}

void clAssetManager::mSetAssetProperties(std::int32_t aType, std::int32_t aID,
                                         const engine::Vec3& aPosition) {
    mSetAssetProperties(aType, aID, aPosition, engine::kIdentityQuat);
}

void clAssetManager::mSetAssetProperties(std::int32_t aType, std::int32_t aID,
                                         const engine::Vec3& aPosition,
                                         const engine::Quat& aRotation) {
    stAsset* a = mSelected();
    if (!a) return;
    // An instance without a script is still placed and activated here, whereas mSetAssetDefaults
    // leaves it switched off.
    if (clMonoBase* script = a->pScript.get()) {
        script->pType = aType;
        script->pID = aID;
    }
    a->pTransform->setPosition(aPosition);
    a->pTransform->setRotation(aRotation);
    // Activation comes last, so the object already has its identity and place when it goes live.
    a->pObject->setActive(true);
}

clMonoBase* clAssetManager::mSelectedScript() {
    stAsset* a = mSelected();
    // Having no selection is passed over silently, since mCreateAsset has logged the cause; a
    // selected object without a script is logged here.
    if (!a) return nullptr;
    clMonoBase* script = a->pScript.get();
    if (!script)
        engine::log("Null with Type: " + std::to_string(pCurrent.pType) +
                    " Idx: " + std::to_string(pCurrent.pIndex));
    return script;
}

// The overloads differ only in the mDefaults they forward to. In each, the script takes its values
// before the object is activated, so it doesn't start with those of its previous use.
void clAssetManager::mSetAssetDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx,
                                       float aSpeed, float aStartTime) {
    if (clMonoBase* script = mSelectedScript()) {
        script->mDefaults(aType, aID, aNodeIdx, aSpeed, aStartTime);
        script->object().setActive(true);
    }
}

void clAssetManager::mSetAssetDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aIndex,
                                       std::int32_t aNodeIdx) {
    if (clMonoBase* script = mSelectedScript()) {
        script->mDefaults(aType, aID, aIndex, aNodeIdx);
        script->object().setActive(true);
    }
}

void clAssetManager::mSetAssetDefaults(std::int32_t aType, std::int32_t aID,
                                       const engine::Vec3& aPosition, std::int32_t aNodeIdx) {
    if (clMonoBase* script = mSelectedScript()) {
        script->mDefaults(aType, aID, aPosition, aNodeIdx);
        script->object().setActive(true);
    }
}

void clAssetManager::mSetAssetDefaults(std::int32_t aType, std::int32_t aID) {
    if (clMonoBase* script = mSelectedScript()) {
        script->mDefaults(aType, aID);
        script->object().setActive(true);
    }
}

// [SECTION] Housekeeping

void clAssetManager::mResetCurrent() {
    pCurrent.pIndex = -1;
    // No family has this number, so the next request can't take the early return in
    // mGetListByType.
    pCurrent.pType = -1;
    pCurrent.pAssetPath.clear();
    pCurrent.pList = nullptr;
    pCurrent.pTypesDef = {};
}

// Switches off what the pools hold but removes nothing, so every instance still alive is idle and
// can be reused at once. Spares are not in these lists and are left as they are.
void clAssetManager::mReset() {
    mResetCurrent();
    mDisableAssetList(pEnemies);
    mDisableAssetList(pHazards);
    mDisableAssetList(pItems);
    mDisableAssetList(pProjectiles);
}

void clAssetManager::mDisableAssetList(std::vector<stAsset>& aList) {
    for (stAsset& a : aList)
        if (engine::SceneObject* o = a.pObject.get()) o->setActive(false);
}

// Retires instances that have dropped below the view. Each call handles one pool in turn, so a
// given pool is checked once in four calls and an instance may stay active a little after leaving.
void clAssetManager::mDisableAssetList() {
    std::vector<stAsset>* lists[] = {&pEnemies, &pHazards, &pItems, &pProjectiles};
    static_assert(std::size(lists) == cASSETLIST_TYPE_COUNT);
    std::vector<stAsset>& list = *lists[pListIndex];
    // The turn passes on before the camera check, so a call without a camera still uses up its
    // pool's turn.
    pListIndex = (pListIndex + 1) % cASSETLIST_TYPE_COUNT;
    // Without the main camera nobody knows where the view ends.
    if (!clGameRefs::pMainCamera || !clGameRefs::pMainCamera->pScript) return;
    // The view is taken as centred on y = 0, with one unit to spare. A height of 20 gives -11: an
    // instance at -11 stays, one at -11.5 is switched off.
    const float bottom = -(0.5f * clGameRefs::pMainCamera->pScript->mViewSize().pHeight + 1.0f);
    for (stAsset& a : list) {
        engine::SceneObject* o = a.pObject.get();
        if (o && o->activeSelf() && a.pTransform->position().y < bottom) o->setActive(false);
    }
}

const std::vector<clAssetManager::stAsset>& clAssetManager::mList(std::int32_t aAssetList) const {
    // The method returns a reference, so the empty answer for an unknown list number has to
    // outlive the call.
    static const std::vector<stAsset> none;
    switch (aAssetList) {
    case cASSETLIST_ENEMIES:
        return pEnemies;
    case cASSETLIST_HAZARDS:
        return pHazards;
    case cASSETLIST_ITEMS:
        return pItems;
    case cASSETLIST_PROJECTILES:
        return pProjectiles;
    default:
        return none;
    }
}
