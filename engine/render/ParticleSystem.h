#pragma once
// A particle effect: bursts and a steady rate of billboards that fly, fall, shrink and fade.
// Simulated here in scaled time (a paused game freezes its effects); the window backend draws the
// live particles as camera-facing quads.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/scene/Component.h"

namespace engine {

class Texture;

enum class EmitterShape { Point, Sphere, Hemisphere, Cone, Box };

struct Particle {
    Vec3 position; // world space
    Vec3 velocity;
    Color color;
    float size;
    float age;
    float lifetime;
    float spin; // degrees a second
    float rotation;
};

// Makes room for particles without clearing it: a burst writes every particle it makes whole.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using Particles = std::vector<Particle, UnclearedAllocator<Particle>>;

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 10;
};

class ParticleSystem : public Component {
public:
    // Settings (template values).
    float duration = 1; // one cycle, seconds
    bool looping = false;
    bool playOnAwake = true;
    float startDelay = 0;
    Vec2 lifetime{1, 1};        // min, max seconds
    Vec2 speed{2, 4};           // min, max units a second
    Vec2 startSize{0.2f, 0.4f}; // min, max world units
    Color startColor{1.0f};
    Color startColor2{1.0f}; // each particle takes a colour between the two
    float gravity = 0;       // multiple of 9.81 downwards
    float drag = 0;          // share of the speed lost per second
    float emissionRate = 0;  // particles a second while playing
    std::vector<ParticleBurst> bursts;
    EmitterShape shape = EmitterShape::Sphere;
    float radius = 0.2f;  // of the emitter shape
    float coneAngle = 25; // degrees from the object's +y, for cones
    Vec3 boxSize{1.0f};
    float endSize = 1;   // size multiplier at the end of life
    bool fadeOut = true; // alpha falls to 0 over the life
    Vec2 spin{0, 0};     // min, max degrees a second
    int maxParticles = 500;
    bool additive = true;       // sparks add light; smoke does not
    Texture* texture = nullptr; // null: a soft round dot
    int sortingOrder = 0;

    void play();
    // Stops emitting; the live particles finish their lives unless `clear`.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    void emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const Particles& particles() const { return particles_; }
    float time() const { return time_; }

    // Off where nothing is drawn (a simulation): the clock and the bursts' timing run on, but no
    // particle is made, since particles only ever show.
    void setShown(bool shown);
    bool shown() const { return shown_; }

    // Advances the simulation; the frame step calls it with the scaled frame time.
    void simulate(float dt);
    // Starts the system's chance over: the same seed gives the same particles.
    void reseed(std::uint32_t seed);
    // Particles whose chance is already drawn, waiting for the next emit.
    int preparedCount() const { return preparedCount_; }
    // Draws up to `budget` particles ahead for the next bursts, and answers how many it drew. The
    // render world calls it after a burst has used some, a few a frame, active or not: an effect
    // waiting in a pool is not stepped.
    int prepareAhead(int budget);

    void readTemplate(TemplateReader& r) override;
    void onCreate() override;
    void onFrame() override;

private:
    // The emitter's world placement, the same for every particle of one emit. The vectors are
    // four wide (the fourth lane unused) so that a particle is placed four lanes at a time.
    struct Emitter {
        Vec4 axes[3];    // the local axes in the world, scaled: an offset's placement
        Vec4 origin;     // the emitter in the world
        Vec4 turn[3];    // the world rotation's columns: a direction's
        float sizeScale; // the largest world scale
        // The colours now: a ball sets its own on its effect just before the burst.
        Color startColor, startColor2;
    };
    // The settings that turn a particle's draws into its start, but for the colours.
    struct Layout {
        EmitterShape shape;
        float radius, coneAngle;
        Vec3 boxSize;
        Vec2 speed, startSize, lifetime, spin;
        bool operator==(const Layout&) const = default;
    };
    // A particle's start in the emitter's own space: what is left to do at emit is to place it.
    struct Start {
        Vec3 offset;     // along the emitter's local axes
        Vec3 velocity;   // before the emitter's rotation
        float colorDraw; // where between the two start colours
        float size;      // before the emitter's scale
        float lifetime, spin, rotation;
    };
    // One particle's chance: the generator's draws in [0, 1], in the order a particle takes them,
    // with the costly part (a direction on the sphere) already worked out, and the start they give
    // under the settings of `laidOutWith_`. A speed or size changed later still shows: the draws
    // are laid out again. The colour is mixed at emit.
    struct Draws {
        EmitterShape shape;
        Vec3 unit;  // on the sphere, for the shapes that start from one
        float u[9]; // the rest, in draw order
        Start start;
    };
    Draws draw();
    void prepare(int count);
    // Room for the largest burst's draws, keeping those already made in order.
    void fitPrepared();
    Emitter emitter() const;
    Layout layout() const;
    static Start layOut(const Layout& l, const Draws& d);
    static void place(const Emitter& e, const Start& s, Particle& p);

    // A burst makes dozens of particles in one frame. Their draws are made ahead, a few a frame
    // while the effect waits (a ring of the largest burst's size), so the burst's frame only
    // places them. They come out in the order they were drawn: the particles are the same as
    // drawing them at emit.
    std::vector<Draws> prepared_;
    int preparedFirst_ = 0;
    int preparedCount_ = 0;
    bool wantsDraws_ = false; // on the render world's list to be topped up
    Layout laidOutWith_{};    // the settings the waiting draws' starts were laid out with

    Particles particles_;
    Random random_;
    bool playing_ = false;
    bool shown_ = true;
    float time_ = 0;      // since play, including the start delay
    float emitCarry_ = 0; // fraction of a particle owed by the steady rate
    std::size_t nextBurst_ = 0;
    static std::uint32_t seedCounter_; // each system its own repeatable sequence
};

} // namespace engine
