/*
 * Collects a frame's GUI as a flat list of draw records and hands it to the renderer sorted by
 * depth. Controls are immediate: one call tests the pointer, appends the records for its look and
 * returns the result, so the caller keeps values, selections and scroll offsets between frames.
 * Controls first map their rectangle through the innermost open scroll view, then share one
 * pointer sample per frame. guiStep closes the frame, and the first draw after it starts a new
 * list, so it has to run after the frame's drawing.
 */
#include "engine/gui/Gui.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/time/Time.h"

namespace engine {

Gui::Gui(Scene& scene) : scene_(scene) {
    draws_.reserve(256);
    text_.reserve(16 * 1024);
}

// The returned reference points into draws_, so fill it in before the next add, which may
// reallocate the list.
GuiDraw& Gui::add(GuiDrawKind kind, const Rect& rect) {
    if (sorted_) {
        // The first draw of a new frame: last frame's list is done with.
        draws_.clear();
        // Labels hold offsets into this buffer, so it is emptied only together with the records
        // that refer to it.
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
    // An offset rather than a view, because text_ may move as it grows. It has to be read before
    // the append below.
    d.textBegin = static_cast<std::uint32_t>(text_.size());
    d.textLength = static_cast<std::uint32_t>(text.size());
    text_.append(text);
}

void Gui::fittedLabel(const Rect& rect, std::string_view text, float fontSize,
                      const Color& textColor, TextAnchor anchor, float share) {
    // Measures with the default font, which is also what label falls back to here. A share of 0.9
    // on a 200 wide rectangle lets the text take up 180.
    label(rect, text, fittingSize(text, fontSize, rect.width * share), textColor, anchor);
}

// [SECTION] Controls

namespace {
const Color kFace(0.16f, 0.18f, 0.24f, 0.92f);
const Color kFaceOn(0.30f, 0.52f, 0.95f, 0.95f);
const Color kFaceHeld(0.24f, 0.28f, 0.38f, 0.95f);
const Color kEdge(0.55f, 0.60f, 0.72f, 1.0f);
const Color kText(0.95f, 0.96f, 1.0f, 1.0f);
} // namespace

const Gui::Pointer& Gui::pointer() {
    const std::int64_t frame = scene_.time().frameCount();
    // Sampled once per frame: a second sample would compute the mouse delta against this frame's
    // own position and get zero.
    if (pointer_.frame == frame) return pointer_;
    const Input& in = scene_.input();
    Pointer p;
    p.frame = frame;
    // Carried over from the last sample, so a release can still be matched with where its press
    // began.
    p.pressedAt = pointer_.pressedAt;
    if (const Touch* t = in.touch(0)) {
        p.position = t->position;
        p.delta = t->deltaPosition;
        p.down = t->phase == TouchPhase::Began;
        p.released = t->phase == TouchPhase::Ended;
        p.held = !p.released && t->phase != TouchPhase::Canceled;
    } else {
        p.position = in.mousePosition();
        p.delta = p.position - pointer_.position;
        p.down = in.mouseButtonDown(0);
        p.released = in.mouseButtonUp(0);
        p.held = in.mouseButton(0);
    }
    if (p.down) p.pressedAt = p.position;
    pointer_ = p;
    return pointer_;
}

// Turns a control's rectangle into screen coordinates; false means it doesn't lie wholly inside
// the scroll view, and callers then neither draw nor test it. With a view at y 100, height 400 and
// scroll 50, content y 60 with height 40 lands at 100 + 400 - 10 - 40 = 450, its top edge 10 below
// the view's top.
bool Gui::place(const Rect& rect, Rect& out) const {
    if (scrollViews_.empty()) {
        out = rect;
        return true;
    }
    const ScrollView& v = scrollViews_.back();
    // Content coordinates run down from the view's top left.
    out = Rect{v.view.x + rect.x - v.scroll.x,
               v.view.y + v.view.height - (rect.y - v.scroll.y) - rect.height, rect.width,
               rect.height};
    // The small slack absorbs float rounding for content exactly as wide or as high as the view.
    return out.x >= v.view.x && out.y >= v.view.y &&
           out.x + out.width <= v.view.x + v.view.width + 0.01f &&
           out.y + out.height <= v.view.y + v.view.height + 0.01f;
}

bool Gui::pressedIn(const Rect& screenRect) {
    const Pointer& p = pointer();
    // A press counts on release, and only if it also began inside, so sliding off a control
    // cancels it and sliding onto one does nothing.
    return p.released && screenRect.contains(p.position) && screenRect.contains(p.pressedAt);
}

void Gui::face(const Rect& r, std::string_view text, bool on) {
    const Pointer& p = pointer();
    const bool held = p.held && r.contains(p.position) && r.contains(p.pressedAt);
    drawRect(r, kEdge);
    drawRect(Rect{r.x + 1, r.y + 1, r.width - 2, r.height - 2},
             on ? kFaceOn : (held ? kFaceHeld : kFace));
    // A text too long for its face is set smaller rather than spilling over the edges.
    label(r, text, fittingSize(text, controlFontSize, r.width - 12), kText,
          TextAnchor::MiddleCenter);
}

// Scales the size in proportion to the measured width: text 200 wide at size 20 gets size 15 for a
// width of 150. Text that already fits keeps its size. Results are cached because controls ask
// again on each draw.
float Gui::fittingSize(std::string_view text, float fontSize, float width, Font* font) {
    Font* f = font ? font : defaultFont_;
    if (!f || width <= 0) return fontSize;
    for (const Fitted& e : fitted_)
        if (e.font == f && e.size == fontSize && e.width == width && e.text == text)
            return e.fitted;
    ++fitsMeasured_;
    measure_.clear();
    TextStyle style;
    style.size = fontSize;
    const float needed = f->layout(text, style, measure_).x;
    Fitted& e = fitted_[nextFitted_];
    // The cache is a ring: once full, the entry written longest ago is overwritten.
    nextFitted_ = (nextFitted_ + 1) % fitted_.size();
    e.text.assign(text); // its room kept from the entry before
    e.font = f;
    e.size = fontSize;
    e.width = width;
    e.fitted = needed > width && needed > 0 ? fontSize * width / needed : fontSize;
    return e.fitted;
}

bool Gui::button(const Rect& rect, std::string_view text) {
    Rect r;
    if (!place(rect, r)) return false;
    face(r, text, false);
    return pressedIn(r);
}

bool Gui::toggle(const Rect& rect, bool value, std::string_view text) {
    Rect r;
    if (!place(rect, r)) return value;
    const bool pressed = pressedIn(r);
    // Flipped before drawing, so the box shows the new state in the same frame.
    if (pressed) value = !value;
    // A box with a mark, then the text to its right.
    const float box = std::min(r.height, 28.0f);
    const Rect b{r.x, r.y + (r.height - box) * 0.5f, box, box};
    drawRect(b, kEdge);
    drawRect(Rect{b.x + 2, b.y + 2, b.width - 4, b.height - 4}, value ? kFaceOn : kFace);
    if (value) drawRect(Rect{b.x + 7, b.y + 7, b.width - 14, b.height - 14}, kText);
    label(Rect{r.x + box + 10, r.y, r.width - box - 10, r.height}, text, controlFontSize, kText,
          TextAnchor::MiddleLeft);
    return value;
}

int Gui::toolbar(const Rect& rect, int selected, std::span<const std::string_view> items) {
    if (items.empty()) return selected;
    const float w = rect.width / static_cast<float>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        Rect r;
        if (!place(Rect{rect.x + w * static_cast<float>(i), rect.y, w, rect.height}, r)) continue;
        const bool pressed = pressedIn(r);
        if (pressed) selected = static_cast<int>(i);
        face(r, items[i], static_cast<int>(i) == selected);
    }
    return selected;
}

int Gui::selectionGrid(const Rect& rect, int selected, std::span<const std::string_view> items,
                       int columns, float rowHeight) {
    if (items.empty() || columns < 1) return selected;
    const float w = rect.width / static_cast<float>(columns);
    const bool inScroll = !scrollViews_.empty();
    // Kept apart from selected so that the highlight stays on one item throughout this pass; the
    // new choice lights up once the caller passes it back in.
    int chosen = selected;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const float col = static_cast<float>(static_cast<int>(i) % columns);
        const float row = static_cast<float>(static_cast<int>(i) / columns);
        // Rows run down from the top: content coordinates already do, screen ones do not.
        const float y =
            inScroll ? rect.y + row * rowHeight : rect.y + rect.height - (row + 1) * rowHeight;
        Rect r;
        if (!place(Rect{rect.x + col * w, y, w, rowHeight}, r)) continue;
        if (pressedIn(r)) chosen = static_cast<int>(i);
        face(r, items[i], static_cast<int>(i) == selected);
    }
    return chosen;
}

