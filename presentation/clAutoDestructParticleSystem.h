#pragma once
// The particle effects that actors and the loader spawn from "Particles/PAR_..." templates: lets a
// looping effect run out gracefully and removes the effect's object once every one of its
// particle systems has died.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
}

// One particle system of an effect; its settings come from the template.
class clParticleData {
public:
    engine::Ref<engine::ParticleSystem> particleSystem;
    bool autoDestruct = true;    // dies at its estimated end
    float lifeTime = 0;          // seconds to live after a timed kill
    float deathTagTimeStamp = 0; // game time of a timed kill
    bool taggedForDestruction = false;
    bool forceTimeToLive = false;
    bool isDead = false;
    float estimatedAutoDestructLifeTime = 0; // game time of the last particle's expected end

    void Init(double aGameTime);
    // Still alive?
    bool Process(double aGameTime);
    void KillLoop(double aGameTime);
    void KillLoop(double aGameTime, float aTimeToLive);
};

class clAutoDestructParticleSystem : public engine::Component {
public:
    bool autoDestruct = true; // remove the object when all systems are dead
    bool overrideLayer = false;
    std::string sortingLayerName;
    std::vector<clParticleData> particles;

    void KillLoop();
    void KillLoop(float aTimeToLive);
    // A finished effect taken out of its pool: every system as its template built it, playing
    // from the start.
    void Restart();

    // The effect pool's template path when the effect belongs to it: once every system has died
    // it goes back to the pool, switched off, instead of being removed.
    std::string pooledPath;
    // Where its template put it (unparented), so that each reuse starts as a fresh one would.
    engine::Vec3 pooledPosition{0.0f};
    engine::Quat pooledRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 pooledScale{1.0f};

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onFrame() override;

private:
    // What the template gave each system, for Restart (kills switch looping and emission off).
    struct stAsBuilt {
        bool autoDestruct = true;
        bool looping = false;
        bool playOnAwake = true;
        float emissionRate = 0;
        // The look, which a firing may change (the player's burst takes the ball's colours).
        engine::Color startColor{1.0f};
        engine::Color startColor2{1.0f};
        bool additive = true;
    };
    std::vector<stAsBuilt> pAsBuilt;
};

// Spins a decoration with game time: world rotation = start + rate × time.
class clRotateOverTime : public engine::Component {
public:
    engine::Vec3 rotationVector{0.0f}; // degrees a second about x, y, z
    bool randomDirection = false;
    engine::Vec3 initialRotation{0.0f};
    float rotationDirection = 1;

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onFrame() override;
};

// Turns about the world's vertical axis.
class SimpleRotator : public engine::Component {
public:
    float speed = 10; // degrees a second
    void readTemplate(engine::TemplateReader& r) override;
    void onFrame() override;
};

// The frame time on screen, while testing.
class clFPS : public engine::Component {
public:
    float deltaTime = 0; // smoothed, seconds
    void onFrame() override;
    void onGui(engine::Gui& gui) override;
};

// Hides objects that only matter while building a scene.
class clDEBUG_DisableOnAwake : public engine::Component {
public:
    void onCreate() override;
};
