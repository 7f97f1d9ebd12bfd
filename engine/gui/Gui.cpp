#include "engine/gui/Gui.h"

#include <algorithm>

#include "engine/render/Render.h"

namespace engine {

Gui::Gui(Scene& scene) : scene_(scene) {
    draws_.reserve(256);
    text_.reserve(16 * 1024);
}

GuiDraw& Gui::add(GuiDrawKind kind, const Rect& rect) {
    if (sorted_) {
        // The first draw of a new frame: last frame's list is done with.
        draws_.clear();
        text_.clear();
        next_ = 0;
        sorted_ = false;
    }
    GuiDraw& d = draws_.emplace_back();
    d.kind = kind;
    d.depth = depth;
    d.order = next_++;
    d.rect = rect;
    return d;
}

void Gui::drawTexture(const Rect& rect, const Texture* texture, const Color& tint) {
    GuiDraw& d = add(GuiDrawKind::Texture, rect);
    d.texture = texture;
    d.color = tint * color;
}

void Gui::drawRect(const Rect& rect, const Color& fill) {
    GuiDraw& d = add(GuiDrawKind::Rect, rect);
    d.color = fill * color;
}

void Gui::label(const Rect& rect, std::string_view text, float fontSize, const Color& textColor,
                TextAnchor anchor, Font* font) {
    GuiDraw& d = add(GuiDrawKind::Label, rect);
    d.color = textColor * color;
    d.font = font ? font : defaultFont_;
    d.fontSize = fontSize;
    d.anchor = anchor;
    d.textBegin = static_cast<std::uint32_t>(text_.size());
    d.textLength = static_cast<std::uint32_t>(text.size());
    text_.append(text);
}

void Gui::guiStep() {
    if (sorted_) {
        // Nobody drew this frame.
        draws_.clear();
        text_.clear();
        next_ = 0;
    }
    // Higher depths first, so lower ones land on top; (depth, order) is a total order, so the
    // plain sort keeps equal depths in the order they were drawn.
    std::sort(draws_.begin(), draws_.end(), [](const GuiDraw& a, const GuiDraw& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    sorted_ = true;
    if (renderer_) renderer_->drawGui(*this);
}

} // namespace engine
