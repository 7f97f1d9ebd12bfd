/*
 * Simulates a particle emitter on the CPU, advancing by time steps. Each step first ages and moves
 * the live particles, then, while playing, advances the cycle clock and turns due bursts and the
 * steady rate into emit calls. Every new particle goes through spawn, which applies the cap and
 * the shown flag and draws its random values from the system's own generator. The burst cursor and
 * the fractional carry persist between steps, and play resets both along with the clock.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"

namespace engine {

// Starts at 1 and goes up by one in each onCreate, so a system's random sequence depends on how
// many were created before it.
std::uint32_t ParticleSystem::seedCounter_ = 1;

// Does nothing on a system already playing, so a repeated call neither restarts the cycle nor
// fires its bursts again. Particles left from an earlier run are kept.
void ParticleSystem::play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::stop(bool clearAll) {
    playing_ = false;
    if (clearAll) particles_.clear();
}

// Works whether or not the system is playing. A zero or negative count makes nothing.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

// Hiding drops the live particles at once, and showing again does not bring them back.
void ParticleSystem::setShown(bool shown) {
    shown_ = shown;
    if (!shown) particles_.clear();
}

void ParticleSystem::spawn() {
    // The one place the cap is enforced. Particles refused here are dropped, not owed to a later
    // step.
    if (!shown_ || static_cast<int>(particles_.size()) >= maxParticles) return;
    Vec3 dir, offset(0.0f);
    auto randomUnit = [this] {
        // Uniform on the sphere from a height and an angle.
        const float z = random_.range(-1.0f, 1.0f), a = random_.range(0.0f, 2 * kPi);
        // Rounding could push the difference just below zero, and the square root would then be
        // NaN. A height of 0.6 gives a ring radius of 0.8, so the vector has unit length.
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        return Vec3(r * std::cos(a), z, r * std::sin(a));
    };
    switch (shape) {
    case EmitterShape::Point:
        dir = randomUnit();
        break;
    case EmitterShape::Sphere:
        dir = randomUnit();
        offset = dir * radius * random_.value();
        break;
    case EmitterShape::Hemisphere:
        dir = randomUnit();
        // Folding the lower half upwards keeps the direction at unit length and the spread over
        // the dome even.
        dir.y = std::abs(dir.y);
        offset = dir * radius * random_.value();
        break;
    case EmitterShape::Cone: {
        // The square root offsets the crowding of directions near the axis: with a cone angle of
        // 25, a random value of 0.25 gives 12.5 degrees, so only a quarter of the particles fall
        // within the inner half.
        const float spread = coneAngle * kDegToRad * std::sqrt(random_.value());
        const float a = random_.range(0.0f, 2 * kPi);
        dir =
            Vec3(std::sin(spread) * std::cos(a), std::cos(spread), std::sin(spread) * std::sin(a));
        // Uses the same angle as the direction, so particles lean outwards from where they start
        // on the disc.
        offset = Vec3(std::cos(a), 0, std::sin(a)) * radius * random_.value();
        break;
    }
    case EmitterShape::Box:
        dir = Vec3(0, 1, 0);
        offset = Vec3(random_.range(-0.5f, 0.5f), random_.range(-0.5f, 0.5f),
                      random_.range(-0.5f, 0.5f)) *
                 boxSize;
        break;
    }
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    Particle p;
    // Stored in world space, so particles already in flight do not follow the emitter when it
    // moves.
    p.position = t.transformPoint(offset);
    // Only the rotation is applied, so the object's scale widens the emitter shape but does not
    // change the speed.
    p.velocity = t.rotation() * dir * random_.range(speed.x, speed.y);
    p.color = glm::mix(startColor, startColor2, random_.value());
    // A billboard has one size, so the largest axis decides: a scale of (1, -3, 2) triples it.
    p.size = random_.range(startSize.x, startSize.y) *
             std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    p.age = 0;
    p.lifetime = std::max(0.01f, random_.range(lifetime.x, lifetime.y));
    p.spin = random_.range(spin.x, spin.y);
    p.rotation = random_.range(0.0f, 360.0f);
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    // Age, move and cull the live particles (swap-remove keeps this allocation-free).
    const float fall = gravity * 9.81f * dt;
    // With drag 2 and a step of 0.1 s, 0.8 of the velocity remains. The floor at 0 keeps a long
    // step from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes the freed slot and the index stays put, so the moved one is
            // still processed in this step. Particle order is not preserved.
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
    // Comes after the loop above so that a stopped system still lets its live particles finish.
    if (!playing_) return;

    const float before = time_;
    time_ += dt;
    const float cycleStart = startDelay;
    if (time_ < cycleStart) return;
    float local = time_ - cycleStart;
    const float prevLocal = std::max(0.0f, before - cycleStart);
    // Bursts that fell due in this step, cycle by cycle when looping.
    if (looping && duration > 0 && local >= duration) {
        // Fires what is left of the ending cycle before the cursor rewinds; otherwise those bursts
        // would be lost. With duration 1 and local 1.05, the clock then resumes at 0.05 into the
        // new cycle.
        for (; nextBurst_ < bursts.size(); ++nextBurst_) emit(bursts[nextBurst_].count);
        time_ = cycleStart + std::fmod(local, duration);
        local = time_ - cycleStart;
        nextBurst_ = 0;
    }
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= local)
        emit(bursts[nextBurst_++].count);
    // The last step of a one-shot system counts only the time left: with duration 1, a previous
    // local time of 0.9 and a step of 0.25, it emits for 0.1 s.
    const float emitTime = looping || local < duration ? dt : std::max(0.0f, duration - prevLocal);
    emitCarry_ += emissionRate * std::min(dt, emitTime);
    // Carrying the fraction makes low rates work: at 10 a second and steps of 0.016 s, each adds
    // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
    if (!looping && local >= duration) playing_ = false;
}

void ParticleSystem::onCreate() {
    // The multiplier is odd, so different counter values give different seeds even when the
    // product wraps.
    random_.setSeed(seedCounter_++ * 2654435761u);
    // A negative limit cast to size_t would become a huge reservation.
    particles_.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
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
    // Must be read after startColor, which is its default; without the key, all particles share
    // one colour.
    startColor2 = r.color("startColor2", startColor);
    gravity = r.number("gravity", 0);
    drag = r.number("drag", 0);
    emissionRate = r.number("rate", 0);
    bursts.clear();
    for (TemplateReader& b : r.records("bursts"))
        bursts.push_back({b.number("time", 0), b.integer("count", 10)});
    // simulate walks the bursts with a single forward cursor and stops at the first one not yet
    // due, so they must be in time order.
    std::sort(bursts.begin(), bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    const std::string s = r.text("shape", "sphere");
    // An unknown name falls through to the sphere without an error.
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
