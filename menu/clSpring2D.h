#pragma once
// A damped spring in the plane: every pivot of the menus slides on one, so screens and popups
// all enter and leave with the same overshoot. It sits on the element's own object so that each
// template can tune it.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

class clSpring2D : public engine::Component {
public:
    enum SPRING_STATE : std::int32_t { STATE_IDLE = 0, STATE_MOVING = 1 };

    // Menus keep moving during a pause with this step instead of the (zero) frame time.
    static constexpr float PAUSED_STEP = 0.016f;
    // A long frame (a hitch, a resume) must not fling the point past any sensible swing.
    static constexpr float MAX_STEP = 0.1f;

    void SetParams(engine::Vec2 p0_, engine::Vec2 p1_, engine::Vec2 restDist_, float dampFactor_,
                   float springForce_, float tolerance_);
    // The point springs from where it is towards the new anchor.
    void SetP0(engine::Vec2 p0_);
    // Teleports the point; with p0 at the same place the element snaps there.
    void SetP1(engine::Vec2 p1_);
    void Process();
    bool IsIdle() const { return currentState == STATE_IDLE; }
    bool IsInsideNearRadius() const { return isNearRadius; }

    void readTemplate(engine::TemplateReader& r) override;

    // The initialisers are the object-start values, so an owner on the same object may set the
    // spring moving in its own object start whichever of the two starts first.
    SPRING_STATE currentState = STATE_IDLE;
    engine::Vec2 p0{0.0f};       // anchor
    engine::Vec2 p1{0.0f};       // the moving point, read by the owner as the element's place
    float dampFactor = 0.8f;     // template value
    float springForce = 2.0f;    // template value
    float nearRadius = 0.2f;     // template value
    engine::Vec2 restDist{0.0f}; // target offset from the anchor
    engine::Vec2 pTarget{0.0f};  // p0 + restDist
    engine::Vec2 energy{0.0f};   // velocity carried between steps
    float tolerance = 0.01f;     // rest threshold for distance and energy
    bool isNearRadius = false;   // p1 within nearRadius of the target after the last step
};
