#pragma once
// One way of reading a rectangle of the screen into a picture, for the tables that check a read
// copied out later against readScreen: the rectangle, and where in the picture it lands.
#include "engine/base/Math.h"

struct ScreenReadCase {
    const char* what;
    engine::RectInt region;
    int destX, destY;
};
