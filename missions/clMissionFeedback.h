#pragma once
// The banner of a completed mission: its text and plate fade in with the mission-completed
// sound, stay a second, fade out, and the banner removes itself.
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TextMesh;
}
class clMenuColorFader;

class clMissionFeedback : public engine::Component {
public:
    static constexpr float cSHOW_TIME = 1.0f;        // fully shown, seconds
    static constexpr float cDESTROY_DELAY = 0.2f;    // after the fade-out
    static constexpr std::int32_t cWRAP_FROM = 17;   // longer texts are wrapped
    static constexpr std::int32_t cWRAP_AT = 15;     // at this many characters a line
    static constexpr float cTALL_PLATE_SCALE = 1.5f; // plate height for three lines or more
    // Plate and text move down this far, along their own axes (menu units: a pixel of the
    // 768 x 1024 layout).
    static constexpr float cTALL_SHIFT = 20.0f;

    enum : std::int32_t { STATE_SHOWING = 0, STATE_FADING_OUT = 1, STATE_DONE = 2 };

    // Before the banner's object start: the text, wrapped, and a taller plate for long texts.
    void SetText(const std::string& theText);

    // Keys: text ("@Path#TextMesh"), textFader, baseFader ("@Path#clMenuColorFader").
    void readTemplate(engine::TemplateReader& r) override;
    void onStart() override;
    void onFrame() override;

    engine::Ref<engine::TextMesh> text;
    engine::Ref<clMenuColorFader> textFader; // the text's colour
    engine::Ref<clMenuColorFader> baseFader; // the plate's colour
    float elapsedTime = 0;
    std::int32_t currentState = STATE_SHOWING;
};
