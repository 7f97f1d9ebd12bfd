/*
 * Tests what actors and the playfield do with their objects: the warm-up while loading, placing
 * and ending particle effects, passing on trigger contacts, and sorting elements into folders.
 * Objects come from templates or short inline descriptions, and the tests step frames and then
 * inspect the scene tree. A fired effect ends up under the actor, under the playfield or at the
 * root, and leaves through a kill call, a playfield reset or the effect pool. The static
 * pWarmUpDone decides whether an actor is switched off after its first frame, so it has to be set
 * before that frame where actors must keep running.
 */
#include "PlayfieldTestFixture.h"
#include "presentation/clAutoDestructParticleSystem.h"
#include "presentation/clEffectPool.h"

namespace playfield_testing {
namespace {

// [SECTION] Warm-up

TEST_F(PlayfieldTest, WhileLoadingAnActorIsSwitchedOffAfterItsFirstFrameAndNeverAgain) {
    // Made while pWarmUpDone is still false, so it gets a single frame step and is then switched
    // off.
    auto& early = *instantiate("Game/Enemies/Enemy_A").getComponent<clTestActor>();
    h.frame();
    EXPECT_FALSE(early.object().activeSelf());
    EXPECT_TRUE(early.pWarmUp);
    EXPECT_EQ(early.pFrames, 1);

    early.object().setActive(true); // released
    h.runFrames(3);
    EXPECT_TRUE(early.object().activeSelf());
    // One warm-up frame plus three after the release. A second switch-off would have stopped the
    // count at two.
    EXPECT_EQ(early.pFrames, 4);

    // An actor made while loading whose first frame step comes after the hand-over keeps going.
    auto& late = *instantiate("Game/Enemies/Enemy_B").getComponent<clTestActor>();
    // Set between the two creations: late is made before the hand-over and after is made behind
    // it, yet both take their first step with the flag already true. The flag counts at the first
    // step, not at creation.
    clMonoBase::pWarmUpDone = true;
    auto& after = *instantiate("Game/Enemies/Enemy_C").getComponent<clTestActor>();
    h.runFrames(3);
    for (clTestActor* t : {&late, &after}) {
        EXPECT_TRUE(t->object().activeSelf()) << t->object().name();
        EXPECT_FALSE(t->pWarmUp);
        EXPECT_EQ(t->pFrames, 3);
    }
}

// [SECTION] Particles

TEST_F(PlayfieldTest, AFiredEffectGoesWhereItsSpaceSays) {
    clPlayfield& pf = playfield();
    engine::SceneObject& withFolder = instantiate("Game/Enemies/Enemy_A");
    // Built from one component alone, so it has no particle folder to attach effects to.
    engine::SceneObject& bare =
        instantiateText({{"name", "Bare"}, {"components", {{{"type", "clTestActor"}}}}});
    // Moved away from the origin, and to opposite sides, so a local position cannot be mistaken
    // for a world position.
    withFolder.transform().setPosition(engine::Vec3(10, 0, 0));
    bare.transform().setPosition(engine::Vec3(-10, 0, 0));
    auto* owner = withFolder.getComponent<clTestActor>();
    auto* bareOwner = bare.getComponent<clTestActor>();
    const engine::Quat turned = engine::quatFromEuler(engine::Vec3(0, 90, 0));
    const engine::Vec3 at(0.5f, 1, 2);

    // Where the instance is expected to land, which also selects the checks below.
    enum class enWhere { Nothing, Root, OwnFolder, Playfield };
    struct stCase {
        const char* pWhat;
        clTestActor* pOwner;
        const char* pParticle;
        bool pLocal, pRotated;
        enWhere pWhere;
        engine::Vec3 pPosition; // world, or local under the owner's folder
    };
    // clang-format off
    const stCase cases[] = {
        {"an empty name",                 owner,     "",        false, false, enWhere::Nothing,   at},
        {"a missing template",            owner,     "Missing", false, false, enWhere::Nothing,   at},
        {"world space",                   owner,     "Plain",   false, true,  enWhere::Playfield, at},
        {"local, under the actor",        owner,     "Plain",   true,  true,  enWhere::OwnFolder, at},
        {"local without a folder",        bareOwner, "Plain",   true,  false, enWhere::Root,      engine::Vec3(1, 2, 3)},
    };
    // clang-format on
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.pWhat);
        // Taken before firing, so the difference shows whether nothing or exactly one object was
        // created.
        const std::size_t before = h.scene().objectCount();
        if (c.pRotated)
            c.pOwner->mFireParticle(c.pParticle, at, turned, c.pLocal);
        else
            c.pOwner->mFireParticle(c.pParticle, at, c.pLocal);
        if (c.pWhere == enWhere::Nothing) {
            EXPECT_EQ(h.scene().objectCount(), before);
            continue;
        }
        ASSERT_EQ(h.scene().objectCount(), before + 1);
        engine::SceneObject* fx = h.scene().find(c.pParticle);
        ASSERT_NE(fx, nullptr) << "the instance is named by the effect";
        fx->setName("checked"); // the next case finds its own
        engine::Transform& t = fx->transform();
        switch (c.pWhere) {
        case enWhere::Playfield:
            EXPECT_EQ(t.parent(), pf.mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE));
            EXPECT_NEAR(glm::distance(t.position(), c.pPosition), 0.0f, 1e-5f);
            // A quaternion and its negative describe the same rotation, so the absolute dot
            // product is compared with 1.
            EXPECT_NEAR(std::abs(glm::dot(t.rotation(), turned)), 1.0f, 1e-5f);
            break;
        case enWhere::OwnFolder:
            EXPECT_EQ(t.parent(), c.pOwner->mParticleFolder());
            EXPECT_NEAR(glm::distance(t.localPosition(), c.pPosition), 0.0f, 1e-5f);
            EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), turned)), 1.0f, 1e-5f);
            // Moved after firing to prove the attachment: the local x of 0.5 plus the actor's 20
            // gives 20.5 in world space.
            withFolder.transform().setPosition(engine::Vec3(20, 0, 0));
            EXPECT_NEAR(t.position().x, 20.5f, 1e-5f) << "it moves with the actor";
            break;
        case enWhere::Root:
            // Without a folder the requested position is ignored and the effect appears at the
            // template's own (1, 2, 3), with no parent.
            EXPECT_EQ(t.parent(), nullptr);
            EXPECT_NEAR(glm::distance(t.position(), c.pPosition), 0.0f, 1e-5f)
                << "where the template puts it";
            break;
        case enWhere::Nothing:
            break;
        }
    }
}

