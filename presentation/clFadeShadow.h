#pragma once
// The dimming shadow behind popups and screens. It lays itself under the menu manager, fades in,
// waits, and on request fades out and removes itself; a request made while it is still fading in
// waits for the fade-in to finish.
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Scene;
}
class clMenuColorFader;

class clFadeShadow : public engine::Component {
public:
    static constexpr std::int32_t STATE_FADE_IN = 0;
    static constexpr std::int32_t STATE_IDLE = 1;
    static constexpr std::int32_t STATE_FADE_OUT = 2;
    static constexpr std::int32_t STATE_WAIT_DIE = 3;
    // Seconds between the end of the fade-out and the shadow's removal.
    static constexpr float cDIE_DELAY = 0.1f;

    void RequestfadeOut() { fadeOutWasRequested = true; }

    // A shadow built from aTemplate and moved by aDepth along world z (behind what laid it);
    // empty, after an error line, when the template does not build or carries no shadow.
    static engine::Ref<clFadeShadow> Lay(engine::Scene& aScene, const std::string& aTemplate,
                                         float aDepth);

    // Keys: fader.
    void readTemplate(engine::TemplateReader& r) override;
    void onStart() override;
    void onFrame() override;

    engine::Ref<clMenuColorFader> fader;
    std::int32_t currentState = STATE_FADE_IN;
    bool fadeOutWasRequested = false;
};
