/*
 * Fills the pools of the playfield, releases actors from them and clears them again. A release is
 * three calls in a fixed order: mCreateAsset selects an idle instance of the wanted kind or makes
 * one, mSetAssetProperties places it and switches it on, and an overload of mSetAssetDefaults
 * hands the actor its values. The three share the selection read through mCurrent and mGetAsset,
 * so the later two act on whatever the first one left there. The test actor keeps a line for each
 * set-up it receives, which shows the overload taken and the values passed.
 */
#include <algorithm>

#include "PlayfieldTestFixture.h"
#include "engine/runtime/StateSummary.h"
#include "presentation/clMainCamera.h"

namespace playfield_testing {
namespace {

using Am = clAssetManager;

// An entry whose object is gone counts as inactive, so the count also works on a list in which an
// object was destroyed.
std::size_t activeCount(const std::vector<Am::stAsset>& aList) {
    return static_cast<std::size_t>(std::count_if(aList.begin(), aList.end(), [](const auto& a) {
        return a.pObject && a.pObject->activeSelf();
    }));
}

// The whole release of one actor, as the dispenser and the turrets make it.
void releaseEnemyOrHazard(Am& m, std::int32_t aType, std::int32_t aID) {
    m.mCreateAsset(aType, aID);
    m.mSetAssetProperties(aType, aID, engine::Vec3(0.0f));
    m.mSetAssetDefaults(aType, aID, 1, 20.0f, 0.25f);
}
// Gems take the overload with two integers, the slot and here the slot plus 3: slot 4 is recorded
// as "6 4 7" and slot 5 as "6 5 8", so a mix-up of the two values would show.
void releaseGem(Am& m, std::int32_t aSlot) {
    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_ITEM, 0);
    m.mSetAssetProperties(clGameDefs::cGAME_ELEMENT_ITEM, 0, engine::Vec3(0.0f));
    m.mSetAssetDefaults(clGameDefs::cGAME_ELEMENT_ITEM, 0, aSlot, aSlot + 3);
}

TEST_F(PlayfieldTest, PoolsFillOneAFrameAndEveryInstanceIsActiveForItsFirstFrameOnly) {
    Am& m = assetManager();
    clPlayfield& pf = playfield();
    struct stStep {
        std::int32_t pList, pType, pCount;
        const char* pFolder;
    };
    // clang-format off
    const stStep steps[] = {
        {Am::cASSETLIST_ENEMIES,     clGameDefs::cGAME_ELEMENT_ENEMY,      26, "Enemies"},
        {Am::cASSETLIST_HAZARDS,     clGameDefs::cGAME_ELEMENT_HAZARD,     4,  "Hazards"},
        {Am::cASSETLIST_ITEMS,       clGameDefs::cGAME_ELEMENT_ITEM,       5,  "Items"},
        {Am::cASSETLIST_PROJECTILES, clGameDefs::cGAME_ELEMENT_PROJECTILE, 1,  "Projectiles"},
    };
    // clang-format on
    std::vector<bool> answers;
    // Each call of mPerformCache fills one list, in the order of the table. The active instances
    // are counted before the frame is stepped, because that step is the one in which they switch
    // themselves off.
    for (const stStep& s : steps) {
        SCOPED_TRACE(s.pFolder);
        answers.push_back(m.mPerformCache());
        const auto& list = m.mList(s.pList);
        ASSERT_EQ(list.size(), static_cast<std::size_t>(s.pCount));
        EXPECT_EQ(activeCount(list), list.size()) << "a new instance is active in its first frame";
        h.frame();
        EXPECT_EQ(activeCount(list), 0u) << "and switches itself off in its first frame step";
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Am::stAsset& a = list[i];
            clTestActor* t = actor(a);
            ASSERT_NE(t, nullptr);
            // Five gems are five copies of kind A; every other family has one instance a kind.
            const auto kind = s.pType == clGameDefs::cGAME_ELEMENT_ITEM ? 0 : static_cast<int>(i);
            EXPECT_EQ(t->pID, kind);
            EXPECT_EQ(t->pType, s.pType);
            EXPECT_TRUE(t->pWarmUp);
            // One frame step is the whole warm-up; a count of 0 would mean the instance never ran
            // before it was first released.
            EXPECT_EQ(t->pFrames, 1);
            EXPECT_EQ(a.pObject->transform().parent(), pf.mGetParentFolder(s.pType));
            EXPECT_EQ(a.pObject->transform().parent()->object().name(), s.pFolder);
            EXPECT_TRUE(a.pColliders && a.pColliders->name() == "Colliders");
            EXPECT_TRUE(a.pMeshes && a.pMeshes->name() == "Meshes");
        }
    }
    // The answer turns true with the call that fills the last list, not with one after it.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(m.mList(Am::cASSETLIST_ENEMIES)[0].pObject->name(), "Enemy_A");
    EXPECT_EQ(m.mList(Am::cASSETLIST_ENEMIES)[25].pObject->name(), "Enemy_Z");
    EXPECT_EQ(m.mList(Am::cASSETLIST_HAZARDS)[3].pObject->name(), "Hazard_D");
    // The fifth gem stands at place 4 but still carries the name of kind A.
    EXPECT_EQ(m.mList(Am::cASSETLIST_ITEMS)[4].pObject->name(), "Item_A");
    EXPECT_EQ(m.mList(Am::cASSETLIST_PROJECTILES)[0].pObject->name(), "Projectile_A");

