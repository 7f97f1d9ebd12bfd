#pragma once
// The immediate-mode GUI layer, drawn over every camera. Components draw from their onGui hook:
// textures over pixel rectangles, solid rectangles and labels, each at the current depth. Step 7
// sorts the frame's draws so that a lower depth is drawn later, on top; equal depths keep the
// order they were made in. Pixels have their origin at the bottom left.
#include <array>
#include <cstdint>
#include <span>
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
    // The size to set the text at so that it fits in `width`: `fontSize`, or smaller for a text
    // too long (a screen narrower than the layout was made for). No font: `fontSize`. Measured
    // once per text, size, width and font, not every frame the text is drawn.
    float fittingSize(std::string_view text, float fontSize, float width, Font* font = nullptr);
    // A label that keeps to `share` of its box's width: at `fontSize`, or at the fitting size
    // of a text too long for it.
    void fittedLabel(const Rect& rect, std::string_view text, float fontSize,
                     const Color& color = Color(1.0f), TextAnchor anchor = TextAnchor::MiddleCenter,
                     float share = 1.0f);
    // How many of those sizes were measured rather than remembered, since the GUI was made.
    std::uint64_t fitsMeasured() const { return fitsMeasured_; }

    // [SECTION] Controls
    // Drawn with the calls above and answered from this frame's pointer (the first finger, or
    // the mouse): a control is pressed when the pointer is released over it after going down
    // over it. Rectangles are pixels from the bottom left.

    // True in the frame the button is pressed.
    bool button(const Rect& rect, std::string_view text);
    // The value after this frame: flipped when pressed.
    bool toggle(const Rect& rect, bool value, std::string_view text);
    // One row of tabs; the selected index after this frame.
    int toolbar(const Rect& rect, int selected, std::span<const std::string_view> items);
    // A grid of choices, `columns` a row, filling `rect` from its top; the selection after this
    // frame.
    int selectionGrid(const Rect& rect, int selected, std::span<const std::string_view> items,
                      int columns, float rowHeight);
    // A view onto `contentSize` pixels of controls laid out from the view's top left; dragging
    // inside scrolls it. Until endScrollView, rectangles are content coordinates (x right, y
    // down from the content's top) and controls not wholly in the view are neither drawn nor
    // pressed. Answers the scroll position after this frame's drag.
    Vec2 beginScrollView(const Rect& view, Vec2 scroll, Vec2 contentSize);
    void endScrollView();
    // Text size and colours of the controls.
    float controlFontSize = 22;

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
    // The pointer of this frame, read once a frame.
    struct Pointer {
        Vec2 position{-1.0f};
        bool down = false;     // went down this frame
        bool held = false;     // is down
        bool released = false; // came up this frame
        Vec2 pressedAt{-1.0f}; // where it last went down
        Vec2 delta{0.0f};
        std::int64_t frame = -1;
    };
    const Pointer& pointer();
    // Into screen pixels, through the open scroll view; false when the control is not wholly
    // in the view.
    bool place(const Rect& rect, Rect& out) const;
    bool pressedIn(const Rect& screenRect);
    void face(const Rect& screenRect, std::string_view text, bool on);

    struct ScrollView {
        Rect view;
        Vec2 scroll{0.0f};
    };

    Scene& scene_;
    Renderer* renderer_ = nullptr;
    Font* defaultFont_ = nullptr;
    std::vector<GuiDraw> draws_;
    std::string text_; // every label's text this frame, back to back
    std::uint32_t next_ = 0;
    bool sorted_ = false;
    Pointer pointer_;
    std::vector<ScrollView> scrollViews_;
    std::vector<GlyphQuad> measure_; // scratch for fitting a control's text
    // Sizes found by fittingSize, the newest replacing the oldest.
    struct Fitted {
        std::string text;
        const Font* font = nullptr;
        float size = 0, width = 0, fitted = 0;
    };
    std::array<Fitted, 32> fitted_;
    std::size_t nextFitted_ = 0;
    std::uint64_t fitsMeasured_ = 0;
};

} // namespace engine
