/*
 * Works out the world-space shapes of box and sphere colliders, then uses them to find trigger
 * contacts and answer overlap queries. Components enter and leave the collider lists through
 * componentAdded and componentRemoved; contactStep and the queries walk those lists and skip what
 * is not live. contactStep and overlapSphere both compare cached world boxes first and run the
 * exact shape test only where the boxes meet. The sorted pairs of one contactStep are kept for the
 * next, which tells a new contact from a lasting one by looking it up there.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"

namespace engine {

// [SECTION] Collider shapes

Vec3 Collider::worldCenter() const {
    return transform().transformPoint(center_);
}

// Const for callers, yet it refills the mutable cache. Two things make the box stale: a shape
// setter clears boundsValid_, and a moved transform shows up as a different world version.
const Aabb& Collider::bounds() const {
    const std::uint32_t version = transform().worldVersion();
    if (!boundsValid_ || version != boundsVersion_) {
        bounds_ = computeBounds();
        boundsVersion_ = version;
        boundsValid_ = true;
    }
    return bounds_;
}

void Collider::readTemplate(TemplateReader& r) {
    // keys: trigger (false), center ([0,0,0]), enabled (true)
    trigger_ = r.flag("trigger", false);
    // Goes through the setter so that the cached box is dropped; writing center_ directly would
    // leave bounds() stale.
    setCenter(r.vec3("center", Vec3(0.0f)));
    setEnabled(r.flag("enabled", true));
}

Vec3 BoxCollider::worldHalfExtents() const {
    // A mirrored object has a negative scale, and abs keeps the extents positive, as the overlap
    // tests need: size 2 at scale -3 gives 3.
    return glm::abs(size_ * transform().lossyScale()) * 0.5f;
}

Aabb BoxCollider::computeBounds() const {
    const Vec3 c = worldCenter();
    const Mat3 rot = glm::mat3_cast(transform().rotation());
    const Vec3 h = worldHalfExtents();
    // Extent of a turned box along each world axis.
    Vec3 e(0.0f);
    // rot[axis] is a column, the box's own axis in world space. A box with half extents of 1
    // turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along world x.
    for (int axis = 0; axis < 3; ++axis) e += glm::abs(rot[axis]) * h[axis];
    return {c - e, c + e};
}

void BoxCollider::readTemplate(TemplateReader& r) {
    // keys: size ([1,1,1]) and those of every collider
    Collider::readTemplate(r);
    setSize(r.vec3("size", Vec3(1.0f)));
}

float SphereCollider::worldRadius() const {
    const Vec3 s = glm::abs(transform().lossyScale());
    // A sphere stays a sphere under uneven scale: radius 0.5 at scale (1, -3, 2) becomes 1.5.
    return radius_ * std::max({s.x, s.y, s.z});
}

Aabb SphereCollider::computeBounds() const {
    const Vec3 c = worldCenter();
    const Vec3 r(worldRadius());
    return {c - r, c + r};
}

void SphereCollider::readTemplate(TemplateReader& r) {
    // keys: radius (0.5) and those of every collider
    Collider::readTemplate(r);
    setRadius(r.number("radius", 0.5f));
}

bool BoxCollider2D::containsPoint(const Vec2& worldPoint) const {
    // The query has no depth, so the point takes the object's own z. The inverse transform undoes
    // position, turn and scale, which lets offset and size be compared as local values; the local
    // z left over is ignored.
    const Vec3 local =
        transform().inverseTransformPoint(Vec3(worldPoint, transform().position().z));
    const Vec2 p = Vec2(local) - offset_;
    // Points exactly on the edge count as inside.
    return std::abs(p.x) <= size_.x * 0.5f && std::abs(p.y) <= size_.y * 0.5f;
}

void BoxCollider2D::readTemplate(TemplateReader& r) {
    // keys: offset ([0,0]), size ([1,1]), trigger (true), enabled (true)
    offset_ = r.vec2("offset", Vec2(0.0f));
    size_ = r.vec2("size", Vec2(1.0f));
    trigger_ = r.flag("trigger", true);
    setEnabled(r.flag("enabled", true));
}

// [SECTION] Overlap tests

namespace {

struct Obb {
    Vec3 center;
    Mat3 axes; // columns: the box's unit axes in world space
    Vec3 half;
};

Obb obbOf(const BoxCollider& b) {
    return {b.worldCenter(), glm::mat3_cast(b.transform().rotation()), b.worldHalfExtents()};
}

// Separating axis test of two oriented boxes: the 3 + 3 face axes and the 9 edge cross products,
// all worked in a's frame from one matrix of axis dots. Parallel edges give a cross product of
// nothing; the small allowance on the dots keeps those axes from separating anything, since the
// face axes cover them.
bool obbOverlap(const Obb& a, const Obb& b) {
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // r[i][j] is also component i of b's axis j seen from a, so the tests below need no
            // further world-space vectors.
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    const Vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const Vec3& ha = a.half;
    const Vec3& hb = b.half;
    for (int i = 0; i < 3; ++i) {
        // b's reach along a's axis i. Two aligned boxes with half extents 0.5 are apart on x once
        // their centres are more than 0.5 + 0.5 apart: 0.9 goes on to the next axis, 1.1 returns
        // false.
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(dist) > ra + hb[j]) return false;
    }
    // a's axis i crossed with b's axis j.
    for (int i = 0; i < 3; ++i) {
        // The cross product has no part along a's axis i, so only the other two axes add to the
        // reach and the distance. It is not normalised: both sides of the comparison carry the
        // same length factor.
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(dist) > ra + rb) return false;
        }
    }
    return true;
}

bool sphereObbOverlap(const Vec3& c, float r, const Obb& b) {
    const Vec3 d = c - b.center;
    Vec3 closest = b.center;
    for (int i = 0; i < 3; ++i) {
        // Clamping gives the point of the box nearest the sphere's centre. With half extents of 1
        // and a centre 3 along x, the nearest point is at 1 and the gap is 2, so a radius of 2
        // just touches and counts. A centre inside the box is its own nearest point, at distance
        // 0.
        const float dist = std::clamp(glm::dot(d, b.axes[i]), -b.half[i], b.half[i]);
        closest += b.axes[i] * dist;
    }
    const Vec3 off = c - closest;
    return glm::dot(off, off) <= r * r;
}

bool aabbOverlap(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool live(const Component& c) {
    return !c.destroying() && c.isActiveAndEnabled();
}

std::uint64_t idOf(const Component& c) {
    // The slot fills the high half, so ids sort by slot first: slot 3, generation 2 gives
    // 0x0000000300000002. Another generation in the same slot is another id, and so another
    // contact.
    return (static_cast<std::uint64_t>(c.slot()) << 32) | c.generation();
}

} // namespace

// Exact test, symmetric in its arguments; it checks neither trigger flags nor whether the
// colliders are live. Touching spheres count as overlapping.
bool Physics::overlaps(const Collider& a, const Collider& b) {
    const BoxCollider* boxA = a.asBox();
    const BoxCollider* boxB = b.asBox();
    if (boxA && boxB) return obbOverlap(obbOf(*boxA), obbOf(*boxB));
    const SphereCollider* sphereA = a.asSphere();
    const SphereCollider* sphereB = b.asSphere();
    if (sphereA && sphereB) {
        const Vec3 d = sphereA->worldCenter() - sphereB->worldCenter();
        const float r = sphereA->worldRadius() + sphereB->worldRadius();
        return glm::dot(d, d) <= r * r;
    }
    if (sphereA && boxB)
        return sphereObbOverlap(sphereA->worldCenter(), sphereA->worldRadius(), obbOf(*boxB));
    if (boxA && sphereB)
        return sphereObbOverlap(sphereB->worldCenter(), sphereB->worldRadius(), obbOf(*boxA));
    return false;
}

// [SECTION] The contact step

Physics::Physics(Scene& scene) : scene_(scene) {
    colliders_.reserve(512);
    proxies_.reserve(512);
    previous_.reserve(1024);
    current_.reserve(1024);
    began_.reserve(256);
}

// Answers whether this system kept the component. Appending here is what gives the lists their
// creation order.
bool Physics::componentAdded(Component& c) {
    bool kept = false;
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        colliders_.push_back(col);
        kept = true;
    }
    if (auto* col2 = dynamic_cast<BoxCollider2D*>(&c)) {
        colliders2D_.push_back(col2);
        kept = true;
    }
    return kept;
}

void Physics::componentRemoved(Component& c) {
    // The cast needs the component's derived part still alive, so this must run before its
    // destructor reaches the base class. std::erase keeps the order of the rest.
    if (auto* col = dynamic_cast<Collider*>(&c)) std::erase(colliders_, col);
    if (auto* col2 = dynamic_cast<BoxCollider2D*>(&c)) std::erase(colliders2D_, col2);
}

void Physics::contactStep() {
    // Broad phase: sort the live colliders' boxes along x and sweep.
    proxies_.clear();
    for (Collider* c : colliders_)
        if (live(*c)) proxies_.push_back({c, c->bounds(), idOf(*c)});
    std::sort(proxies_.begin(), proxies_.end(),
              [](const Proxy& a, const Proxy& b) { return a.box.min.x < b.box.min.x; });

    // The swap comes before the clear: last frame's pairs move to previous_, already sorted, and
    // the older buffer is emptied for reuse.
    previous_.swap(current_);
    current_.clear();
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& a = proxies_[i];
        // Proxies are sorted by min.x, so the first one starting beyond a's max.x ends the search
        // for a. If a spans 0 to 2, a box starting at 2 is still tested, while one at 2.1 stops
        // the loop.
        for (std::size_t j = i + 1; j < proxies_.size() && proxies_[j].box.min.x <= a.box.max.x;
             ++j) {
            const Proxy& b = proxies_[j];
            if (&a.collider->object() == &b.collider->object()) continue;
            if (!a.collider->isTrigger() && !b.collider->isTrigger()) continue;
            if (!aabbOverlap(a.box, b.box) || !overlaps(*a.collider, *b.collider)) continue;
            // The smaller id goes first, so a pair has the same key whichever collider the sweep
            // met first. Ids 9 and 4 are stored as 4, 9 in both frames even if the two swap places
            // along x.
            current_.push_back(a.id < b.id ? Contact{a.id, b.id, a.collider, b.collider}
                                           : Contact{b.id, a.id, b.collider, a.collider});
        }
    }
    // The binary search of the next step relies on this order, which also makes delivery follow
    // ids rather than positions.
    std::sort(current_.begin(), current_.end());

    // Collect the contacts that began, then deliver: a handler may move or switch off colliders.
    began_.clear();
    for (const Contact& c : current_) {
        if (std::binary_search(previous_.begin(), previous_.end(), c)) continue;
        // Held as Ref, not as raw pointers, because an earlier handler may destroy a collider
        // whose contact is still waiting.
        began_.push_back({Ref<Collider>(c.colliderA), Ref<Collider>(c.colliderB)});
    }
    for (const NewContact& contact : began_) {
        auto deliver = [](Collider* self, Collider* other) {
            const auto& list = self->object().components();
            // Walks by index and reads the size again each time, since a handler may add
            // components to this object and move the list's storage.
            for (std::size_t k = 0; k < list.size(); ++k)
                if (!list[k]->destroying()) list[k]->onTriggerEnter(*other);
        };
        Collider* a = contact.a.get();
        Collider* b = contact.b.get();
        if (!a || !b) continue;
        deliver(a, b);
        // Checked again because the first delivery may itself have destroyed either collider.
        if (contact.a && contact.b) deliver(b, a);
    }
}

// [SECTION] Queries

void Physics::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                            std::vector<Collider*>& out) const {
    const Aabb probe{center - Vec3(radius), center + Vec3(radius)};
    for (Collider* c : colliders_) {
        // The layer and live checks come first, so a collider ruled out by them does not have its
        // box worked out. Trigger and non-trigger colliders are both reported.
        if (!live(*c) || !(Layers::bit(c->object().layer()) & mask)) continue;
        if (!aabbOverlap(probe, c->bounds())) continue;
        bool hit = false;
        if (const SphereCollider* s = c->asSphere()) {
            const Vec3 d = s->worldCenter() - center;
            const float r = s->worldRadius() + radius;
            hit = glm::dot(d, d) <= r * r;
        } else if (const BoxCollider* b = c->asBox()) {
            hit = sphereObbOverlap(center, radius, obbOf(*b));
        }
        // Hits are appended; out is not cleared, so a caller reusing a vector must empty it first.
        if (hit) out.push_back(c);
    }
}

BoxCollider2D* Physics::overlapPoint2D(const Vec2& point, LayerMask mask) const {
    for (BoxCollider2D* c : colliders2D_)
        if (live(*c) && (Layers::bit(c->object().layer()) & mask) && c->containsPoint(point))
            return c;
    return nullptr;
}

void Physics::overlapPointAll2D(const Vec2& point, LayerMask mask,
                                std::vector<BoxCollider2D*>& out) const {
    for (BoxCollider2D* c : colliders2D_)
        if (live(*c) && (Layers::bit(c->object().layer()) & mask) && c->containsPoint(point))
            out.push_back(c);
}

} // namespace engine