    EXPECT_TRUE(m.mPerformCache()) << "a further call builds nothing more";
    EXPECT_EQ(m.mList(Am::cASSETLIST_PROJECTILES).size(), 1u);
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();

    // Released actors stay on: the warm-up happens once in an actor's life.
    releaseEnemyOrHazard(m, clGameDefs::cGAME_ELEMENT_ENEMY, 4);
    // Three frames are more than the single one a warm-up takes, so an actor that warmed up again
    // would be off by now.
    h.runFrames(3);
    EXPECT_EQ(activeCount(m.mList(Am::cASSETLIST_ENEMIES)), 1u);

    // The summary reads the same pools: 26 enemies of which one is out, and a selection at place
    // 4, which equals the kind released because the enemy list holds one instance a kind in order.
    const nlohmann::json summary = engine::StateSummary::instance().build(h.scene());
    const nlohmann::json& s = summary.at("clAssetManager");
    EXPECT_EQ(s.at("pEnemies"), (nlohmann::json{{"instances", 26}, {"active", 1}}));
    EXPECT_EQ(s.at("pItems"), (nlohmann::json{{"instances", 5}, {"active", 0}}));
    EXPECT_EQ(s.at("pCurrent").at("pType"), clGameDefs::cGAME_ELEMENT_ENEMY);
    EXPECT_EQ(s.at("pCurrent").at("pIndex"), 4);
}

