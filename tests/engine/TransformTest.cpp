#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/SceneObject.h"

using namespace engine;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesFollowTheAxisConvention) {
    // A turn about y carries +z towards +x (left-handed, y up).
    expectNear(quatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    // About x, +z goes down; about z, +x goes up.
    expectNear(quatFromEuler({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});
    expectNear(quatFromEuler({0, 0, 90}) * Vec3(1, 0, 0), {0, 1, 0});
    // z first, then x, then y.
    const Quat q = quatFromEuler({30, 40, 50});
    const Quat manual =
        angleAxis(40, {0, 1, 0}) * angleAxis(30, {1, 0, 0}) * angleAxis(50, {0, 0, 1});
    // A quaternion and its negative are the same turn, so the dot product may be 1 or -1; the
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);
    // And back, in [0, 360).
    const struct {
        Vec3 in;
    } cases[] = {{{30, 40, 50}}, {{0, 270, 0}}, {{350, 10, 200}}, {{0, 0, 0}}};
    // The same angles come back because x stays within 90 degrees of level in these cases (350 is
    // 10 up). Beyond that another triple describes the same turn: {180, 0, 0} equals {0, 180,
    // 180}.
    for (const auto& c : cases) expectNear(eulerFromQuat(quatFromEuler(c.in)), c.in, 1e-2f);
}

TEST(Transform, ParentingKeepsOrSetsWorldValues) {
    Harness h;
    Scene& s = h.scene();
    SceneObject& parent = s.createObject("P");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    SceneObject& kept = s.createObject("Kept");
    kept.transform().setPosition({10, 0, 4});
    // Keeping the world place needs new local values: the offset (0, 0, 4) from P, turned back by
    // 90 degrees, is (-4, 0, 0), and divided by P's scale of 2 it is (-2, 0, 0).
    kept.transform().setParent(&parent.transform(), true);
    expectNear(kept.transform().position(), {10, 0, 4});
    expectNear(kept.transform().lossyScale(), {1, 1, 1});
    expectNear(kept.transform().localPosition(), {-2, 0, 0});

    SceneObject& local = s.createObject("Local");
    local.transform().setLocalPosition({0, 0, 1});
    // With false the local position is what stays, so the object jumps in the world from (0, 0, 1)
    // to (12, 0, 0).
    local.transform().setParent(&parent.transform(), false);
    expectNear(local.transform().position(), {12, 0, 0}); // +z turned to +x, scaled by 2
    expectNear(local.transform().forward(), {1, 0, 0});

    expectNear(parent.transform().inverseTransformPoint(local.transform().position()), {0, 0, 1});
    kept.transform().setParent(nullptr, true);
    expectNear(kept.transform().position(), {10, 0, 4});
    // No cycles: a parent cannot become its own child's child.
    parent.transform().setParent(&local.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(Transform, LookAtTurnsForwardTowardsTheTarget) {
    Harness h;
    SceneObject& o = h.scene().createObject("Eye");
    o.transform().setPosition({1, 2, 3});
    o.transform().lookAt({1, 2, 10});
    expectNear(o.transform().forward(), {0, 0, 1});
    o.transform().lookAt({5, 2, 3});
    expectNear(o.transform().forward(), {1, 0, 0});
}

} // namespace

// [SECTION] Cached world values against the uncached ones

namespace {

// World values the slow way: walking the parents on every query, as nothing were kept.
Mat4 walkedWorld(const Transform& t) {
    // Multiplies from the root down: for C this is (A * B) * C. Float products depend on their
    // grouping, so this order has to stay for the exact comparison in expectMatchesWalk.
    return t.parent() ? walkedWorld(*t.parent()) * t.localMatrix() : t.localMatrix();
}
// Multiplies quaternions instead of taking the rotation out of the matrix, so scales such as C's
// uneven one cannot get into it.
Quat walkedRotation(const Transform& t) {
    return t.parent() ? walkedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
// One switched-off object anywhere from o up to its root makes the answer false, even if o's own
// switch is on.
bool walkedActive(const SceneObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (!t->object().activeSelf()) return false;
    return true;
}
// The world box of a box collider from its eight corners.
Aabb walkedBounds(const BoxCollider& b) {
    const Mat4 m = walkedWorld(b.transform());
    // Starts inside out, so that the first corner sets both ends.
    Aabb box{Vec3(1e30f), Vec3(-1e30f)};
    for (int k = 0; k < 8; ++k) {
        // The three bits of k choose the side on x, y and z: k = 5 gives (+, -, +), which for a
        // size of (1, 2, 3) lies (0.5, -1, 1.5) from the centre.
        const Vec3 corner =
            b.center() + b.size() * 0.5f *
                             Vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
        const Vec3 w(m * Vec4(corner, 1.0f));
        box.min = glm::min(box.min, w);
        box.max = glm::max(box.max, w);
    }
    return box;
}

// Root A > B > C > E, and a second root D with a box collider on every object. E keeps the
// identity as its local placement, which takes its parent's world values as they are. Every
// cached value is read first, so each case changes something behind a warm cache.
struct Hierarchy {
    explicit Hierarchy(Scene& s)
        : a(s.createObject("A")), b(s.createObject("B", &a.transform())),
          c(s.createObject("C", &b.transform())), d(s.createObject("D")),
          e(s.createObject("E", &c.transform())) {
        a.transform().setLocalPosition({1, 2, 3});
        b.transform().setLocalEulerAngles({0, 90, 0});
        b.transform().setLocalPosition({0, 0, 2});
        c.transform().setLocalScale({2, 1, 0.5f});
        c.transform().setLocalPosition({1, 0, 0});
        d.transform().setLocalPosition({-5, 0, 0});
        for (SceneObject* o : all()) o->addComponent<BoxCollider>().setSize({1, 2, 3});
    }
    std::vector<SceneObject*> all() { return {&a, &b, &c, &d, &e}; }
    SceneObject &a, &b, &c, &d, &e;
};

void expectMatchesWalk(SceneObject& o, const std::string& what) {
    const Transform& t = o.transform();
    const std::string where = what + ", object " + o.name();
    // The same products in the same order (an identity placement takes its parent's values,
    // which the product with the identity equals): equal.
    EXPECT_EQ(t.localToWorld(), walkedWorld(t)) << where;
    EXPECT_EQ(t.rotation(), walkedRotation(t)) << where;
    // An object's own turn and scale do not move its origin, so the parent's matrix alone carries
    // the local position into the world.
    const Vec3 walkedPosition = t.parent()
                                    ? Vec3(walkedWorld(*t.parent()) * Vec4(t.localPosition(), 1.0f))
                                    : t.localPosition();
    EXPECT_EQ(t.position(), walkedPosition) << where;
    EXPECT_EQ(o.activeInHierarchy(), walkedActive(o)) << where;
    if (const auto* box = o.getComponent<BoxCollider>()) {
        const Aabb cached = box->bounds(), walked = walkedBounds(*box);
        expectNear(cached.min, walked.min);
        expectNear(cached.max, walked.max);
    }
    // An inverse is only compared within a tolerance, element by element; glm takes the column
    // index first.
    const Mat4 inverse = glm::inverse(walkedWorld(t));
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(t.worldToLocal()[col][row], inverse[col][row], 1e-4f) << where;
}

} // namespace

TEST(TransformCache, AgreesWithWalkingTheParentsAfterEveryKindOfChange) {
    struct Case {
        const char* what;
        std::function<void(Hierarchy&, Harness&)> change;
    };
    const Case cases[] = {
        {"root moved",
         [](Hierarchy& x, Harness&) {
             x.a.transform().setLocalPosition({4, 0, 1});
         }},
        {"middle turned",
         [](Hierarchy& x, Harness&) {
             x.b.transform().rotate({0, 0, 30});
         }},
        {"root scaled",
         [](Hierarchy& x, Harness&) {
             x.a.transform().setLocalScale({3, 3, 3});
         }},
        {"leaf placed in the world",
         [](Hierarchy& x, Harness&) {
             x.c.transform().setPosition({7, 7, 7});
         }},
        {"leaf looks at a point",
         [](Hierarchy& x, Harness&) {
             x.c.transform().lookAt({0, 5, 0});
         }},
        {"leaf moved to the other root, keeping its world place",
         [](Hierarchy& x, Harness&) { x.c.transform().setParent(&x.d.transform(), true); }},
        {"middle made a root, keeping its local values",
         [](Hierarchy& x, Harness&) { x.b.transform().setParent(nullptr, false); }},
        {"the other root put under the leaf",
         [](Hierarchy& x, Harness&) { x.d.transform().setParent(&x.c.transform(), false); }},
        {"root switched off", [](Hierarchy& x, Harness&) { x.a.setActive(false); }},
        {"root off, middle off and on again",
         [](Hierarchy& x, Harness&) {
             x.a.setActive(false);
             x.b.setActive(false);
             x.b.setActive(true);
         }},
        {"middle off, then its leaf moved out from under it",
         [](Hierarchy& x, Harness&) {
             x.b.setActive(false);
             x.c.transform().setParent(&x.d.transform(), true);
         }},
        {"other root off, then the middle moved under it",
         [](Hierarchy& x, Harness&) {
             x.d.setActive(false);
             x.b.transform().setParent(&x.d.transform(), true);
         }},
        {"the leaf's plain child given a place of its own",
         [](Hierarchy& x, Harness&) {
             // (Not turned: under C's uneven scale a turn would shear it, which boxes ignore.)
             x.e.transform().setLocalPosition({0, 1, 0});
             x.e.transform().setLocalScale(Vec3(2));
         }},
        {"collider reshaped",
         [](Hierarchy& x, Harness&) {
             auto* box = x.c.getComponent<BoxCollider>();
             box->setSize({4, 4, 4});
             box->setCenter({0, 1, 0});
         }},
        {"middle destroyed with its leaf, then the root moved",
         [](Hierarchy& x, Harness& h) {
             h.scene().destroy(x.b);
             h.frame();
             x.a.transform().setLocalPosition({0, 9, 0});
         }},
    };
    for (const Case& c : cases) {
        Harness h;
        Hierarchy x(h.scene());
        h.frame();
        for (SceneObject* o : x.all()) expectMatchesWalk(*o, std::string("before: ") + c.what);
        const bool destroys = std::string_view(c.what).find("destroyed") != std::string_view::npos;
        c.change(x, h);
        for (SceneObject* o : destroys ? std::vector<SceneObject*>{&x.a, &x.d} : x.all())
            expectMatchesWalk(*o, c.what);
    }
}
