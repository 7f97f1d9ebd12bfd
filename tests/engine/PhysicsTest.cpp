/*
 * Checks the engine's collision code in a headless scene, in three ways. The contact tests move,
 * disable or deactivate objects, run frames and read the count each object's recorder has kept, so
 * a change shows only once a frame has run. The shape tests call the overlap function directly on
 * two colliders, with no frame between a move and the question. The query tests ask the scene's
 * physics which colliders a sphere or a point meets. The fixture's two helpers build the objects
 * for most of these tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/Physics.h"
#include "tests/engine/TestComponents.h"

using namespace engine;
using engine::testing::Recorder;

namespace {

// Plain pointers to an object in the scene and its recorder; a Body owns neither, and a copy
// refers to the same pair.
struct Body {
    SceneObject* object;
    Recorder* recorder;
};

class PhysicsTest : public ::testing::Test {
protected:
    Body ball(const char* name, Vec3 at, float radius, bool trigger) {
        SceneObject& o = h.scene().createObject(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<SphereCollider>();
        c.setRadius(radius);
        c.setTrigger(trigger);
        return {&o, &o.addComponent<Recorder>()};
    }
    // Boxes from here are triggers in every case, while a ball's caller chooses. The angles are in
    // degrees.
    Body box(const char* name, Vec3 at, Vec3 size, Vec3 euler = Vec3(0.0f)) {
        SceneObject& o = h.scene().createObject(name);
        o.transform().setPosition(at);
        o.transform().setEulerAngles(euler);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(true);
        return {&o, &o.addComponent<Recorder>()};
    }
    // GoogleTest builds a new fixture for each test, so no objects or contacts carry over from one
    // to the next.
    Harness h;
};

TEST_F(PhysicsTest, EnterComesOncePerContactAndAgainAfterSeparation) {
    Body player = ball("Player", {0, 0, 0}, 0.5f, true);
    Body car = box("Car", {5, 0, 0}, {1.8f, 1.2f, 4.0f});
    h.frame();
    EXPECT_EQ(player.recorder->contacts, 0);

    // The car is 1.8 wide, so it now spans x 0.1 to 1.9 and the ball reaches 0.5. At x 5 its near
    // side was at 4.1, well clear.
    car.object->transform().setPosition({1.0f, 0, 0}); // overlapping now
    h.runFrames(5);
    EXPECT_EQ(player.recorder->contacts, 1) << "one enter while they stay together";
    EXPECT_EQ(car.recorder->contacts, 1) << "both objects hear of it";

    car.object->transform().setPosition({5, 0, 0});
    // This frame must run between the two moves: without it the car would be overlapping in each
    // frame that ran, and no second contact would be counted.
    h.frame();
    car.object->transform().setPosition({0.5f, 0, 0});
    h.frame();
    EXPECT_EQ(player.recorder->contacts, 2) << "meeting again is a new contact";

    // Switching a collider off separates them; switching it on again is a new contact.
    car.object->getComponent<BoxCollider>()->setEnabled(false);
    h.frame();
    car.object->getComponent<BoxCollider>()->setEnabled(true);
    h.frame();
    EXPECT_EQ(player.recorder->contacts, 3);
    // The car still stands at x 0.5, so only its active state can part the pair here.
    car.object->setActive(false);
    h.frame();
    car.object->setActive(true);
    h.frame();
    EXPECT_EQ(player.recorder->contacts, 4);
}

TEST_F(PhysicsTest, TwoSolidCollidersMakeNoContact) {
    Body a = ball("A", {0, 0, 0}, 1, false);
    // The centres are 0.5 apart with radii of 1, a deep overlap, so the zero counts come from
    // neither ball being a trigger.
    Body b = ball("B", {0.5f, 0, 0}, 1, false);
    h.runFrames(2);
    EXPECT_EQ(a.recorder->contacts, 0);
    EXPECT_EQ(b.recorder->contacts, 0);
}

TEST_F(PhysicsTest, ShapesOverlapByTheirTurnedAndScaledExtent) {
    struct Case {
        const char* what;
        Vec3 boxAt, boxSize, boxEuler;
        Vec3 ballAt;
        float radius;
        bool overlap;
    };
    // In the first case the box ends at x 0.5 and the ball begins at 1.1; turned, the box's half
    // length of 2 lies along x and covers that. In the third the nearest corner is 0.707 away,
    // beyond the radius of 0.6, although the ball's extent on x and z alone would reach the box.
    // The face in the last case is only 0.5 away.
    const Case cases[] = {
        {"ball beside a long box, missing",
         {0, 0, 0},
         {1, 1, 4},
         {0, 0, 0},
         {1.6f, 0, 0},
         0.5f,
         false},
        {"the same box turned 90 degrees reaches it",
         {0, 0, 0},
         {1, 1, 4},
         {0, 90, 0},
         {1.6f, 0, 0},
         0.5f,
         true},
        {"ball off a corner of the box, missing",
         {0, 0, 0},
         {2, 2, 2},
         {0, 0, 0},
         {1.5f, 0, 1.5f},
         0.6f,
         false},
        {"ball touching a face", {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, {1.5f, 0, 0}, 0.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& s = h.scene();
        SceneObject& b = s.createObject("box");
        b.transform().setPosition(c.boxAt);
        b.transform().setEulerAngles(c.boxEuler);
        auto& bc = b.addComponent<BoxCollider>();
        bc.setSize(c.boxSize);
        SceneObject& p = s.createObject("ball");
        p.transform().setPosition(c.ballAt);
        auto& pc = p.addComponent<SphereCollider>();
        pc.setRadius(c.radius);
        EXPECT_EQ(Physics::overlaps(bc, pc), c.overlap);
        // The answer must not depend on which shape is passed first.
        EXPECT_EQ(Physics::overlaps(pc, bc), c.overlap);
        s.destroy(b);
        s.destroy(p);
        h.frame();
    }
    // Two unit boxes turned 45 degrees reach 0.707 each along x: apart at 1.5, corners meet at 1.3.
    Body a = box("A", {0, 0, 0}, {1, 1, 1}, {0, 45, 0});
    Body b = box("B", {1.5f, 0, 0}, {1, 1, 1}, {0, 45, 0});
    EXPECT_FALSE(Physics::overlaps(*a.object->getComponent<BoxCollider>(),
                                   *b.object->getComponent<BoxCollider>()));
    b.object->transform().setPosition({1.3f, 0, 0});
    EXPECT_TRUE(Physics::overlaps(*a.object->getComponent<BoxCollider>(),
                                  *b.object->getComponent<BoxCollider>()));
}

// Two turned boxes against the plain separating-axis test, each of the fifteen axes projected
// directly: the same answer for a thousand pairs of turned, stretched, nearby boxes, parallel
// edges included.
TEST_F(PhysicsTest, TurnedBoxesOverlapAsEveryAxisProjectedSays) {
    // The columns of the rotation matrix are the box's own axes in world space. Scale is left out,
    // so they have unit length.
    auto axesOf = [](const Transform& t) {
        const Mat3 m = glm::mat3_cast(t.rotation());
        return std::array<Vec3, 3>{m[0], m[1], m[2]};
    };
    // The widest gap between the boxes along any axis, in world units: above 0 they are apart.
    auto widestGap = [&](const BoxCollider& a, const BoxCollider& b) {
        const auto aa = axesOf(a.transform()), ba = axesOf(b.transform());
        const Vec3 ha = a.worldHalfExtents(), hb = b.worldHalfExtents();
        const Vec3 d = b.worldCenter() - a.worldCenter();
        std::vector<Vec3> axes(aa.begin(), aa.end());
        axes.insert(axes.end(), ba.begin(), ba.end());
        // Three face axes from each box and nine edge pairs make the fifteen.
        for (const Vec3& u : aa)
            for (const Vec3& v : ba) axes.push_back(glm::cross(u, v));
        float widest = -1e9f;
        for (const Vec3& axis : axes) {
            // Their cross product is almost zero and normalizing it could give NaN. Skipping it
            // loses nothing, since the face axes already decide for parallel edges.
            if (glm::dot(axis, axis) < 1e-8f) continue; // parallel edges
            const Vec3 unit = glm::normalize(axis);
            float ra = 0, rb = 0;
            for (int i = 0; i < 3; ++i) {
                // Adds up how far the box reaches from its centre along this axis. A unit box
                // turned 45 degrees reaches 0.5 * 0.707 twice along x, which is 0.707.
                ra += ha[i] * std::abs(glm::dot(aa[static_cast<std::size_t>(i)], unit));
                rb += hb[i] * std::abs(glm::dot(ba[static_cast<std::size_t>(i)], unit));
            }
            // The largest value is kept because one axis with a gap is enough to prove the boxes
            // apart. Two such unit boxes 1.5 apart leave 1.5 - 1.414 = 0.086 along x.
            widest = std::max(widest, std::abs(glm::dot(d, unit)) - (ra + rb));
        }
        return widest;
    };
    Random random(7);
    auto angle = [&] {
        // Now and then a right angle, for parallel edges.
        return random.range(0, 4) == 0 ? 90.0f * static_cast<float>(random.range(0, 4))
                                       : random.range(0.0f, 360.0f);
    };
    Body a = box("A", {0, 0, 0}, {1, 1, 1});
    Body b = box("B", {0, 0, 0}, {1, 1, 1});
    // The same two colliders serve all the pairs; each round gives them new angles and sizes and
    // moves only the second box.
    auto& ca = *a.object->getComponent<BoxCollider>();
    auto& cb = *b.object->getComponent<BoxCollider>();
    int overlapping = 0;
    for (int n = 0; n < 1000; ++n) {
        for (Body* body : {&a, &b}) {
            body->object->transform().setEulerAngles({angle(), angle(), angle()});
            body->object->getComponent<BoxCollider>()->setSize(
                {random.range(0.2f, 3.0f), random.range(0.2f, 3.0f), random.range(0.2f, 3.0f)});
        }
        b.object->transform().setPosition(
            {random.range(-2.5f, 2.5f), random.range(-2.5f, 2.5f), random.range(-2.5f, 2.5f)});
        const bool got = Physics::overlaps(ca, cb);
        const float gap = widestGap(ca, cb);
        // Boxes within a rounding of touching may go either way.
        if (std::abs(gap) > 1e-4f) {
            EXPECT_EQ(got, gap < 0) << "pair " << n << ", gap " << gap;
        }
        overlapping += got;
    }
    // Without these bounds, a run where nearly all pairs gave the same answer would prove little.
    EXPECT_GT(overlapping, 200) << "the pairs cover both answers";
    EXPECT_LT(overlapping, 800);
}

TEST_F(PhysicsTest, SphereQueryHonoursTheLayerMask) {
    // The query sphere of 0.6 and a ball of 0.5 meet when their centres are less than 1.1 apart:
    // this one at 1 does, the one at 9 does not. The third is closest of all, so only the mask can
    // keep it out.
    Body near = ball("Near", {1, 0, 0}, 0.5f, true);
    Body far = ball("Far", {9, 0, 0}, 0.5f, true);
    Body other = ball("OtherLayer", {0.5f, 0, 0}, 0.5f, true);
    const int trigger = h.scene().layers().index("Trigger");
    near.object->setLayer(trigger);
    far.object->setLayer(trigger);
    std::vector<Collider*> hits;
    h.scene().physics().overlapSphere({0, 0, 0}, 0.6f, Layers::bit(trigger), hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(&hits[0]->object(), near.object);
    // Emptied so that the next count stands for the second query alone.
    hits.clear();
    h.scene().physics().overlapSphere({0, 0, 0}, 0.6f, kAllLayers, hits);
    EXPECT_EQ(hits.size(), 2u);
    (void)other;
}

TEST_F(PhysicsTest, PointQueryFindsTheTouchArea) {
    SceneObject& button = h.scene().createObject("Button");
    button.transform().setPosition({100, 50, 0});
    button.transform().setLocalScale({2, 1, 1});
    auto& area = button.addComponent<BoxCollider2D>();
    // Scaled to 80 by 20 around (100, 50), the area spans x 60 to 140 and y 40 to 60, so the
    // points at x 141 and y 61 fall just outside.
    area.setSize({40, 20});
    EXPECT_EQ(h.scene().physics().overlapPoint2D({139, 50}), &area) << "scaled by the object";
    EXPECT_EQ(h.scene().physics().overlapPoint2D({141, 50}), nullptr);
    EXPECT_EQ(h.scene().physics().overlapPoint2D({100, 61}), nullptr);
    button.setActive(false);
    // The point is the centre of the area, so only the inactive object explains finding nothing.
    EXPECT_EQ(h.scene().physics().overlapPoint2D({100, 50}), nullptr);
}

} // namespace
