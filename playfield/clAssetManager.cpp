#include "playfield/clAssetManager.h"

#include <algorithm>
#include <string>

#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/base/Log.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"
#include "playfield/clActorDefs.h"
#include "playfield/clPlayfield.h"
#include "presentation/clMainCamera.h"

namespace {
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
} // namespace

// [SECTION] Hooks

void clAssetManager::onCreate() {
    pCacheIndex = 0;
    mResetCurrent();
    // Room for the loading caches and for some growth during play.
    pEnemies.reserve(2 * clEnemyDefs::cTYPE_COUNT);
    pHazards.reserve(4 * clHazardDefs::cTYPE_COUNT);
    pItems.reserve(20);
    pProjectiles.reserve(8);
    engine::StateSummary::instance().add(cSUMMARY_SECTION, [this](nlohmann::json& j) {
        auto pool = [](const std::vector<stAsset>& aList) {
            const auto active = std::count_if(aList.begin(), aList.end(), [](const stAsset& a) {
                return a.pObject && a.pObject->activeSelf();
            });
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
    if (pCacheIndex >= 0 && pCacheIndex < cCACHE_ASSETS_TYPE_COUNT) {
        const stCacheStep& step = cCACHE_STEPS[pCacheIndex];
        mGetListByType(step.pType);
        mCreateAssetCache(step.pType, 0, step.pAssetCount, pCurrent.pAssetPath, pCurrent.pTypesDef,
                          step.pElementCount, true);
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
    if (!scene().templates().exists(path)) return nullptr;
    engine::Ref<engine::SceneObject> o = scene().templates().instantiate(scene(), path);
    if (!o) return nullptr;
    o->setName(aDef.pName);
    engine::Transform* folder =
        clGameRefs::pPlayfield ? clGameRefs::pPlayfield->mGetParentFolder(aType) : nullptr;
    o->transform().setParent(folder, true);
    o->transform().setPosition(cORIGIN);
    o->setActive(aActive);
    return o.get();
}

void clAssetManager::mAddAsset(std::int32_t aType, std::int32_t aID, engine::SceneObject& aObject) {
    mGetListByType(aType);
    if (!pCurrent.pList) return;
    stAsset asset;
    asset.pObject = engine::Ref<engine::SceneObject>(&aObject);
    asset.pTransform = &aObject.transform();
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
    pCurrent.pType = aType;
}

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
    if (aID < 0 || aID >= static_cast<std::int32_t>(pCurrent.pTypesDef.size())) return;
    const clGameDefs::stAssetDef& def = pCurrent.pTypesDef[static_cast<std::size_t>(aID)];
    engine::SceneObject* o = mInstantiate(aType, pCurrent.pAssetPath, def, false);
    if (!o) {
        engine::log("AssetManager.mCreateAsset: Null gameObject");
        return;
    }
    mAddAsset(aType, def.pID, *o);
}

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
    if (clMonoBase* script = a->pScript.get()) {
        script->pType = aType;
        script->pID = aID;
    }
    a->pTransform->setPosition(aPosition);
    a->pTransform->setRotation(aRotation);
    a->pObject->setActive(true);
}

clMonoBase* clAssetManager::mSelectedScript() {
    stAsset* a = mSelected();
    if (!a) return nullptr;
    clMonoBase* script = a->pScript.get();
    if (!script)
        engine::log("Null with Type: " + std::to_string(pCurrent.pType) +
                    " Idx: " + std::to_string(pCurrent.pIndex));
    return script;
}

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
    pCurrent.pType = -1;
    pCurrent.pAssetPath.clear();
    pCurrent.pList = nullptr;
    pCurrent.pTypesDef = {};
}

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

void clAssetManager::mDisableAssetList() {
    std::vector<stAsset>* lists[] = {&pEnemies, &pHazards, &pItems, &pProjectiles};
    static_assert(std::size(lists) == cASSETLIST_TYPE_COUNT);
    std::vector<stAsset>& list = *lists[pListIndex];
    pListIndex = (pListIndex + 1) % cASSETLIST_TYPE_COUNT;
    // Without the main camera nobody knows where the view ends.
    if (!clGameRefs::pMainCamera || !clGameRefs::pMainCamera->pScript) return;
    const float bottom = -(0.5f * clGameRefs::pMainCamera->pScript->mViewSize().pHeight + 1.0f);
    for (stAsset& a : list) {
        engine::SceneObject* o = a.pObject.get();
        if (o && o->activeSelf() && a.pTransform->position().y < bottom) o->setActive(false);
    }
}

const std::vector<clAssetManager::stAsset>& clAssetManager::mList(std::int32_t aAssetList) const {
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
