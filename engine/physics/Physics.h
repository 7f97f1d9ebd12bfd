#pragma once
// Trigger contacts and overlap queries. Every frame (step 4) the overlapping pairs of enabled
// colliders on active objects are found; a pair that did not overlap last frame and holds at
// least one trigger is a new contact: collected first, then delivered to every component of both
// objects. A pair that separates and meets again is a new contact again.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

namespace engine {

class Physics : public SceneSystem {
public:
    explicit Physics(Scene& scene);

    // Colliders on active objects whose shape overlaps the sphere, in creation order.
    void overlapSphere(const Vec3& center, float radius, LayerMask mask,
                       std::vector<Collider*>& out) const;
    // The first 2D collider (in creation order) containing the world point; null when none.
    BoxCollider2D* overlapPoint2D(const Vec2& point, LayerMask mask = kAllLayers) const;
    void overlapPointAll2D(const Vec2& point, LayerMask mask,
                           std::vector<BoxCollider2D*>& out) const;

    static bool overlaps(const Collider& a, const Collider& b);

    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t contactCount() const { return current_.size(); }

    bool componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;
    void contactStep() override;

private:
    struct Proxy {
        Collider* collider;
        Aabb box;
        std::uint64_t id; // slot and generation: stable for the collider's life
    };
    struct Contact {
        std::uint64_t a, b; // ids, a < b
        // The two colliders, read only in the frame that found the contact: last frame's list
        // is compared by ids alone.
        Collider* colliderA;
        Collider* colliderB;
        bool operator<(const Contact& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Contact& o) const { return a == o.a && b == o.b; }
    };
    struct NewContact {
        Ref<Collider> a, b;
    };

    Scene& scene_;
    std::vector<Collider*> colliders_;        // creation order
    std::vector<BoxCollider2D*> colliders2D_; // creation order
    std::vector<Proxy> proxies_;              // reused every frame
    std::vector<Contact> previous_, current_; // sorted
    std::vector<NewContact> began_;           // reused every frame
};

} // namespace engine
