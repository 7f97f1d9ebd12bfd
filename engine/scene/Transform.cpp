#include "engine/scene/Transform.h"

#include <algorithm>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/SceneObject.h"

namespace engine {

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::markDirtyDown() {
    dirty_ = true;
    inverseDirty_ = true;
    for (Transform* child : children_) child->markDirty();
}

void Transform::recompute() const {
    // The same products, in the same order, as walking the parents on every query: cached and
    // uncached answers are equal. A child placed at its parent's origin as it is (an effect's
    // systems, most models) takes the parent's values, which a product with the identity gives
    // anyway (a zero's sign aside).
    if (!parent_) {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        localToWorld_ = localMatrix();
    } else {
        parent_->refresh();
        if (localPosition_ == Vec3(0.0f) && localRotation_ == kIdentityQuat &&
            localScale_ == Vec3(1.0f)) {
            worldRotation_ = parent_->worldRotation_;
            worldScale_ = parent_->worldScale_;
            localToWorld_ = parent_->localToWorld_;
        } else {
            worldRotation_ = parent_->worldRotation_ * localRotation_;
            worldScale_ = parent_->worldScale_ * localScale_;
            localToWorld_ = parent_->localToWorld_ * localMatrix();
        }
    }
    ++worldVersion_;
    dirty_ = false;
    inverseDirty_ = true;
}

void Transform::setPosition(const Vec3& world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const Quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// Translate, rotate and scale, written out: the rotation's columns scaled, then the position.
// Multiplying the three matrices gives the same values and costs five times as much.
Mat4 Transform::localMatrix() const {
    const Mat3 r = glm::mat3_cast(localRotation_);
    return Mat4(Vec4(r[0] * localScale_.x, 0.0f), Vec4(r[1] * localScale_.y, 0.0f),
                Vec4(r[2] * localScale_.z, 0.0f), Vec4(localPosition_, 1.0f));
}

const Mat4& Transform::worldToLocal() const {
    refresh();
    if (inverseDirty_) {
        worldToLocal_ = glm::inverse(localToWorld_);
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

Vec3 Transform::inverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

// In Self space delta is turned by the world rotation but not scaled, so its length stays in world
// units even under a scaled parent.
void Transform::translate(const Vec3& delta, Space space) {
    if (space == Space::World)
        setPosition(position() + delta);
    else
        setPosition(position() + transformDirection(delta));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat turn = quatFromEuler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Transform::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    setRotation(lookRotation(worldTarget - position(), worldUp));
}

void Transform::detach() {
    if (!parent_) return;
    // From the back: a parent going takes its children last first.
    auto& siblings = parent_->children_;
    const auto at = std::find(siblings.rbegin(), siblings.rend(), this);
    // A reverse iterator's base() lies one past its element: for B in [A, B, C], at.base() is C
    // and std::next(at).base() is B, the one to erase.
    if (at != siblings.rend()) siblings.erase(std::next(at).base());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->isChildOf(*this))) return; // no cycles
    // The world placement is worked out only when it is to be kept.
    const Vec3 worldPosition = keepWorld ? position() : Vec3(0.0f);
    const Quat worldRotation = keepWorld ? rotation() : Quat(1, 0, 0, 0);
    const Vec3 worldScale = keepWorld ? lossyScale() : Vec3(1.0f);
    detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    markDirtyDown();
    if (keepWorld) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // World 3 under parent -2 gives 3 / 2 * -1 = -1.5, and -1.5 * -2 is 3 again. Where the
        // parent's scale is 0, the floor avoids dividing by zero and sign makes the local scale 0.
        setLocalScale(worldScale / glm::max(glm::abs(parentScale), Vec3(1e-12f)) *
                      glm::sign(parentScale));
    }
    // Comes after relinking, as the flag is derived from the new parent's.
    owner_.refreshActiveInHierarchy();
}

// "Mesh/Ball" takes "Mesh", then "Ball". Empty parts are skipped, and an empty path gives this
// transform. The first child with a matching name is followed, without going back to try a later
// namesake.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->object().name() == name) {
                next = c;
                break;
            }
        at = next;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

} // namespace engine
