/*
 * Simulates a particle effect on the CPU: random draws become starts in the emitter's own space,
 * starts become world-space particles, and simulate ages, moves and culls those. Randomness runs
 * through draw, layOut and place. The first two can run early through prepare, which fills a ring
 * that emit empties in the same order. Setup seeds the generator, reserves room and sizes the ring
 * before it may call play; after that onFrame drives simulate, which calls emit for due bursts and
 * the steady rate. The ring, the generator and laidOutWith_ are shared state: a draw taken out of
 * turn changes all later particles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"

namespace engine {

// Goes up once per onCreate, so a system's default seed depends on the order in which systems are
// created.
std::uint32_t ParticleSystem::seedCounter_ = 1;

// Calling it on a system that is already playing does not restart the cycle; only the ring may
// grow. A real start resets the clock, the owed fraction and the burst index together, since
// simulate reads all three as one position in the cycle.
void ParticleSystem::play() {
    fitPrepared(); // bursts set in code after the system was made
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
}

// Leaves the clock and burst index as they are; the next play resets them. Without clearAll the
// live particles go on ageing, because simulate moves them before it looks at playing_.
void ParticleSystem::stop(bool clearAll) {
    playing_ = false;
    if (clearAll) particles_.clear();
}

// The products and sums are those of glm's matrix times vector and glm::mix, in the same order,
// lane by lane: both ways give the same bits.
inline void ParticleSystem::place(const Emitter& e, const Start& s, Particle& p) {
#if defined(__SSE__)
    auto lanes = [](const Vec4& v) { return _mm_loadu_ps(&v.x); };
    auto times = [](const Vec4& v, float f) {
        return _mm_mul_ps(_mm_loadu_ps(&v.x), _mm_set1_ps(f));
    };
    const __m128 position =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(lanes(e.origin), times(e.axes[0], s.offset.x)),
                              times(e.axes[1], s.offset.y)),
                   times(e.axes[2], s.offset.z));
    // Velocity goes through the rotation alone, so scaling the object widens the emitter shape but
    // does not make particles faster.
    const __m128 velocity =
        _mm_add_ps(_mm_add_ps(times(e.turn[0], s.velocity.x), times(e.turn[1], s.velocity.y)),
                   times(e.turn[2], s.velocity.z));
    const __m128 color =
        _mm_add_ps(times(e.startColor, 1.0f - s.colorDraw), times(e.startColor2, s.colorDraw));
    // Four lanes stored where three belong: each store's extra lane is written again by the next.
    static_assert(offsetof(Particle, velocity) == offsetof(Particle, position) + sizeof(Vec3) &&
                  offsetof(Particle, color) == offsetof(Particle, velocity) + sizeof(Vec3));
    // These three stores must stay in this order: the position store spills into velocity.x and
    // the velocity store into the colour's first lane. Done later, either would overwrite a
    // finished value.
    _mm_storeu_ps(&p.position.x, position);
    _mm_storeu_ps(&p.velocity.x, velocity);
    _mm_storeu_ps(&p.color.x, color);
#else
    p.position =
        Vec3(e.origin + e.axes[0] * s.offset.x + e.axes[1] * s.offset.y + e.axes[2] * s.offset.z);
    p.velocity =
        Vec3(e.turn[0] * s.velocity.x + e.turn[1] * s.velocity.y + e.turn[2] * s.velocity.z);
    p.color = glm::mix(e.startColor, e.startColor2, s.colorDraw);
#endif
    // From here on the remaining fields are set. Every field of Particle has to be written in this
    // function, because the resize in emit leaves new elements uninitialised.
    p.size = s.size * e.sizeScale;
    p.age = 0;
    p.lifetime = s.lifetime;
    p.spin = s.spin;
    p.rotation = s.rotation;
}

// Adds up to count particles, taking waiting draws first and drawing the rest on the spot. With 30
// waiting and a count of 50, 30 come from the ring and 20 from the generator, in one unbroken
// sequence. A hidden system returns before it uses up any draw.
void ParticleSystem::emit(int count) {
    if (!shown_ || count <= 0) return;
    // Particles over the cap are dropped, not postponed: with 480 alive and a cap of 500, a burst
    // of 50 makes 20. If the cap was lowered below the live count the result is negative, and the
    // next line returns.
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    const Emitter e = emitter();
    // Draws made for another shape no longer fit: the generator goes on from where it is.
    if (preparedCount_ > 0 && prepared_[static_cast<std::size_t>(preparedFirst_)].shape != shape)
        preparedCount_ = 0;
    const Layout now = layout();
    // One comparison covers the whole ring, since prepare lays out the waiting draws with the same
    // settings. If a setting has changed since, each start is worked out afresh below from its
    // stored draws.
    const bool laidOut = now == laidOutWith_;
    // The room was reserved at creation and the count keeps inside it: no allocation here.
    const std::size_t first = particles_.size(), end = first + static_cast<std::size_t>(count);
    particles_.resize(end);
    Particle* out = particles_.data();
    const int ring = static_cast<int>(prepared_.size());
    std::size_t i = first;
    for (; i < end && preparedCount_ > 0; ++i) {
        const Draws& d = prepared_[static_cast<std::size_t>(preparedFirst_)];
        if (laidOut)
            place(e, d.start, out[i]);
        else
            place(e, layOut(now, d), out[i]);
        if (++preparedFirst_ == ring) preparedFirst_ = 0;
        --preparedCount_;
    }
    for (; i < end; ++i) place(e, layOut(now, draw()), out[i]);
    // Asks for a refill only when the ring has space, so a system without bursts never asks. The
    // flag passed is true only if no request was pending; prepareAhead updates wantsDraws_
    // afterwards.
    if (preparedCount_ < static_cast<int>(prepared_.size())) {
        scene().render().particleDrawsUsed(*this, !wantsDraws_);
        wantsDraws_ = true;
    }
}

// Only ever grows the ring, to the largest burst capped by maxParticles.
void ParticleSystem::fitPrepared() {
    int largestBurst = 0;
    for (const ParticleBurst& b : bursts) largestBurst = std::max(largestBurst, b.count);
    const auto size = static_cast<std::size_t>(std::clamp(largestBurst, 0, maxParticles));
    if (size <= prepared_.size()) return;
    // Unwraps the ring before resizing, or the new slots would land in the middle of the waiting
    // sequence. In a ring of 4 with first 3 and two waiting, the draws sit in slots 3 and 0; the
    // rotation moves them to 0 and 1.
    std::rotate(prepared_.begin(), prepared_.begin() + preparedFirst_, prepared_.end());
    preparedFirst_ = 0;
    prepared_.resize(size);
}

// Waiting draws came from the old seed, so they are thrown away and the ring is refilled from the
// new one. Live particles stay as they are.
void ParticleSystem::reseed(std::uint32_t seed) {
    random_.setSeed(seed);
    preparedFirst_ = 0;
    preparedCount_ = 0;
    if (shown_) prepare(static_cast<int>(prepared_.size()));
}

// Clears wantsDraws_ once the ring is full or the system is hidden, so the next emit that leaves
// space makes a new request.
int ParticleSystem::prepareAhead(int budget) {
    const int before = preparedCount_;
    if (shown_) prepare(budget);
    wantsDraws_ = shown_ && preparedCount_ < static_cast<int>(prepared_.size());
    return preparedCount_ - before;
}

// A particle's draws, in the order it takes them: where it starts and which way it flies (a point
// has no offset), then its speed, colour, size, lifetime, spin and rotation.
ParticleSystem::Draws ParticleSystem::draw() {
    // Fills u from the front: 6 values for a point, 7 for a sphere or hemisphere, 9 for a cone or
    // box, which is the array's full size. layOut reads them back by the same positions, so a draw
    // added or moved here must change there too.
    Draws d{};
    d.shape = shape;
    int n = 0;
    switch (shape) {
    case EmitterShape::Point:
    case EmitterShape::Sphere:
    case EmitterShape::Hemisphere: {
        // Uniform on the sphere from a height and an angle.
        const float z = random_.range(-1.0f, 1.0f), a = random_.range(0.0f, 2 * kPi);
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        d.unit = Vec3(r * std::cos(a), z, r * std::sin(a));
        if (shape != EmitterShape::Point) d.u[n++] = random_.value(); // offset along it
        break;
    }
    case EmitterShape::Cone:
    case EmitterShape::Box:
        for (int k = 0; k < 3; ++k) d.u[n++] = random_.value();
        break;
    }
    // speed, colour, size, lifetime, spin, rotation
    for (int k = 0; k < 6; ++k) d.u[n++] = random_.value();
    return d;
}

// Adds at most count draws at the ring's tail, but first brings the waiting ones up to date,
// whatever the count. With an empty ring neither loop body runs, so the modulo by size is never
// reached.
void ParticleSystem::prepare(int count) {
    const int size = static_cast<int>(prepared_.size());
    const Layout now = layout();
    if (!(now == laidOutWith_)) {
        // The settings changed since the waiting draws were laid out: lay them out again.
        laidOutWith_ = now;
        for (int i = 0; i < preparedCount_; ++i) {
            Draws& d = prepared_[static_cast<std::size_t>((preparedFirst_ + i) % size)];
            // A draw made for another shape holds a different number of values, so it cannot be
            // laid out for this one.
            if (d.shape == now.shape) d.start = layOut(now, d);
        }
    }
    for (; count > 0 && preparedCount_ < size; --count) {
        Draws& d = prepared_[static_cast<std::size_t>((preparedFirst_ + preparedCount_) % size)];
        d = draw();
        d.start = layOut(now, d);
        ++preparedCount_;
    }
}

// Hiding drops the live particles but keeps the waiting draws and the generator's position.
void ParticleSystem::setShown(bool shown) {
    shown_ = shown;
    if (!shown) particles_.clear();
}

ParticleSystem::Emitter ParticleSystem::emitter() const {
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const Mat4& m = t.localToWorld();
    const Mat3 turn = glm::mat3_cast(t.rotation());
    // The fourth lane is 0 throughout, so it adds nothing to the sums in place. The size scale
    // takes absolute values: a mirrored scale of (-2, 1, 1) gives 2, not a negative size.
    return {{Vec4(Vec3(m[0]), 0), Vec4(Vec3(m[1]), 0), Vec4(Vec3(m[2]), 0)},
            Vec4(Vec3(m[3]), 0),
            {Vec4(turn[0], 0), Vec4(turn[1], 0), Vec4(turn[2], 0)},
            std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}),
            startColor,
            startColor2};
}

ParticleSystem::Layout ParticleSystem::layout() const {
    // The values follow the field order of Layout; several share a type, so a swapped pair would
    // still compile.
    return {shape, radius, coneAngle, boxSize, speed, startSize, lifetime, spin};
}

ParticleSystem::Start ParticleSystem::layOut(const Layout& l, const Draws& d) {
    // A value in [min, max] from a draw, as the generator's own range gives it.
    auto in = [](float u, float min, float max) { return min + (max - min) * u; };
    Vec3 dir(0, 1, 0), offset(0.0f);
    // Counts the draws the shape itself uses; the six common ones are read from u[n] on, so speed
    // is u[0] for a point, u[1] for a sphere and u[3] for a cone.
    int n = 0;
    switch (l.shape) {
    case EmitterShape::Point:
        dir = d.unit;
        break;
    case EmitterShape::Sphere:
        dir = d.unit;
        offset = dir * l.radius * d.u[n++];
        break;
    case EmitterShape::Hemisphere:
        dir = d.unit;
        // Folds the lower half of the sphere onto the upper, so no draw has to be rejected and
        // repeated.
        dir.y = std::abs(dir.y);
        offset = dir * l.radius * d.u[n++];
        break;
    case EmitterShape::Cone: {
        // The square root keeps particles from crowding around the axis: with a 25 degree cone, a
        // draw of 0.25 gives 12.5 degrees, not 6.25.
        const float spread = l.coneAngle * kDegToRad * std::sqrt(d.u[0]);
        const float a = in(d.u[1], 0.0f, 2 * kPi);
        dir =
            Vec3(std::sin(spread) * std::cos(a), std::cos(spread), std::sin(spread) * std::sin(a));
        // Uses the same angle as the direction, so a particle leaves the base disc outwards from
        // the side it starts on.
        offset = Vec3(std::cos(a), 0, std::sin(a)) * l.radius * d.u[2];
        n = 3;
        break;
    }
    case EmitterShape::Box:
        dir = Vec3(0, 1, 0);
        offset = Vec3(in(d.u[0], -0.5f, 0.5f), in(d.u[1], -0.5f, 0.5f), in(d.u[2], -0.5f, 0.5f)) *
                 l.boxSize;
        n = 3;
        break;
    }
    return {offset,
            dir * in(d.u[n], l.speed.x, l.speed.y),
            d.u[n + 1],
            in(d.u[n + 2], l.startSize.x, l.startSize.y),
            std::max(0.01f, in(d.u[n + 3], l.lifetime.x, l.lifetime.y)),
            in(d.u[n + 4], l.spin.x, l.spin.y),
            in(d.u[n + 5], 0.0f, 360.0f)};
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    // Age, move and cull the live particles (swap-remove keeps this allocation-free).
    const float fall = gravity * 9.81f * dt;
    // Clamped at 0 so that strong drag in a long step stops a particle instead of reversing it:
    // drag 2 over 0.6 s would give -0.2.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes this slot and i stays put, so that particle is still stepped
            // in this pass. Order in the list is therefore not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= fall;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    if (!playing_) return;

    const float before = time_;
    time_ += dt;
    const float cycleStart = startDelay;
    if (time_ < cycleStart) return;
    float local = time_ - cycleStart;
    const float prevLocal = std::max(0.0f, before - cycleStart);
    // Bursts that fell due in this step, cycle by cycle when looping.
    if (looping && duration > 0 && local >= duration) {
        // Bursts left over from the ending cycle go out before the index returns to 0. The clock
        // then wraps to just after the start delay, which is not waited for again: with delay 0.5
        // and duration 1, a time of 1.6 becomes 0.6 and local becomes 0.1.
        for (; nextBurst_ < bursts.size(); ++nextBurst_) emit(bursts[nextBurst_].count);
        time_ = cycleStart + std::fmod(local, duration);
        local = time_ - cycleStart;
        nextBurst_ = 0;
    }
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= local)
        emit(bursts[nextBurst_++].count);
    // In the last step of a one-shot effect the rate counts only up to the end: with duration 1, a
    // step from 0.9 to 1.2 emits for 0.1 s.
    const float emitTime = looping || local < duration ? dt : std::max(0.0f, duration - prevLocal);
    emitCarry_ += emissionRate * std::min(dt, emitTime);
    // Whole particles are emitted and the fraction carried over: at 50 a second and 60 frames a
    // second, the first frame owes 0.83 and makes none, the second reaches 1.67, makes one and
    // keeps 0.67.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
    // Comes after the emits, so whatever fell due in the final step still goes out.
    if (!looping && local >= duration) playing_ = false;
}

void ParticleSystem::onCreate() {
    // The product wraps at 32 bits; because the multiplier is odd, different counter values still
    // give different seeds.
    random_.setSeed(seedCounter_++ * 2654435761u);
    particles_.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
    fitPrepared();
    if (shown_) prepare(static_cast<int>(prepared_.size()));
    if (playOnAwake) play();
}

void ParticleSystem::onFrame() {
    simulate(scene().time().deltaTime());
}

void ParticleSystem::readTemplate(TemplateReader& r) {
    // keys: duration (1), looping (false), playOnAwake (true), startDelay (0), lifetime ([1, 1]),
    //       speed ([2, 4]), startSize ([0.2, 0.4]), startColor ([1,1,1,1]), startColor2
    //       (startColor), gravity (0), drag (0), rate (0), bursts ([{time, count}]), shape
    //       ("sphere" | "point" | "hemisphere" | "cone" | "box"), radius (0.2), coneAngle (25),
    //       boxSize ([1,1,1]), endSize (1), fadeOut (true), spin ([0, 0]), maxParticles (500),
    //       additive (true), texture (none: a soft dot), sortingOrder (0)
    duration = r.number("duration", 1);
    looping = r.flag("looping", false);
    playOnAwake = r.flag("playOnAwake", true);
    startDelay = r.number("startDelay", 0);
    lifetime = r.vec2("lifetime", Vec2(1, 1));
    speed = r.vec2("speed", Vec2(2, 4));
    startSize = r.vec2("startSize", Vec2(0.2f, 0.4f));
    startColor = r.color("startColor", Color(1.0f));
    // Defaults to the colour just read, so startColor has to come first; a template with one
    // colour gets no mixing.
    startColor2 = r.color("startColor2", startColor);
    gravity = r.number("gravity", 0);
    drag = r.number("drag", 0);
    emissionRate = r.number("rate", 0);
    bursts.clear();
    for (TemplateReader& b : r.records("bursts"))
        bursts.push_back({b.number("time", 0), b.integer("count", 10)});
    // simulate walks the bursts with one index and stops at the first that is not yet due, so they
    // must be in time order. Bursts set in code are not sorted for the caller.
    std::sort(bursts.begin(), bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    const std::string s = r.text("shape", "sphere");
    // An unknown name falls back to the sphere without an error.
    shape = s == "point"        ? EmitterShape::Point
            : s == "hemisphere" ? EmitterShape::Hemisphere
            : s == "cone"       ? EmitterShape::Cone
            : s == "box"        ? EmitterShape::Box
                                : EmitterShape::Sphere;
    radius = r.number("radius", 0.2f);
    coneAngle = r.number("coneAngle", 25);
    boxSize = r.vec3("boxSize", Vec3(1.0f));
    endSize = r.number("endSize", 1);
    fadeOut = r.flag("fadeOut", true);
    spin = r.vec2("spin", Vec2(0.0f));
    maxParticles = r.integer("maxParticles", 500);
    additive = r.flag("additive", true);
    texture = r.texture("texture");
    sortingOrder = r.integer("sortingOrder", 0);
}

} // namespace engine
