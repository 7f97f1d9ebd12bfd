#pragma once
// Stretches a sprite along one axis to show a value from 0 to 1: from its centre, or from its
// left (bottom) edge like a progress bar.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SpriteRenderer;
}

class clMenuGauge : public engine::Component {
public:
    enum GAUGE_TYPE : std::int32_t { HORIZONTAL = 0, VERTICAL = 1 };

    // Clamped to 0 … 1.
    void SetValue(float val);
    void UpdateGauge();

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;

    engine::Ref<engine::SceneObject> target; // holds the sprite; its own object when empty
    GAUGE_TYPE gaugeType = HORIZONTAL;
    float value = 0;                            // 0 … 1
    float scaleFull = 1;                        // scale at value 1
    float scaleEmpty = 0;                       // scale at value 0
    engine::Ref<engine::SpriteRenderer> sprite; // found on target
    bool debugPingPongValue = false;            // declared for templates, not used
    bool anchorStart = false; // the left (bottom) edge stays put instead of the centre

private:
    engine::Vec3 pStartPosition{0.0f}; // the sprite's place at value 1, for anchorStart
};
