#pragma once
// Trigger colliders. A collider's layer and tag are its object's. Boxes turn and scale with their
// object; spheres scale by the largest axis of the object's scale.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

struct Aabb {
    Vec3 min{0.0f}, max{0.0f};
};

class BoxCollider;
class SphereCollider;

class Collider : public Component {
public:
    // The shape, for the contact tests, which look at every near pair each frame: a cast that
    // costs nothing where a dynamic one would cost a search.
    const BoxCollider* asBox() const;
    const SphereCollider* asSphere() const;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger) { trigger_ = trigger; }
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c) {
        center_ = c;
        boundsValid_ = false;
    }
    // The center in world space.
    Vec3 worldCenter() const;
    // The world box around the shape; kept until the shape or its object's transform changes.
    const Aabb& bounds() const;

    void readTemplate(TemplateReader& r) override;

protected:
    enum class Shape : std::uint8_t { Box, Sphere };
    explicit Collider(Shape shape) : shape_(shape) {}
    virtual Aabb computeBounds() const = 0;
    void shapeChanged() { boundsValid_ = false; }

    bool trigger_ = false; // reports overlaps; no solid response exists in this engine
    Vec3 center_{0.0f};    // local offset from the object's origin

private:
    mutable Aabb bounds_;                     // the last box worked out
    mutable std::uint32_t boundsVersion_ = 0; // the transform's world version it was worked from
    mutable bool boundsValid_ = false;        // false after a change of shape
    Shape shape_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s) {
        size_ = s;
        shapeChanged();
    }
    // Half extents in world units along the box's own axes.
    Vec3 worldHalfExtents() const;
    void readTemplate(TemplateReader& r) override;

protected:
    Aabb computeBounds() const override;

private:
    Vec3 size_{1.0f}; // local size
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }
    float worldRadius() const;
    void readTemplate(TemplateReader& r) override;

protected:
    Aabb computeBounds() const override;

private:
    float radius_ = 0.5f; // local radius
};

inline const BoxCollider* Collider::asBox() const {
    return shape_ == Shape::Box ? static_cast<const BoxCollider*>(this) : nullptr;
}
inline const SphereCollider* Collider::asSphere() const {
    return shape_ == Shape::Sphere ? static_cast<const SphereCollider*>(this) : nullptr;
}

// A rectangle in its object's x/y plane, for menu touch areas and the swipe carousel. Found by
// point queries, never by trigger contacts.
class BoxCollider2D : public Component {
public:
    const Vec2& offset() const { return offset_; }
    const Vec2& size() const { return size_; }
    void setOffset(const Vec2& o) { offset_ = o; }
    void setSize(const Vec2& s) { size_ = s; }
    bool isTrigger() const { return trigger_; }
    // True when the world point, dropped onto the collider's plane, lies inside.
    bool containsPoint(const Vec2& worldPoint) const;
    void readTemplate(TemplateReader& r) override;

private:
    Vec2 offset_{0.0f}; // local
    Vec2 size_{1.0f};   // local
    bool trigger_ = true;
};

} // namespace engine
