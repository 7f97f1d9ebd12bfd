#pragma once
// Where the game's picture sits on the machine's screen: the window size that fits the desktop,
// the letterboxed game view inside the drawable, and the map from window points to game pixels.
// No SDL here, so the arithmetic is testable without a window.
#include "engine/base/Math.h"

namespace engine::sdl {

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// The requested window size scaled down (never up) to fit the usable desktop, keeping its
// shape; `reserveHeight` is left free for the title bar.
Size fitWindow(Size requested, Size usable, int reserveHeight);

// The largest rectangle of the given aspect (width / height) centred in the drawable, in
// drawable pixels from the bottom left. The rest are black bars.
RectInt letterbox(Size drawable, float aspect);

// The shapes a game is made for, as width / height: from the narrowest (a tall phone) to the
// widest. Within them the game gets the whole drawable.
struct AspectRange {
    float narrowest = 9.0f / 19.5f;
    float widest = 3.0f / 4.0f;
};

// The whole drawable when its shape is within the range; otherwise the letterbox of the nearest
// end of the range.
RectInt gameView(Size drawable, AspectRange range);

// Window points (origin top left, SDL's mouse coordinates) to game-view pixels (origin bottom
// left of the letterboxed view, in drawable pixels).
struct ViewMapping {
    Size window{1, 1};   // in points
    Size drawable{1, 1}; // in pixels: larger than the window on high-DPI screens
    RectInt view;        // the letterboxed game view inside the drawable

    Vec2 fromWindow(float x, float y) const;
};

} // namespace engine::sdl