Vec2 Gui::beginScrollView(const Rect& view, Vec2 scroll, Vec2 contentSize) {
    const Pointer& p = pointer();
    // The press frame is left out since its mouse delta covers the move to the press point.
    // Testing pressedAt keeps a drag going after the pointer leaves the view.
    if (p.held && !p.down && view.contains(p.pressedAt)) {
        // Dragging the content up shows what lies below.
        scroll.x -= p.delta.x;
        scroll.y += p.delta.y;
    }
    // Content 1000 wide in a view of 400 scrolls from 0 to 600; content smaller than the view
    // stays at 0.
    scroll.x = std::clamp(scroll.x, 0.0f, std::max(0.0f, contentSize.x - view.width));
    scroll.y = std::clamp(scroll.y, 0.0f, std::max(0.0f, contentSize.y - view.height));
    drawRect(view, Color(0.05f, 0.06f, 0.09f, 0.85f));
    // Controls are placed inside this view until the matching endScrollView.
    scrollViews_.push_back(ScrollView{view, scroll});
    return scroll;
}

void Gui::endScrollView() {
    if (!scrollViews_.empty()) scrollViews_.pop_back();
}

void Gui::guiStep() {
    // Still set from the previous step means add never ran, so the old list must go or it would be
    // drawn again.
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
