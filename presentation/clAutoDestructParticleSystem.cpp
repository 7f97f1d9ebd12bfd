/*
 * Gives the particle systems of an effect a deadline in game time and retires the effect once none
 * is alive. Init sets the deadline, Process checks it each frame, and the KillLoop calls replace
 * it to end a looping system. A retired effect goes back to clEffectPool if it came from there and
 * is destroyed otherwise. onCreate records the template's settings so that Restart can undo kills
 * and colour changes before reuse. Small rotators and debug helpers follow.
 */
#include "presentation/clAutoDestructParticleSystem.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"
#include "presentation/clEffectPool.h"

// [SECTION] clParticleData

namespace {
// Allows for a particle emitted at the very end of the duration: 2 s duration, 1.5 s lifetime and
// 0.5 s delay give 4 s.
float expectedLife(const engine::ParticleSystem& p) {
    return p.duration + p.lifetime.y + p.startDelay;
}
} // namespace

void clParticleData::Init(double aGameTime) {
    // Restart relies on this too: a tag left from the previous use would make the next KillLoop do
    // nothing.
    taggedForDestruction = forceTimeToLive = isDead = false;
    engine::ParticleSystem* p = particleSystem.get();
    if (!p) {
        // A missing system counts as dead, so it cannot keep the effect waiting.
        isDead = true;
        engine::log("Warning: No Particle System Attached! System Disabled.");
        return;
    }
    estimatedAutoDestructLifeTime = static_cast<float>(aGameTime) + expectedLife(*p);
}

bool clParticleData::Process(double aGameTime) {
    if (isDead) return false;
    engine::ParticleSystem* p = particleSystem.get();
    if (!p) {
        isDead = true;
        return false;
    }
    // With neither flag set, the system stays alive until a KillLoop gives it a deadline.
    bool alive = true;
    // A timed kill overrides the estimate: killed at 20 with 3 s to live, the system dies on the
    // first frame at or after 23.
    if (forceTimeToLive)
        alive = aGameTime < deathTagTimeStamp + lifeTime;
    else if (autoDestruct)
        alive = aGameTime <= estimatedAutoDestructLifeTime;
    if (!alive) {
        isDead = true;
        p->emissionRate = 0;
        p->stop();
    }
    return alive;
}

void clParticleData::KillLoop(double aGameTime) {
    engine::ParticleSystem* p = particleSystem.get();
    // The first kill wins; a later one, even with a shorter time, changes nothing.
    if (taggedForDestruction || !p) return;
    taggedForDestruction = true;
    p->looping = false;
    p->emissionRate = 0;
    // Counted afresh from the kill, since a looping system may be long past its first estimate.
    // With a 4 s life, created at 10 and killed at 50, it may run until 54 instead of dying at
    // once.
    estimatedAutoDestructLifeTime = static_cast<float>(aGameTime) + expectedLife(*p);
    autoDestruct = true;
}

void clParticleData::KillLoop(double aGameTime, float aTimeToLive) {
    engine::ParticleSystem* p = particleSystem.get();
    if (taggedForDestruction || !p) return;
    taggedForDestruction = true;
    lifeTime = aTimeToLive;
    deathTagTimeStamp = static_cast<float>(aGameTime);
    forceTimeToLive = true;
    p->looping = false;
    p->emissionRate = 0;
    autoDestruct = true;
}

// [SECTION] clAutoDestructParticleSystem

void clAutoDestructParticleSystem::readTemplate(engine::TemplateReader& r) {
    // keys: autoDestruct (true), overrideLayer (false), sortingLayerName (""),
    //       particles ([{ particleSystem: "@Path", autoDestruct (true) }])
    autoDestruct = r.flag("autoDestruct", true);
    overrideLayer = r.flag("overrideLayer", false);
    sortingLayerName = r.text("sortingLayerName");
    particles.clear();
    for (engine::TemplateReader& p : r.records("particles")) {
        clParticleData d;
        d.particleSystem = p.component<engine::ParticleSystem>("particleSystem");
        d.autoDestruct = p.flag("autoDestruct", true);
        particles.push_back(d);
    }
}

void clAutoDestructParticleSystem::onCreate() {
    const double now = scene().time().time();
    pAsBuilt.clear();
    for (clParticleData& p : particles) {
        stAsBuilt b;
        b.autoDestruct = p.autoDestruct;
        if (const engine::ParticleSystem* s = p.particleSystem.get()) {
            b.looping = s->looping;
            b.playOnAwake = s->playOnAwake;
            b.emissionRate = s->emissionRate;
            b.startColor = s->startColor;
            b.startColor2 = s->startColor2;
            b.additive = s->additive;
        }
        // Added even when the system is missing, so that both lists keep the same indices for
        // Restart.
        pAsBuilt.push_back(b);
        p.Init(now);
    }
    if (overrideLayer)
        for (clParticleData& p : particles)
            if (engine::ParticleSystem* s = p.particleSystem.get())
                s->object().setLayer(scene().layers().index(sortingLayerName));
}