// A pooled instance keeps its last parent, position and rotation unless they are reset. Each pass
// first fires "Burst" somewhere else and turned, waits for it to return to the pool, then fires it
// in the one way that relies on the template's placement.
TEST_F(PlayfieldTest, AReusedEffectStartsWhereItsTemplatePutsItNotWhereItLastFired) {
    // Called for its effect: the second firing needs the playfield's particle folder.
    playfield();
    clMonoBase::pWarmUpDone = true; // the actors stay on and their effects run
    engine::SceneObject& withFolder = instantiate("Game/Enemies/Enemy_A");
    engine::SceneObject& bare =
        instantiateText({{"name", "Bare"}, {"components", {{{"type", "clTestActor"}}}}});
    withFolder.transform().setPosition(engine::Vec3(10, 0, 0));
    auto* owner = withFolder.getComponent<clTestActor>();
    auto* bareOwner = bare.getComponent<clTestActor>();
    // The pool counts its waiting instances under this path.
    const std::string path = clEffectPool::Path("Burst");
    struct stFiring {
        const char* pWhat;
        clTestActor* pOwner;
        bool pLocal;
    };
    const stFiring before[] = {{"under an actor's folder", owner, true},
                               {"in the playfield's folder", owner, false}};
    for (const stFiring& f : before) {
        SCOPED_TRACE(f.pWhat);
        f.pOwner->mFireParticle("Burst", engine::Vec3(4, 5, 6),
                                engine::quatFromEuler(engine::Vec3(0, 90, 0)), f.pLocal);
        ASSERT_TRUE(h.runUntil([&] { return clEffectPool::Waiting(h.scene(), path) == 1; }, 2000))
            << "the effect ends and waits in the pool";
        bareOwner->mFireParticle("Burst", engine::Vec3(0.5f, 1, 2), true);
        engine::SceneObject* fx = h.scene().find("Burst");
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(clEffectPool::Waiting(h.scene(), path), 0u) << "the waiting one was reused";
        EXPECT_EQ(fx->transform().parent(), nullptr);
        EXPECT_NEAR(glm::distance(fx->transform().position(), engine::Vec3(1, 2, 3)), 0.0f, 1e-5f)
            << "where the template puts it";
        // The arguments are w, x, y, z, so this is the identity: the 90 degree turn of the
        // previous firing is gone.
        EXPECT_NEAR(std::abs(glm::dot(fx->transform().rotation(), engine::Quat(1, 0, 0, 0))), 1.0f,
                    1e-5f);
        // Waits for the reused effect to return, so the next pass begins with the pool as this one
        // left it.
        ASSERT_TRUE(h.runUntil([&] { return clEffectPool::Waiting(h.scene(), path) == 1; }, 2000));
    }
}

