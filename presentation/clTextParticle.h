#pragma once
#include <cstdint>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TextMesh;
}
class clMenuColorFader;

// A floating text that fades in, lives for lifeTime seconds and is gone.
class clTextParticle : public engine::Component {
public:
    static constexpr std::int32_t STATE_IDLE = 0;
    static constexpr std::int32_t STATE_ACTIVE = 1;
    static constexpr std::int32_t STATE_DEAD = 2;

    void ActivateWithText(std::string_view theText);

    // Keys: lifeTime, txtText, colorFader.
    void readTemplate(engine::TemplateReader& r) override;
    void onStart() override;
    void onFrame() override;

    float lifeTime = 1;
    engine::Ref<engine::TextMesh> txtText;
    engine::Ref<clMenuColorFader> colorFader;
    float elapsedTime = 0;
    std::int32_t currentState = STATE_IDLE;
};
