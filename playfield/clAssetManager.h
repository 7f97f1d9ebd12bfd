#pragma once
// Pools of pre-instantiated actors (enemies, hazards, gems, projectiles), filled one pool a frame
// while the game loads. Releasing an actor re-uses an idle instance of its kind, found by name, and
// a pool grows by one when all of its instances are busy. Instances are never destroyed: they
// switch themselves off when they finish, and a reset switches all of them off.
//
// Every release goes mCreateAsset, mSetAssetProperties, one mSetAssetDefaults, with the same type
// and id: the first selects an instance, the other two work on the selection.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/clGameDefs.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

class clMonoBase;

class clAssetManager : public engine::Component {
public:
    // One pooled instance.
    struct stAsset {
        engine::Ref<engine::SceneObject> pObject;
        engine::Transform* pTransform = nullptr;     // pObject's, valid while pObject is
        engine::Ref<engine::SceneObject> pColliders; // its child "Colliders", or empty
        engine::Ref<engine::SceneObject> pMeshes;    // its child "Meshes", or empty
        engine::Ref<clMonoBase> pScript;             // its actor component, or empty
    };
    // The selection that the release operations work on.
    struct stCurrent {
        std::int32_t pIndex = -1; // selected entry, -1 none
        std::int32_t pType = -1;  // element type code of the selected list, -1 none
        std::string pAssetPath;   // the list's resource path prefix
        std::vector<stAsset>* pList = nullptr;
        std::span<const clGameDefs::stAssetDef> pTypesDef;
    };

    static constexpr bool cCACHE_ASSETS = true;
    static constexpr std::int32_t cCACHE_ASSETS_TYPE_COUNT = 4;
    static constexpr std::int32_t cASSETLIST_TYPE_COUNT = 4;
    static constexpr std::int32_t cASSETLIST_ENEMIES = 0;
    static constexpr std::int32_t cASSETLIST_HAZARDS = 1;
    static constexpr std::int32_t cASSETLIST_ITEMS = 2;
    static constexpr std::int32_t cASSETLIST_PROJECTILES = 3;
    static constexpr std::int32_t cLOAD_ASSET_STEP_COUNT = 4;

    // [SECTION] Loading
    // Builds one pool a call; true once all four are built (from the fourth call on).
    bool mPerformCache();
    void mCreateAssetCache(std::int32_t aType, std::int32_t aStartIdx, std::int32_t aAssetCount,
                           const std::string& aAssetPath,
                           std::span<const clGameDefs::stAssetDef> aAssetDef,
                           std::int32_t aElementCount, bool aWarmUp);
    // How many instances of a kind a run can have busy at once, read from the release tables.
    // Each loading step also builds and warms up, as spares, what its kind may need beyond the
    // cache table's copies: a pool that grows during play takes a spare instead of building a
    // template (it grows exactly as before, only without the cost in the middle of a run).
    static std::int32_t mPeakInUse(std::int32_t aType, std::int32_t aID);
    // Spares still waiting, of every kind.
    std::size_t mSpareCount() const { return pSpares.size(); }
    // Appends an instance to the list of aType and selects it.
    void mAddAsset(std::int32_t aType, std::int32_t aID, engine::SceneObject& aObject);

    // [SECTION] Selection and release
    void mGetListByType(std::int32_t aType);
    // Selects the first idle instance of kind aID in the selected list, or none.
    void mGetAssetIndex(std::int32_t aType, std::int32_t aID);
    // Selects an idle instance of the kind, creating one when every instance is busy.
    void mCreateAsset(std::int32_t aType, std::int32_t aID);
    void mSetAssetProperties(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition);
    void mSetAssetProperties(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition,
                             const engine::Quat& aRotation);
    void mSetAssetDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx,
                           float aSpeed, float aStartTime);
    void mSetAssetDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aIndex,
                           std::int32_t aNodeIdx);
    void mSetAssetDefaults(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition,
                           std::int32_t aNodeIdx);
    void mSetAssetDefaults(std::int32_t aType, std::int32_t aID);
    // The selected instance's object, or null.
    engine::SceneObject* mGetAsset() const;

    // [SECTION] Housekeeping
    // Clears the selection and switches every instance off.
    void mReset();
    void mDisableAssetList(std::vector<stAsset>& aList);
    // One list a call, in turn: switches off the instances that fell out of the camera's view.
    void mDisableAssetList();
    void mResetCurrent();

    // [SECTION] Reading
    // A pool by its list number (cASSETLIST_...); empty for any other number.
    const std::vector<stAsset>& mList(std::int32_t aAssetList) const;
    const stCurrent& mCurrent() const { return pCurrent; }

    // [SECTION] Hooks
    void onCreate() override;
    void onDestroy() override;

private:
    // The entry the selection names, or null.
    stAsset* mSelected();
    // The actor of the selection, or null after the "Null with Type" line.
    clMonoBase* mSelectedScript();
    // Instantiates one instance of a kind under its folder at the world origin; null when the
    // template gives nothing.
    engine::SceneObject* mInstantiate(std::int32_t aType, const std::string& aAssetPath,
                                      const clGameDefs::stAssetDef& aDef, bool aActive);
    // Builds and warms up the spares of one loading step.
    void mCreateSpares(std::int32_t aType, std::int32_t aAssetCount, std::int32_t aElementCount);
    // Takes a waiting spare of the kind into its folder at the world origin, inactive; null when
    // there is none left.
    engine::SceneObject* mTakeSpare(std::int32_t aType, const clGameDefs::stAssetDef& aDef);

    // One instance built while loading and kept out of the pools until a pool needs it.
    struct stSpare {
        std::int32_t pType;
        std::int32_t pID;
        engine::Ref<engine::SceneObject> pObject;
    };
    std::vector<stSpare> pSpares;
    engine::Ref<engine::SceneObject> pSpareFolder; // child "Spares" of the manager's object

    std::vector<stAsset> pEnemies;
    std::vector<stAsset> pHazards;
    std::vector<stAsset> pItems;
    std::vector<stAsset> pProjectiles;
    stCurrent pCurrent;
    std::int32_t pListIndex = 0;  // the list mDisableAssetList() visits next
    std::int32_t pCacheIndex = 0; // the next cache step
};