// One actor of each type is released through its own overload and checked only at the end, so a
// later release that disturbed an earlier actor would show as well.
TEST_F(PlayfieldTest, AReleaseSetsUpTheSelectedInstanceThroughTheMatchingOverload) {
    fillPools();
    Am& m = assetManager();
    const engine::Quat turned = engine::quatFromEuler(engine::Vec3(0, 90, 0));

    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_ENEMY, clEnemyDefs::cENEMY_C);
    engine::SceneObject* car = m.mGetAsset();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "Enemy_C");
    EXPECT_FALSE(car->activeSelf()) << "selecting is not releasing";
    // The turn is put on beforehand; without it the check below could not tell a rotation set back
    // to the identity from one that was never touched.
    car->transform().setRotation(turned);
    m.mSetAssetProperties(clGameDefs::cGAME_ELEMENT_ENEMY, clEnemyDefs::cENEMY_C,
                          engine::Vec3(0.0f));
    EXPECT_TRUE(car->activeSelf());
    EXPECT_NEAR(std::abs(car->transform().rotation().w), 1.0f, 1e-6f)
        << "the overload without a rotation puts the identity";
    m.mSetAssetDefaults(clGameDefs::cGAME_ELEMENT_ENEMY, clEnemyDefs::cENEMY_C, 2, 20.0f, 0.25f);

    releaseGem(m, 4);
    // The pointer has to be taken here, since the next mCreateAsset moves the selection on.
    engine::SceneObject* gem = m.mGetAsset();

    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_PROJECTILE, 0);
    m.mSetAssetProperties(clGameDefs::cGAME_ELEMENT_PROJECTILE, 0, engine::Vec3(3, 1, -2), turned);
    m.mSetAssetDefaults(clGameDefs::cGAME_ELEMENT_PROJECTILE, 0);
    engine::SceneObject* shot = m.mGetAsset();

    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_HAZARD, clHazardDefs::cHAZARD_B);
    m.mSetAssetProperties(clGameDefs::cGAME_ELEMENT_HAZARD, clHazardDefs::cHAZARD_B,
                          engine::Vec3(0.0f));
    m.mSetAssetDefaults(clGameDefs::cGAME_ELEMENT_HAZARD, clHazardDefs::cHAZARD_B,
                        engine::Vec3(1, 0, 1), 7);
    engine::SceneObject* turret = m.mGetAsset();

    struct stCase {
        engine::SceneObject* pObject;
        std::int32_t pType, pID;
        // The recorded text begins with a number that differs in the four cases, followed by the
        // values passed after type and ID. A set-up made twice would give a second entry and fail
        // the comparison.
        std::vector<std::string> pSetUps;
    };
    // Types and IDs are written as plain numbers, so a constant whose value changes fails here
    // instead of changing on both sides of the comparison.
    const stCase cases[] = {
        {car, 5, 2, {"5 2 20 0.25"}},
        {gem, 2, 0, {"6 4 7"}},
        {shot, 100, 0, {"1"}},
        {turret, 4, 1, {"3 (1,0,1) 7"}},
    };
    for (const stCase& c : cases) {
        ASSERT_NE(c.pObject, nullptr);
        SCOPED_TRACE(c.pObject->name());
        auto* t = c.pObject->getComponent<clTestActor>();
        EXPECT_EQ(t->pSetUps, c.pSetUps);
        EXPECT_EQ(t->pType, c.pType);
        EXPECT_EQ(t->pID, c.pID);
        EXPECT_TRUE(t->pEnabled);
        EXPECT_TRUE(c.pObject->activeSelf());
    }
    // The slot ends up in pIndex, while pID stays the kind, 0.
    EXPECT_EQ(gem->getComponent<clTestActor>()->pIndex, 4);
    const engine::Vec3 p = shot->transform().position();
    EXPECT_NEAR(glm::distance(p, engine::Vec3(3, 1, -2)), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, so a dot product of 1 or -1 means that
    // the two agree.
    EXPECT_NEAR(std::abs(glm::dot(shot->transform().rotation(), turned)), 1.0f, 1e-5f);
}