// Effects attached to one actor: two looping "Loop"s, a "loop" that differs only in case, and a
// "Loop" that cannot run out by itself.
class KillParticleTest : public PlayfieldTest {
protected:
    void SetUp() override {
        // Runs first, because the harness scene used below is prepared by the base fixture.
        PlayfieldTest::SetUp();
        owner = instantiate("Game/Enemies/Enemy_A").getComponent<clTestActor>();
        for (const char* fx : {"Loop", "Loop", "Loop", "Plain"})
            owner->mFireParticle(fx, engine::Vec3(0.0f), true);
        folder = owner->mParticleFolder();
        ASSERT_EQ(folder->childCount(), 4u) << engine::LogCapture::instance().lastError();
        // Children stand in the order they were fired, so index 2 is the third "Loop" and index 3
        // is the "Plain" one. Renaming gives a near match by name and a true match that does not
        // loop.
        folder->child(2)->object().setName("loop");
        folder->child(3)->object().setName("Loop");
        h.frame();
    }
    // Per child in order: "gone", "fading" (told to stop looping) or "on".
    std::vector<std::string> fates() {
        std::vector<std::string> out;
        for (engine::Transform* child : folder->children()) {
            auto* ps = child->object().getComponent<clAutoDestructParticleSystem>();
            // The first particle entry speaks for the whole effect. An effect without the
            // component or without entries counts as "on".
            const bool fading =
                ps && !ps->particles.empty() && ps->particles[0].taggedForDestruction;
            out.push_back(fading ? "fading" : "on");
        }
        return out;
    }
    clTestActor* owner = nullptr;
    engine::Transform* folder = nullptr;
};

TEST_F(KillParticleTest, EndsOnlyTheEffectsOfExactlyThatName) {
    owner->mKillParticle("Loop", false);
    // Removed objects leave the folder with the frame, so the children are counted after it.
    h.frame();
    // The plain "Loop" went at once; the looping ones run out; "loop" is another effect.
    ASSERT_EQ(folder->childCount(), 3u);
    EXPECT_EQ(fates(), (std::vector<std::string>{"fading", "fading", "on"}));
    EXPECT_EQ(folder->child(2)->object().name(), "loop");

    // Immediate this time, which also removes the two that were already fading. Of the three
    // children just "loop" stays.
    owner->mKillParticle("Loop", true);
    h.frame();
    ASSERT_EQ(folder->childCount(), 1u);
    EXPECT_EQ(folder->child(0)->object().name(), "loop");
}

TEST_F(KillParticleTest, EndingAllLetsLoopingEffectsRunOutUnlessImmediate) {
    // Ignores names, so "loop" fades along with the others, while the plain effect, which could
    // not run out, is removed at once.
    owner->mKillAllParticles(false);
    h.frame();
    EXPECT_EQ(fates(), (std::vector<std::string>{"fading", "fading", "fading"}));
    owner->mKillAllParticles(true);
    h.frame();
    EXPECT_EQ(folder->childCount(), 0u);

    // An actor without a folder has nothing to end.
    auto& bare = *instantiateText({{"name", "Bare"}, {"components", {{{"type", "clTestActor"}}}}})
                      .getComponent<clTestActor>();
    // With no folder this effect lands at the root and does not belong to the actor. Both kill
    // calls below therefore leave it alone.
    bare.mFireParticle("Plain", engine::Vec3(0.0f), true);
    bare.mKillAllParticles(true);
    bare.mKillParticle("Plain", true);
    h.frame();
    EXPECT_NE(h.scene().find("Plain"), nullptr);
}

// [SECTION] Trigger forwarding

