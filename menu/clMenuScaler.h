#pragma once
// Scales an object between two sizes over time: once, back and forth, one round trip, or past
// its full size and back (an overshoot pop).
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "menu/clInterpolator.h"

class clMenuScaler : public engine::Component {
public:
    // The two overshot states are declared for templates and never entered.
    enum STATE : std::int32_t {
        STATE_SCALE_IN = 0,
        STATE_IDLE = 1,
        STATE_SCALE_OUT = 2,
        STATE_OVERSHOT_IN = 3,
        STATE_OVERSHOT_OUT = 4
    };
    enum STYLE : std::int32_t {
        STYLE_DEFAULT = 0,
        STYLE_LOOP = 1,
        STYLE_LOOP_ONCE = 2,
        STYLE_OVERSHOT = 3
    };

    // bypassLoopCountReset keeps the leg count: the scaler's own chaining of legs.
    void ScaleIn(bool bypassLoopCountReset);
    void ScaleOut(bool bypassLoopCountReset);
    void SetScaledIn();
    void SetScaledOut();
    // A looping scaler is never idle.
    bool IsIdle() const { return style != STYLE_LOOP && currentState == STATE_IDLE; }

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onFrame() override;

    STATE initialState = STATE_IDLE;
    STYLE style = STYLE_DEFAULT;
    STATE currentState = STATE_IDLE;
    engine::Ref<engine::SceneObject> scaleSprite; // the scaled object; its own when empty
    engine::Vec3 scaledOutScale{0.0f};            // O
    engine::Vec3 scaledInScale{1.0f};             // I
    float overshot = 0;                    // added to each component of I at an overshoot's peak
    bool proportionalOvershotTime = false; // the I <-> I+o leg takes overshot x the time
    float interpolationTime = 1;           // seconds per leg
    float interpolationLoopDelay = 0;      // start delay of each leg
    clInterpolator interpolator{1, 0, 0};
    std::int32_t loopCount = 0;
    bool DEBUG_SCALE_OUT_REQUEST = false; // one-shot request
    bool DEBUG_SCALE_IN_REQUEST = false;  // one-shot request

private:
    void mSetScale(const engine::Vec3& aScale);
};