TEST_F(PlayfieldTest, ASixthGemGrowsThePoolForGood) {
    fillPools();
    Am& m = assetManager();
    // Held by reference, so the size read below follows the pool as it grows.
    const auto& gems = m.mList(Am::cASSETLIST_ITEMS);
    for (int slot = 0; slot < 5; ++slot) releaseGem(m, slot);
    ASSERT_EQ(gems.size(), 5u);
    EXPECT_EQ(activeCount(gems), 5u);

    releaseGem(m, 5);
    ASSERT_EQ(gems.size(), 6u);
    EXPECT_EQ(m.mCurrent().pIndex, 5) << "the new instance is the selection";
    // This refers into the vector and is good only while no further gem is made. The six releases
    // at the end may reuse entries, but it is not read after them.
    const Am::stAsset& sixth = gems[5];
    EXPECT_EQ(sixth.pObject->name(), "Item_A");
    EXPECT_TRUE(sixth.pObject->activeSelf());
    EXPECT_EQ(sixth.pObject->transform().parent(), playfield().mGetParentFolder(2));
    EXPECT_EQ(actor(sixth)->pSetUps, (std::vector<std::string>{"6 5 8"}));
    h.runFrames(2);
    EXPECT_TRUE(sixth.pObject->activeSelf()) << "made after loading: no warm-up switches it off";

    m.mReset();
    EXPECT_EQ(gems.size(), 6u);
    EXPECT_EQ(activeCount(gems), 0u);
    // Six releases need all six entries; a single one left active by the reset would force a
    // seventh.
    for (int slot = 0; slot < 6; ++slot) releaseGem(m, slot);
    EXPECT_EQ(gems.size(), 6u) << "the grown pool serves six gems again";
}

TEST_F(PlayfieldTest, AnIdleInstanceIsHandedOutOnlyForItsOwnKind) {
    fillPools();
    Am& m = assetManager();
    // The list starts as A, B, C, D at places 0 to 3, so place and kind agree until a second D is
    // added at 4.
    const auto& turrets = m.mList(Am::cASSETLIST_HAZARDS);
    releaseEnemyOrHazard(m, clGameDefs::cGAME_ELEMENT_HAZARD, clHazardDefs::cHAZARD_D);
    EXPECT_EQ(m.mCurrent().pIndex, 3);

    // D is busy while A, B and C are idle: a second D is made, never a C.
    releaseEnemyOrHazard(m, clGameDefs::cGAME_ELEMENT_HAZARD, clHazardDefs::cHAZARD_D);
    ASSERT_EQ(turrets.size(), 5u);
    EXPECT_EQ(m.mCurrent().pIndex, 4);
    EXPECT_EQ(turrets[4].pObject->name(), "Hazard_D");
    EXPECT_FALSE(turrets[2].pObject->activeSelf());

    // C was passed over for D and is still idle, so it is served from place 2 and the list does
    // not grow.
    releaseEnemyOrHazard(m, clGameDefs::cGAME_ELEMENT_HAZARD, clHazardDefs::cHAZARD_C);
    EXPECT_EQ(m.mCurrent().pIndex, 2);
    EXPECT_EQ(turrets.size(), 5u);

    // An actor that finishes switches itself off and is the next one handed out.
    turrets[3].pObject->setActive(false);
    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_HAZARD, clHazardDefs::cHAZARD_D);
    EXPECT_EQ(m.mCurrent().pIndex, 3);
}

TEST_F(PlayfieldTest, WithoutASelectionPropertiesAndDefaultsDoNothing) {
    fillPools();
    Am& m = assetManager();
    // A good selection is made first, so that the next call has something to clear. If it left the
    // hazard selected, the calls below would place it and set it up.
    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_HAZARD, 0);
    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_SPECIAL, 0); // a type without a list
    EXPECT_EQ(countLog("Null List"), 1u);
    EXPECT_EQ(m.mCurrent().pType, -1);
    EXPECT_EQ(m.mGetAsset(), nullptr);
    // Hazard 0 exists and is idle, yet these calls must do nothing: the selection decides, not the
    // type and ID handed in.
    m.mSetAssetProperties(clGameDefs::cGAME_ELEMENT_HAZARD, 0, engine::Vec3(0.0f));
    m.mSetAssetDefaults(clGameDefs::cGAME_ELEMENT_HAZARD, 0, 1, 10.0f, 0.0f);
    m.mSetAssetDefaults(clGameDefs::cGAME_ELEMENT_HAZARD, 0, 1, 2);
    m.mSetAssetDefaults(clGameDefs::cGAME_ELEMENT_HAZARD, 0, engine::Vec3(0.0f), 2);
    m.mSetAssetDefaults(clGameDefs::cGAME_ELEMENT_HAZARD, 0);

    // A reset clears the selection as well.
    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_HAZARD, 0);
    m.mReset();
    m.mSetAssetDefaults(clGameDefs::cGAME_ELEMENT_HAZARD, 0);

    for (int list = 0; list < Am::cASSETLIST_TYPE_COUNT; ++list)
        for (const Am::stAsset& a : m.mList(list)) {
            EXPECT_FALSE(a.pObject->activeSelf()) << a.pObject->name();
            EXPECT_TRUE(actor(a)->pSetUps.empty()) << a.pObject->name();
        }
    // A missing selection is passed over without this line, which is kept for a selected instance
    // that has no actor.
    EXPECT_EQ(countLog("Null with Type"), 0u);
}