void clAutoDestructParticleSystem::onFrame() {
    const double now = scene().time().time();
    bool anyAlive = false;
    // The |= calls Process for every system; a short-circuiting || would skip those after the
    // first live one. An empty list leaves anyAlive false.
    for (clParticleData& p : particles) anyAlive |= p.Process(now);
    // Release comes last because it acts as well as answers: it switches a pooled effect off and
    // keeps it. False means the effect is not pooled and has to be destroyed.
    if (autoDestruct && !anyAlive && !clEffectPool::Release(object())) scene().destroy(object());
}

void clAutoDestructParticleSystem::Restart() {
    const double now = scene().time().time();
    for (std::size_t i = 0; i < particles.size() && i < pAsBuilt.size(); ++i) {
        clParticleData& p = particles[i];
        const stAsBuilt& b = pAsBuilt[i];
        // Both kills force this to true, so without the reset a system meant to run on would end
        // at its estimate.
        p.autoDestruct = b.autoDestruct;
        if (engine::ParticleSystem* s = p.particleSystem.get()) {
            s->looping = b.looping;
            s->emissionRate = b.emissionRate;
            s->startColor = b.startColor;
            s->startColor2 = b.startColor2;
            s->additive = b.additive;
            s->stop(true);
            // Played only after the settings are back, so it does not start with a kill's zero
            // emission or a changed colour.
            if (b.playOnAwake) s->play();
        }
        p.Init(now);
    }
}

void clAutoDestructParticleSystem::KillLoop() {
    for (clParticleData& p : particles) p.KillLoop(scene().time().time());
}

void clAutoDestructParticleSystem::KillLoop(float aTimeToLive) {
    for (clParticleData& p : particles) p.KillLoop(scene().time().time(), aTimeToLive);
}

// [SECTION] Rotators

void clRotateOverTime::readTemplate(engine::TemplateReader& r) {
    // keys: rotationVector ([0, 0, 0] degrees a second), randomDirection (false)
    rotationVector = r.vec3("rotationVector", engine::Vec3(0.0f));
    randomDirection = r.flag("randomDirection", false);
}

void clRotateOverTime::onCreate() {
    initialRotation = transform().eulerAngles();
    // Drawn once, so the object keeps its direction from then on.
    if (randomDirection) rotationDirection = scene().random().range(0, 2) == 0 ? -1.0f : 1.0f;
}

void clRotateOverTime::onFrame() {
    const float t = static_cast<float>(scene().time().time());
    // Worked out from the clock's total time, not added up per frame, so no error builds up. At 90
    // degrees a second and time 3, the turn is 270 degrees, whenever the object was created.
    engine::Vec3 turn = rotationVector * t;
    if (randomDirection) turn *= rotationDirection;
    transform().setEulerAngles(initialRotation + turn);
}

void SimpleRotator::readTemplate(engine::TemplateReader& r) {
    // keys: speed (10 degrees a second)
    speed = r.number("speed", 10);
}

void SimpleRotator::onFrame() {
    // Adds to the current rotation, unlike clRotateOverTime: speed 10 over a 0.02 s frame turns it
    // 0.2 degrees.
    transform().rotate(engine::Vec3(0, speed * scene().time().deltaTime(), 0),
                       engine::Space::World);
}

// [SECTION] Debug helpers

void clFPS::onFrame() {
    // Closes a tenth of the gap each frame, so the reading climbs from 0: at a steady 20 ms it
    // shows 2 ms, then 3.8 ms.
    deltaTime += (scene().time().deltaTime() - deltaTime) * 0.1f;
}

void clFPS::onGui(engine::Gui& gui) {
    // Two percent of the screen height in whole pixels: 1080 gives 21.
    const int h = scene().screenHeight() * 2 / 100;
    char text[64];
    // The test avoids dividing by zero while no frame time has been gathered; 0.02 s prints as
    // 20.0 ms (50 fps).
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", deltaTime * 1000.0f,
                  deltaTime > 0 ? 1.0f / deltaTime : 0.0f);
    // Upper-left: the rectangle runs along the top of the screen.
    gui.label(engine::Rect{0, static_cast<float>(scene().screenHeight() - h),
                           static_cast<float>(scene().screenWidth()), static_cast<float>(h)},
              text, static_cast<float>(h), engine::Color(1.0f), engine::TextAnchor::UpperLeft);
}

void clDEBUG_DisableOnAwake::onCreate() {
    // Nothing in this class switches the object on again.
    object().setActive(false);
}
