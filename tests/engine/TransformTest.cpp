#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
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
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);
    // And back, in [0, 360).
    const struct {
        Vec3 in;
    } cases[] = {{{30, 40, 50}}, {{0, 270, 0}}, {{350, 10, 200}}, {{0, 0, 0}}};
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
    kept.transform().setParent(&parent.transform(), true);
    expectNear(kept.transform().position(), {10, 0, 4});
    expectNear(kept.transform().lossyScale(), {1, 1, 1});
    expectNear(kept.transform().localPosition(), {-2, 0, 0});

    SceneObject& local = s.createObject("Local");
    local.transform().setLocalPosition({0, 0, 1});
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