TEST_F(PlayfieldTest, AResetSwitchesEveryInstanceOff) {
    fillPools();
    Am& m = assetManager();
    // Each of the four lists gets at least one active instance, so a reset that left out a list
    // would be noticed.
    releaseEnemyOrHazard(m, clGameDefs::cGAME_ELEMENT_ENEMY, 0);
    releaseEnemyOrHazard(m, clGameDefs::cGAME_ELEMENT_ENEMY, 0); // grows the enemy pool
    releaseEnemyOrHazard(m, clGameDefs::cGAME_ELEMENT_HAZARD, 1);
    releaseGem(m, 0);
    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_PROJECTILE, 0);
    // No set-up follows for this one: being placed has already switched it on, and the reset has
    // to reach it all the same.
    m.mSetAssetProperties(clGameDefs::cGAME_ELEMENT_PROJECTILE, 0, engine::Vec3(0.0f));
    m.mReset();
    for (int list = 0; list < Am::cASSETLIST_TYPE_COUNT; ++list)
        EXPECT_EQ(activeCount(m.mList(list)), 0u) << "list " << list;
    // 26 from the fill and the one made by the second release of kind 0, since the first was still
    // busy.
    EXPECT_EQ(m.mList(Am::cASSETLIST_ENEMIES).size(), 27u) << "nothing is destroyed";
    EXPECT_EQ(m.mCurrent().pIndex, -1);
    EXPECT_EQ(m.mCurrent().pType, -1);
    EXPECT_EQ(m.mGetAsset(), nullptr);
}

