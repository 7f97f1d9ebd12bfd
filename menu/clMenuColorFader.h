#pragma once
// Fades a sprite or a text between two colours, once or in a loop: blinking tap-to-play texts,
// popup shadows, text particles. Objects that carry only a mesh get their own material's
// "_MainColor".
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "menu/clInterpolator.h"

namespace engine {
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
} // namespace engine

class clMenuColorFader : public engine::Component {
public:
    enum STATE : std::int32_t { STATE_FADE_IN = 0, STATE_IDLE = 1, STATE_FADE_OUT = 2 };
    enum STYLE : std::int32_t { STYLE_DEFAULT = 0, STYLE_LOOP = 1, STYLE_LOOP_ONCE = 2 };

    // bypassLoopCountReset keeps the leg count: the fader's own chaining of legs.
    void FadeIn(bool bypassLoopCountReset);
    void FadeOut(bool bypassLoopCountReset);
    // The colour at once; currentState is left as it is.
    void SetFadedIn();
    void SetFadedOut();
    // A looping fader is never idle.
    bool IsIdle() const { return style != STYLE_LOOP && currentState == STATE_IDLE; }

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onFrame() override;

    STATE initialState = STATE_IDLE;
    STYLE style = STYLE_DEFAULT;
    STATE currentState = STATE_IDLE;
    STATE previousState = STATE_IDLE; // the direction it last settled in; kept, not read
    engine::Ref<engine::SpriteRenderer> fadeSprite; // its own when empty
    engine::Ref<engine::TextMesh> textObject;       // its own when there is no sprite
    engine::Color fadedOutColor{1, 1, 1, 0};
    engine::Color fadedInColor{1, 1, 1, 1};
    bool lerpRgb = false; // false blends the alpha only, on fadedInColor's RGB
    float interpolationTime = 1;
    clInterpolator interpolator{1, 0, 0};
    std::int32_t loopCount = 0;
    bool targetIsSprite = true;          // the colour goes to the sprite, else to the text
    bool DEBUG_FADE_OUT_REQUEST = false; // one-shot request
    bool DEBUG_FADE_IN_REQUEST = false;  // one-shot request

private:
    void mApply(const engine::Color& aColor);
    engine::Ref<engine::MeshRenderer> pMesh; // the target when there is neither sprite nor text
};