TEST_F(PlayfieldTest, TheTriggerForwarderHandsContactsToItsParentsReceiver) {
    // Makes an actor with a child trigger whose forwarder is told by aParent where to send
    // contacts. "@" leads to the actor itself, "@Trigger" to the child, which has nothing to
    // receive them.
    auto ball = [&](const char* aName, const char* aParent) {
        return &instantiateText({{"name", aName},
                                 {"components", {{{"type", "clTestActor"}}}},
                                 {"children",
                                  {{{"name", "Trigger"},
                                    {"components",
                                     {{{"type", "SphereCollider"}, {"trigger", true}},
                                      {{"type", "clTriggerHit"}, {"pParent", aParent}}}}}}}});
    };
    engine::SceneObject* good = ball("Ball", "@");
    engine::SceneObject* lost = ball("Lost", "@Trigger");
    // The warning is there before any frame has run, so a wrong target is reported when the object
    // is made and not at the first contact.
    EXPECT_EQ(countLog("WARNING: clTriggerHit on Trigger: pParent has no contact receiver"), 1u);
    // Set 50 units away so that "Shot" touches just the first trigger and "Car" just this one.
    // Each lies half a unit from its trigger's centre.
    lost->transform().setPosition(engine::Vec3(0, 0, 50));
    instantiateText({{"name", "Shot"},
                     {"position", {0, 0, 0.5}},
                     {"components", {{{"type", "SphereCollider"}, {"trigger", true}}}}});
    instantiateText({{"name", "Car"},
                     {"position", {0, 0, 50.5}},
                     {"components", {{{"type", "SphereCollider"}, {"trigger", true}}}}});
    h.runFrames(2);
    EXPECT_EQ(good->getComponent<clTestActor>()->pContacts, (std::vector<std::string>{"Shot"}));
    // The contact with "Car" has no receiver and is dropped without further effect.
    EXPECT_TRUE(lost->getComponent<clTestActor>()->pContacts.empty());
}

// [SECTION] Playfield

TEST_F(PlayfieldTest, EveryElementTypeHasItsFolderAndOnlyThose) {
    clPlayfield& pf = playfield();
    // clang-format off
    const std::pair<std::int32_t, const char*> folders[] = {
        {0, "Players"}, {1, "Platforms"}, {2, "Items"}, {3, "Barriers"}, {4, "Hazards"},
        {5, "Enemies"}, {6, "Props"}, {7, "Specials"}, {100, "Projectiles"}, {101, "Particles"},
        {-1, nullptr}, {8, nullptr}, {99, nullptr}, {102, nullptr},
    };
    // clang-format on
    for (const auto& [type, name] : folders) {
        // The types form two ranges, 0 to 7 and 100 to 101. The entries without a name probe the
        // numbers next to their ends, -1, 8, 99 and 102, which must give no folder.
        engine::Transform* t = pf.mGetParentFolder(type);
        if (!name) {
            EXPECT_EQ(t, nullptr) << type;
            continue;
        }
        ASSERT_NE(t, nullptr) << type;
        EXPECT_EQ(t->object().name(), name);
        // Each folder hangs directly under the playfield and not under another folder.
        EXPECT_EQ(t->parent(), pf.pTransform);
    }
    EXPECT_EQ(engine::LogCapture::instance().warnings(), 0u) << "the template sets all ten";
}

TEST_F(PlayfieldTest, AResetClearsTheParticleFolderOnly) {
    clPlayfield& pf = playfield();
    // Fills the asset lists, from which the first enemy is taken below, and puts the enemies into
    // their folder.
    fillPools();
    auto* car =
        clGameRefs::pAssetManager->mList(clAssetManager::cASSETLIST_ENEMIES)[0].pScript.get();
    // The first two go to the playfield's particle folder. The third is local and goes to the
    // car's own folder, so the reset can be seen to tell them apart.
    car->mFireParticle("Loop", engine::Vec3(0.0f), false);
    car->mFireParticle("Plain", engine::Vec3(0.0f), false);
    car->mFireParticle("Plain", engine::Vec3(0.0f), true);
    pf.mReset();
    // The reset's removals show in the child counts after a frame.
    h.frame();
    EXPECT_EQ(pf.mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE)->childCount(), 0u);
    EXPECT_EQ(car->mParticleFolder()->childCount(), 1u) << "an actor's own effects are its own";
    // The pooled enemies survive the reset with their number unchanged.
    EXPECT_EQ(pf.mGetParentFolder(clGameDefs::cGAME_ELEMENT_ENEMY)->childCount(), 26u);

    pf.mEnabled(false);
    EXPECT_FALSE(pf.object().activeSelf());
    pf.mEnabled(true);
    EXPECT_TRUE(pf.object().activeSelf());
}

} // namespace
} // namespace playfield_testing
