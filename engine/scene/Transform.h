#pragma once
// Position, rotation and scale of a scene object, local to its parent. World values are derived
// from the parents' and kept until a local value of this transform or of a parent changes (a
// dirty flag that spreads down to the children), so a query costs a walk only after a change.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        markDirty();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = q;
        markDirty();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        markDirty();
    }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    Vec3 position() const;
    const Quat& rotation() const {
        refresh();
        return worldRotation_;
    }
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    // The world scale, ignoring any shear that rotated parents with uneven scales would give.
    const Vec3& lossyScale() const {
        refresh();
        return worldScale_;
    }
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }

    Mat4 localMatrix() const;
    const Mat4& localToWorld() const {
        refresh();
        return localToWorld_;
    }
    const Mat4& worldToLocal() const;
    // Changes whenever the world values are worked out again: holders of values derived from
    // them (collider bounds) compare it with the one they saw.
    std::uint32_t worldVersion() const {
        refresh();
        return worldVersion_;
    }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const;
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    // Turns forward (+z) towards the world point.
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    Transform* parent() const { return parent_; }
    // Re-parents; with keepWorld the world position, rotation and scale stay as they were, else
    // the local values do. A null parent makes this a root.
    void setParent(Transform* parent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Room for that many children, so that parenting them later makes no allocation.
    void reserveChildren(std::size_t count) { children_.reserve(count); }
    // A child by a slash-separated path of names ("Mesh/Ball"); null when there is none.
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& ancestor) const;

private:
    void detach();
    // A dirty transform has dirty children all the way down, so spreading stops at the first
    // one already dirty.
    void markDirty() {
        if (!dirty_) markDirtyDown();
    }
    void markDirtyDown();
    void refresh() const {
        if (dirty_) recompute();
    }
    void recompute() const;

    SceneObject& owner_;
    Vec3 localPosition_{0.0f}; // relative to the parent
    Quat localRotation_{kIdentityQuat};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;      // null for a root object
    std::vector<Transform*> children_; // in the order they were attached

    // World values, worked out from the parents' on the first query after a change.
    mutable Mat4 localToWorld_{1.0f};
    mutable Mat4 worldToLocal_{1.0f};
    mutable Quat worldRotation_{kIdentityQuat};
    mutable Vec3 worldScale_{1.0f};
    mutable std::uint32_t worldVersion_ = 0;
    mutable bool dirty_ = true;        // the world values above are out of date
    mutable bool inverseDirty_ = true; // worldToLocal_ is out of date
};

} // namespace engine
