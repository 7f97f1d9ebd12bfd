/*
 * Pure arithmetic that sizes the window for the desktop, places the game's picture in the drawable
 * and turns window points into that picture's pixels. gameView picks the shape and leaves the bars
 * to letterbox. The rectangle it returns is the offset ViewMapping::fromWindow subtracts, so
 * drawing and input must share it.
 */
#include "engine/backend/sdl/ViewLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

Size fitWindow(Size requested, Size usable, int reserveHeight) {
    if (requested.width <= 0 || requested.height <= 0) return requested;
    const int room = usable.height - reserveHeight;
    if (usable.width <= 0 || room <= 0) return requested;
    // The 1.0 stops a small window from growing. 768×1024 on a 1280×800 desktop with 40 reserved
    // has 760 of room: scale 760/1024, giving 570×760.
    const double scale = std::min({1.0, static_cast<double>(usable.width) / requested.width,
                                   static_cast<double>(room) / requested.height});
    return {std::max(1, static_cast<int>(std::floor(requested.width * scale))),
            std::max(1, static_cast<int>(std::floor(requested.height * scale)))};
}

RectInt letterbox(Size drawable, float aspect) {
    const int w = std::max(1, drawable.width), h = std::max(1, drawable.height);
    if (aspect <= 0) return {0, 0, w, h};
    // 1920×1080 at aspect 0.75: 1920 > 810, so the view is 810 wide from x = 555.
    if (static_cast<float>(w) > static_cast<float>(h) * aspect) {
        // Wider than the game: bars left and right.
        const int vw = std::clamp(static_cast<int>(std::lround(h * aspect)), 1, w);
        return {(w - vw) / 2, 0, vw, h};
    }
    const int vh = std::clamp(static_cast<int>(std::lround(w / aspect)), 1, h);
    return {0, (h - vh) / 2, w, vh};
}

RectInt gameView(Size drawable, AspectRange range) {
    const int w = std::max(1, drawable.width), h = std::max(1, drawable.height);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (range.widest > 0 && aspect > range.widest) return letterbox(drawable, range.widest);
    if (range.narrowest > 0 && aspect < range.narrowest)
        return letterbox(drawable, range.narrowest);
    return {0, 0, w, h};
}

Vec2 ViewMapping::fromWindow(float x, float y) const {
    const float sx =
        static_cast<float>(drawable.width) / static_cast<float>(std::max(1, window.width));
    const float sy =
        static_cast<float>(drawable.height) / static_cast<float>(std::max(1, window.height));
    // Window y grows downwards, view y upwards, hence the flip. A point on a bar comes out
    // negative or past the view's size, unclamped.
    const float px = x * sx, py = static_cast<float>(drawable.height) - y * sy;
    return {px - static_cast<float>(view.x), py - static_cast<float>(view.y)};
}

} // namespace engine::sdl
