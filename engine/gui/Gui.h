#pragma once
// The immediate-mode GUI layer, drawn over every camera. Components draw from their onGui hook:
// textures over pixel rectangles, solid rectangles and labels, each at the current depth. Step 7
// sorts the frame's draws so that a lower depth is drawn later, on top; equal depths keep the
// order they were made in. Pixels have their origin at the bottom left.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Font.h"

namespace engine {

class Renderer;
class Texture;

enum class GuiDrawKind { Texture, Rect, Label };

struct GuiDraw {
    GuiDrawKind kind = GuiDrawKind::Rect;
    int depth = 0;
    std::uint32_t order = 0; // when it was made this frame
    Rect rect;               // pixels
    const Texture* texture = nullptr;
    Color color{1.0f}; // tint, or the fill of a rectangle, or the text colour
    Font* font = nullptr;
    float fontSize = 0;                           // pixels a line
    TextAnchor anchor = TextAnchor::MiddleCenter; // where in the rectangle the text sits
    std::uint32_t textBegin = 0, textLength = 0;  // in the frame's text store
};

class Gui : public SceneSystem {
public:
    explicit Gui(Scene& scene);

    // Drawing state that the next draws take, like a pen.
    int depth = 0;
    Color color{1.0f};

    void drawTexture(const Rect& rect, const Texture* texture, const Color& tint = Color(1.0f));
    void drawRect(const Rect& rect, const Color& fill);
    void label(const Rect& rect, std::string_view text, float fontSize,
               const Color& color = Color(1.0f), TextAnchor anchor = TextAnchor::MiddleCenter,
               Font* font = nullptr);

    // This frame's draws, sorted once step 7 has run.
    const std::vector<GuiDraw>& draws() const { return draws_; }
    std::string_view text(const GuiDraw& d) const {
        return std::string_view(text_).substr(d.textBegin, d.textLength);
    }
    Font* defaultFont() const { return defaultFont_; }
    void setDefaultFont(Font* font) { defaultFont_ = font; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }

    void guiStep() override;

private:
    GuiDraw& add(GuiDrawKind kind, const Rect& rect);

    Scene& scene_;
    Renderer* renderer_ = nullptr;
    Font* defaultFont_ = nullptr;
    std::vector<GuiDraw> draws_;
    std::string text_; // every label's text this frame, back to back
    std::uint32_t next_ = 0;
    bool sorted_ = false;
};

} // namespace engine