TEST_F(PlayfieldTest, BrokenPoolsAreReportedAndTheRestGoesOn) {
    // Both resources have to be changed before fillPools, which builds the instances from them.
    res.mRemove("Game/Enemies/Enemy_F");
    res.mWrite("Game/Hazards/Hazard_B", {{"name", "Hazard_B"}}); // no actor component
    fillPools();
    Am& m = assetManager();
    const auto& cars = m.mList(Am::cASSETLIST_ENEMIES);
    EXPECT_EQ(countLog("AssetManager.mCreateAssetCache :: Null gameObject"), 1u);
    // 26 kinds less the missing F. The entries behind the gap move up, so G stands at 5 instead of
    // 6 and place and kind no longer agree from there on.
    ASSERT_EQ(cars.size(), 25u);
    EXPECT_EQ(cars[5].pObject->name(), "Enemy_G");

    // Kind F can be neither found nor made: nothing is selected, so nothing is released.
    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_ENEMY, clEnemyDefs::cENEMY_F);
    // This text does not occur in the line from the cache step, so the count covers only the
    // attempt to make an F at its release.
    EXPECT_EQ(countLog("AssetManager.mCreateAsset: Null gameObject"), 1u);
    EXPECT_EQ(m.mGetAsset(), nullptr);
    m.mSetAssetProperties(clGameDefs::cGAME_ELEMENT_ENEMY, clEnemyDefs::cENEMY_F,
                          engine::Vec3(0.0f));
    EXPECT_EQ(activeCount(cars), 0u);

    // An instance without an actor cannot warm up, so it stays busy; the one made in its place
    // is placed and switched on, but cannot be set up.
    const auto& turrets = m.mList(Am::cASSETLIST_HAZARDS);
    EXPECT_TRUE(turrets[1].pObject->activeSelf());
    releaseEnemyOrHazard(m, clGameDefs::cGAME_ELEMENT_HAZARD, clHazardDefs::cHAZARD_B);
    // The second B was appended behind the four hazards of the fill, hence index 4; the type of a
    // hazard happens to be 4 too.
    EXPECT_EQ(countLog("Null with Type: 4 Idx: 4"), 1u);
    EXPECT_TRUE(m.mGetAsset()->activeSelf());

    // An entry whose object was destroyed is skipped with a line, every time it is passed.
    const auto& gems = m.mList(Am::cASSETLIST_ITEMS);
    h.scene().destroy(*gems[0].pObject);
    h.frame();
    releaseGem(m, 0);
    releaseGem(m, 1);
    // Both releases pass the dead entry at place 0 and take places 1 and 2: two lines, two active
    // gems and nothing added.
    EXPECT_EQ(countLog("Null: type: 2 id: 0 name: Item_A"), 2u);
    EXPECT_EQ(activeCount(gems), 2u);
    EXPECT_EQ(gems.size(), 5u);

    // A kind beyond the table is an error, not a read past its end.
    engine::LogCapture::instance().reset();
    m.mCreateAsset(clGameDefs::cGAME_ELEMENT_HAZARD, clHazardDefs::cTYPE_COUNT);
    // The log was emptied first, because the broken pools above have left lines of their own in
    // it.
    EXPECT_EQ(engine::LogCapture::instance().errors(), 1u);
    EXPECT_EQ(m.mGetAsset(), nullptr);
    // Four from the fill and the B made above; the failed call adds nothing.
    EXPECT_EQ(turrets.size(), 5u);
}

TEST_F(PlayfieldTest, FallenActorsAreSwitchedOffOneListACall) {
    fillPools();
    Am& m = assetManager();
    // Selecting and placing are enough here, as an actor is switched on by mSetAssetProperties; no
    // set-up is needed to test its height.
    auto place = [&](std::int32_t aType, std::int32_t aID, float aY) {
        m.mCreateAsset(aType, aID);
        m.mSetAssetProperties(aType, aID, engine::Vec3(0, aY, 0));
        return m.mGetAsset();
    };
    engine::SceneObject* fallen = place(clGameDefs::cGAME_ELEMENT_ENEMY, 0, -1.5f);
    engine::SceneObject* inView = place(clGameDefs::cGAME_ELEMENT_ENEMY, 1, -0.5f);
    engine::SceneObject* turret = place(clGameDefs::cGAME_ELEMENT_HAZARD, 0, -5.0f);

    // Even without a camera this call uses up the turn of the enemies. The next one therefore
    // starts with the hazards, and the enemies come round again only with the fifth call.
    m.mDisableAssetList(); // no main camera: nobody knows where the view ends
    EXPECT_TRUE(fallen->activeSelf());

    // The view's height is 0 until something measures it: the edge is at y = -1.
    instantiateText({{"name", "MainCamera"},
                     {"components", {{{"type", "Camera"}}, {{"type", "clMainCamera"}}}}});
    ASSERT_TRUE(clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript);
    m.mDisableAssetList(); // hazards
    EXPECT_FALSE(turret->activeSelf());
    // At y = -1.5 the enemy is below the edge too, but it is not the turn of its list.
    EXPECT_TRUE(fallen->activeSelf());
    m.mDisableAssetList(); // items
    m.mDisableAssetList(); // projectiles
    m.mDisableAssetList(); // enemies again
    EXPECT_FALSE(fallen->activeSelf());
    // At y = -0.5 it is still above the edge at -1 and has to survive the turn that switched its
    // neighbour off.
    EXPECT_TRUE(inView->activeSelf());
}

} // namespace
} // namespace playfield_testing
