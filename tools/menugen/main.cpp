// Makes the sprites that every menu screen and popup shares:
//   gyrolla_menugen RESOURCES_DIR   writes resources/Textures/Menus/*.png
// Everything but the title is white or light grey on transparent, so that a sprite's colour tints
// it. Each picture is a function from a pixel's centre to its colour, built from signed-distance
// shapes (negative inside) whose edges fade over a pixel and a half. Alpha is straight, and the
// colour of a transparent pixel is the colour of the edge next to it, so filtering never darkens
// an edge.
//
// [SECTION] Shapes
// [SECTION] Drawing
// [SECTION] Buttons and panels
// [SECTION] Icons
// [SECTION] Effects
// [SECTION] Title
// [SECTION] Output
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/templates/Assets.h"

#include <stb_truetype.h>

using namespace engine;

namespace {

// [SECTION] Shapes
// Coordinates are pixels, x to the right and y down, as the pictures are drawn and seen.

float circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

float roundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(p - c) - half + r;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A capsule: the segment a-b, thickened by r on every side.
float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = glm::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// A strip of capsules through the points, with round joins.
float polyline(Vec2 p, std::initializer_list<Vec2> points, float r) {
    float d = 1e9f;
    for (auto a = points.begin(), b = a + 1; b != points.end(); ++a, ++b)
        d = std::min(d, segment(p, *a, *b, r));
    return d;
}

// Any simple polygon; subtract a radius from the answer to round its corners.
float polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]), sign = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * glm::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Crossing an edge that runs up past the point, or down past it, flips inside and out.
        const bool above = p.y >= v[i].y;
        const bool below = p.y < v[j].y;
        const bool leftOf = (e.x * w.y) > (e.y * w.x);
        if ((above && below && leftOf) || (!above && !below && !leftOf)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

float ring(Vec2 p, Vec2 c, float r, float thickness) {
    return std::abs(glm::length(p - c) - r) - thickness / 2;
}

// The point of a circle at an angle in degrees, counter-clockwise from the right as seen.
Vec2 onCircle(Vec2 c, float r, float degrees) {
    const float a = degrees * kDegToRad;
    return c + r * Vec2(std::cos(a), -std::sin(a));
}

// A stroke along a circle from one angle counter-clockwise to another, with round caps.
float arc(Vec2 p, Vec2 c, float r, float from, float to, float thickness) {
    const Vec2 q = p - c;
    float a = std::atan2(-q.y, q.x) * kRadToDeg;
    while (a < from) a += 360;
    while (a >= from + 360) a -= 360;
    if (a <= to) return std::abs(glm::length(q) - r) - thickness / 2;
    return std::min(glm::length(p - onCircle(c, r, from)), glm::length(p - onCircle(c, r, to))) -
           thickness / 2;
}

// Union with a fillet of about k pixels where the shapes meet.
float smoothUnion(float a, float b, float k) {
    const float h = glm::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return glm::mix(b, a, h) - k * h * (1 - h);
}

float smoothIntersect(float a, float b, float k) {
    return -smoothUnion(-a, -b, k);
}

float subtract(float from, float cut) {
    return std::max(from, -cut);
}

// [SECTION] Drawing

constexpr float kSoft = 1.5f; // width of an edge's fade, in pixels

// How much of a pixel a shape covers, from its distance.
float cover(float d, float soft = kSoft) {
    return 1 - glm::smoothstep(-soft / 2, soft / 2, d);
}

const Vec3 kWhite(1.0f);

Vec3 hex(unsigned rgb) {
    return Vec3((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff) / 255.0f;
}

// Lays colour with alpha a over a picture so far (straight alpha). Where nothing is laid, the
// colour underneath stays, so that the edge of the lowest layer lends its colour to the clear
// pixels around it.
Color over(Color under, Vec3 rgb, float a) {
    if (a <= 0) return under;
    const float outA = a + under.a * (1 - a);
    return Color((rgb * a + Vec3(under) * under.a * (1 - a)) / outA, outA);
}

using PixelFn = std::function<Color(Vec2)>;

// Renders a picture from its pixel function, averaging samples × samples points a pixel.
Texture draw(int width, int height, const PixelFn& fn, int samples = 1) {
    Texture t(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Vec4 sum(0.0f); // premultiplied, so that transparent samples weigh nothing
            Vec3 plain(0.0f);
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i) {
                    const Color c = fn(Vec2(x + (i + 0.5f) / samples, y + (j + 0.5f) / samples));
                    sum += Vec4(Vec3(c) * c.a, c.a);
                    plain += Vec3(c);
                }
            const float n = static_cast<float>(samples * samples);
            const Color c = sum.a > 0 ? Color(Vec3(sum) / sum.a, sum.a / n) : Color(plain / n, 0);
            t.setPixel(x, height - 1 - y, glm::clamp(c, 0.0f, 1.0f)); // texture rows run bottom-up
        }
    return t;
}

// A white shape, for the icons.
PixelFn white(std::function<float(Vec2)> shape) {
    return [shape](Vec2 p) { return Color(kWhite, cover(shape(p))); };
}

// [SECTION] Buttons and panels

constexpr float kLip = 10; // the darker rim along a button's bottom

// A chunky press button: a face shaded gently from top to bottom, sitting on a darker lip, and a
// soft glossy band across the face's upper third. `top` and `bottom` are the shape's extent.
PixelFn button(std::function<float(Vec2)> shape, float top, float bottom) {
    return [=](Vec2 p) {
        const float t = glm::clamp((p.y - top) / (bottom - kLip - top), 0.0f, 1.0f);
        const float face = glm::mix(0.96f, 0.86f, t);
        const float bandTop = top + 10, bandBottom = top + (bottom - top) / 3;
        const float slab = std::abs(p.y - (bandTop + bandBottom) / 2) - (bandBottom - bandTop) / 2;
        const float band = smoothIntersect(shape(p) + 14, slab, 12);
        const float lit = glm::mix(face, 1.0f, cover(band, 3));
        const float lip = glm::mix(0.72f, 0.76f, glm::clamp((bottom - p.y) / kLip, 0.0f, 1.0f));
        const float shade = glm::mix(lip, lit, cover(shape(p + Vec2(0, kLip))));
        return Color(Vec3(shade), cover(shape(p)));
    };
}

// A soft shadow to lay under a button: the button's outline pulled in so that its 14-pixel fade
// ends inside the picture.
PixelFn shadow(std::function<float(Vec2)> shape) {
    return [shape](Vec2 p) { return Color(0, 0, 0, 0.35f * cover(shape(p), 14)); };
}

// A popup card: white, shaded very slightly downwards, with a darker border just inside.
PixelFn panel(int width, int height) {
    const Vec2 centre(width / 2.0f, height / 2.0f), half = centre - 2.0f;
    return [=](Vec2 p) {
        const float d = roundBox(p, centre, half, 56);
        const float body = glm::mix(1.0f, 0.95f, p.y / height);
        const float shade = glm::mix(body * 0.88f, body, cover(d + 6));
        return Color(Vec3(shade), cover(d));
    };
}

// [SECTION] Icons
// Each fits a 256-pixel square with about 28 pixels free on every side, in strokes of 28 to 34.

float play(Vec2 p) {
    return polygon(p, {{88, 50}, {204, 128}, {88, 206}}) - 22;
}

float pauseBars(Vec2 p) {
    return std::min(roundBox(p, {82, 128}, {26, 86}, 14), roundBox(p, {174, 128}, {26, 86}, 14));
}

float speaker(Vec2 p, float dx) {
    const Vec2 o(dx, 0);
    return polygon(p - o, {{36, 98}, {70, 98}, {116, 56}, {116, 200}, {70, 158}, {36, 158}}) - 8;
}

float soundOn(Vec2 p) {
    const Vec2 c(123, 128);
    return std::min({speaker(p, 7), arc(p, c, 42, -48, 48, 24), arc(p, c, 86, -48, 48, 24)});
}

float soundOff(Vec2 p) {
    const Vec2 c(180, 128);
    return std::min({speaker(p, 0), segment(p, c - 30.0f, c + 30.0f, 14),
                     segment(p, c + Vec2(30, -30), c + Vec2(-30, 30), 14)});
}

float gear(Vec2 p) {
    const Vec2 c(128, 128);
    const Vec2 q = p - c;
    // Turn the point into the sector of the nearest tooth, so that one tooth draws all eight.
    const float sector = 2 * kPi / 8;
    const float a = std::round(std::atan2(q.y, q.x) / sector) * sector;
    const Vec2 r(q.x * std::cos(a) + q.y * std::sin(a), -q.x * std::sin(a) + q.y * std::cos(a));
    const float tooth = polygon(r, {{60, -21}, {95, -14}, {95, 14}, {60, 21}}) - 6;
    return subtract(smoothUnion(circle(q, {0, 0}, 72), tooth, 6), circle(q, {0, 0}, 30));
}

float cart(Vec2 p) {
    const float handle = polyline(p, {{42, 56}, {66, 56}, {92, 162}, {188, 162}}, 13);
    const float basket = polygon(p, {{72, 82}, {222, 82}, {202, 146}, {88, 146}}) - 8;
    const float wheels = std::min(circle(p, {106, 200}, 17), circle(p, {184, 200}, 17));
    return std::min({handle, basket, wheels});
}

float back(Vec2 p) {
    const Vec2 tip(52, 128);
    return std::min(polyline(p, {{118, 62}, tip, {118, 194}}, 16), segment(p, tip, {204, 128}, 16));
}

float replay(Vec2 p) {
    const Vec2 c(128, 138);
    const float r = 74;
    const Vec2 top = onCircle(c, r, 90);
    const float head = polygon(p, {top + Vec2(34, 0), top + Vec2(-6, 34), top + Vec2(-6, -34)}) - 5;
    return std::min(arc(p, c, r, 96, 390, 30), head);
}

float check(Vec2 p) {
    return polyline(p, {{56, 130}, {106, 180}, {204, 76}}, 17);
}

float cross(Vec2 p) {
    return std::min(segment(p, {66, 66}, {190, 190}, 17), segment(p, {190, 66}, {66, 190}, 17));
}

// A cup on a stem and a base, with a handle on each side.
float trophy(Vec2 p) {
    const float cup = smoothUnion(roundBox(p, {128, 70}, {58, 18}, 6), circle(p, {128, 86}, 58), 4);
    const float bowl = std::max(cup, p.y - 140);
    const float handles =
        std::min(arc(p, {70, 92}, 30, 90, 270, 16), arc(p, {186, 92}, 30, -90, 90, 16));
    const float stem = roundBox(p, {128, 160}, {14, 26}, 4);
    const float base = roundBox(p, {128, 200}, {54, 16}, 8);
    return std::min(
        {std::max(bowl, p.y - 140), std::max(handles, -circle(p, {128, 86}, 50)), stem, base});
}

// Three dots joined by two strokes: "send this to others".
float share(Vec2 p) {
    const Vec2 a(76, 128), b(180, 66), c(180, 190);
    const float dots = std::min({circle(p, a, 32), circle(p, b, 32), circle(p, c, 32)});
    return std::min(dots, std::min(segment(p, a, b, 11), segment(p, a, c, 11)));
}

// A five-pointed star with rounded points.
float star(Vec2 p) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) v.push_back(onCircle({128, 136}, i % 2 ? 44 : 104, 90 + 36 * i));
    return polygon(p, v) - 8;
}

// A box with a lid, a ribbon down the middle and a bow on top.
float giftBox(Vec2 p) {
    const float box = roundBox(p, {128, 168}, {76, 52}, 8);
    const float lid = roundBox(p, {128, 100}, {92, 20}, 8);
    const float ribbon = std::abs(p.x - 128) - 11;
    const float body = subtract(std::min(box, lid), std::max(ribbon, p.y - 76));
    const float bow = std::min(ring(p, {100, 62}, 20, 14), ring(p, {156, 62}, 20, 14));
    return std::min({subtract(body, std::max(std::abs(p.y - 124) - 6, std::abs(p.x - 128) - 92)),
                     bow, roundBox(p, {128, 168}, {11, 52}, 2),
                     roundBox(p, {128, 100}, {11, 20}, 2)});
}

// A screen with a play mark: the rewarded video.
float video(Vec2 p) {
    const float frame =
        subtract(roundBox(p, {128, 128}, {100, 72}, 22), roundBox(p, {128, 128}, {82, 54}, 10));
    const float mark = polygon(p, {{108, 96}, {162, 128}, {108, 160}}) - 6;
    return std::min(frame, mark);
}

// A die showing five: a ball picked by chance.
float dice(Vec2 p) {
    const Vec2 c(128, 128);
    const float body = roundBox(p, c, {94, 94}, 30);
    const float pips = std::min({circle(p, c, 17), circle(p, c + Vec2(-46, -46), 17),
                                 circle(p, c + Vec2(46, -46), 17), circle(p, c + Vec2(-46, 46), 17),
                                 circle(p, c + Vec2(46, 46), 17)});
    return subtract(body, pips);
}

// A padlock: a locked ball.
float padlock(Vec2 p) {
    const float shackle = std::max(ring(p, {128, 100}, 50, 15), p.y - 112);
    const float body = roundBox(p, {128, 164}, {82, 60}, 20);
    const float keyhole = std::min(circle(p, {128, 152}, 16), roundBox(p, {128, 176}, {7, 22}, 5));
    return std::min(shackle, subtract(body, keyhole));
}

// A little screen struck through: no more ads.
float noAds(Vec2 p) {
    const Vec2 c(128, 128);
    const float slash = segment(p, {62, 62}, {194, 194}, 13);
    const float screen =
        subtract(roundBox(p, c, {52, 36}, 8), segment(p, {62, 62}, {194, 194}, 28));
    return std::min({ring(p, c, 93, 13), slash, screen});
}

// A heart: the badge of the ball that a visit to our page unlocks.
float heart(Vec2 p) {
    const float lobes = std::min(circle(p, {94, 102}, 50), circle(p, {162, 102}, 50));
    return smoothUnion(lobes, polygon(p, {{50, 124}, {206, 124}, {128, 214}}) - 6, 10);
}

// A pointing hand seen from the front, index finger up: white parts with a grey outline, laid
// one over another so that the fingers stay apart.
Color hand(Vec2 p) {
    const Vec3 grey(0.5f);
    const float line = 7;
    const float parts[] = {
        roundBox(p, {139, 178}, {80, 48}, 34), // palm
        roundBox(p, {204, 154}, {16, 24}, 16), // little finger, curled
        roundBox(p, {169, 146}, {20, 28}, 19), // ring finger, curled
        roundBox(p, {129, 140}, {21, 30}, 20), // middle finger, curled
        segment(p, {84, 54}, {84, 150}, 25),   // index finger
        segment(p, {72, 194}, {128, 171}, 22), // thumb, across the curled fingers
    };
    Color c(grey, 0);
    for (float d : parts) c = over(c, glm::mix(grey, kWhite, cover(d + line)), cover(d));
    return c;
}

// A cut gem: a crown of five facets over a pavilion of three, each a light grey of its own, so
// that a tint keeps the cut visible.
Color gem(Vec2 p) {
    p += Vec2(0, 5);
    const Vec2 t0(74, 52), t1(128, 52), t2(182, 52);
    const Vec2 g0(30, 100), g1(90, 100), g2(166, 100), g3(226, 100), tip(128, 214);
    struct Facet {
        std::vector<Vec2> corners;
        float shade;
    };
    static const Facet facets[] = {
        {{t0, g0, g1}, 0.90f},  {{t0, g1, t1}, 1.00f},  {{t1, g1, g2}, 0.84f},
        {{t1, g2, t2}, 0.95f},  {{t2, g2, g3}, 0.76f},  {{g0, g1, tip}, 0.80f},
        {{g1, g2, tip}, 0.90f}, {{g2, g3, tip}, 0.64f},
    };
    // Each facet weighs by how far inside it the pixel is, so that shared edges blend evenly and
    // the rounded rim takes the nearest facet's grey.
    float shade = 0, weight = 0;
    for (const Facet& f : facets) {
        const float w = 1 / (1 + std::exp(2.5f * polygon(p, f.corners)));
        shade += f.shade * w;
        weight += w;
    }
    const float d = polygon(p, {t0, t2, g3, tip, g0}) - 4;
    return Color(Vec3(shade / weight), cover(d));
}

// [SECTION] Effects

Color touchRing(Vec2 p) {
    return Color(kWhite, cover(ring(p, {128, 128}, 113, 14), 2.5f));
}

Color glow(Vec2 p) {
    const float t = std::min(glm::length(p - Vec2(128, 128)) / 128, 1.0f);
    const float floor = std::exp(-4.0f);
    return Color(kWhite, (std::exp(-4 * t * t) - floor) / (1 - floor));
}

// [SECTION] Title

// A signed distance field sampled on a fine grid, in picture pixels.
struct Field {
    int width = 0, height = 0, scale = 1; // grid cells a picture pixel
    std::vector<float> d;

    float at(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x * scale), 0, width - 1);
        const int y = std::clamp(static_cast<int>(p.y * scale), 0, height - 1);
        return d[static_cast<std::size_t>(y) * width + x];
    }
};

// Squared distance along one row or column to the nearest zero of f (the lower envelope of
// parabolas, exact in one pass).
void distance1d(std::vector<double>& f, std::size_t start, std::size_t stride, int n) {
    std::vector<double> in(n), z(n + 1);
    std::vector<int> v(n);
    for (int q = 0; q < n; ++q) in[q] = f[start + q * stride];
    int k = 0;
    v[0] = 0;
    z[0] = -1e30;
    z[1] = 1e30;
    const auto meet = [&](int q, int r) {
        return ((in[q] + double(q) * q) - (in[r] + double(r) * r)) / (2.0 * q - 2.0 * r);
    };
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        while (s <= z[k]) s = meet(q, v[--k]);
        v[++k] = q;
        z[k] = s;
        z[k + 1] = 1e30;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        f[start + q * stride] = (q - v[k]) * double(q - v[k]) + in[v[k]];
    }
}

// Euclidean distance from every cell to the nearest cell where `site` is true.
std::vector<double> distanceTo(const std::vector<bool>& site, int width, int height) {
    std::vector<double> f(site.size());
    for (std::size_t i = 0; i < site.size(); ++i) f[i] = site[i] ? 0 : 1e20;
    for (int x = 0; x < width; ++x) distance1d(f, x, width, height);
    for (int y = 0; y < height; ++y) distance1d(f, static_cast<std::size_t>(y) * width, 1, width);
    for (double& v : f) v = std::sqrt(v);
    return f;
}

// Where the letters of a line of ASCII text cover at least half a cell of a grid (y down),
// rasterised from the font's own outlines: the glyphs that text on screen uses are baked far too
// small for a title this big. The ink's box is `inkWidth` cells wide and centred on `centre`;
// `inkSize` answers its size.
bool textMask(Assets& assets, std::string_view font, std::string_view text, float inkWidth,
              Vec2 centre, int width, int height, std::vector<bool>& inside, Vec2& inkSize) {
    std::vector<std::uint8_t> data;
    const std::filesystem::path file = assets.file(font, ".ttf");
    stbtt_fontinfo info;
    if (!assets.read(file, data) ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        logError("menugen: cannot read font \"" + file.string() + "\"");
        return false;
    }
    // The pen position of every letter and the ink's box, in font units (y up).
    std::vector<float> pen;
    float x = 0, left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advance, bearing, x0, y0, x1, y1;
        stbtt_GetCodepointHMetrics(&info, text[i], &advance, &bearing);
        stbtt_GetCodepointBox(&info, text[i], &x0, &y0, &x1, &y1);
        pen.push_back(x);
        left = std::min(left, x + x0);
        right = std::max(right, x + x1);
        bottom = std::min(bottom, float(y0));
        top = std::max(top, float(y1));
        x += advance +
             (i + 1 < text.size() ? stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) : 0);
    }
    const float k = inkWidth / (right - left); // cells a font unit
    inkSize = Vec2(right - left, top - bottom) * k;
    const Vec2 topLeft = centre - inkSize / 2.0f;
    const float baseline = topLeft.y + top * k;
    inside.assign(static_cast<std::size_t>(width) * height, false);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const float penX = topLeft.x + (pen[i] - left) * k;
        const float shiftX = penX - std::floor(penX), shiftY = baseline - std::floor(baseline);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, text[i], k, k, shiftX, shiftY, &x0, &y0, &x1,
                                            &y1);
        const int w = x1 - x0, h = y1 - y0;
        std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h);
        stbtt_MakeCodepointBitmapSubpixel(&info, coverage.data(), w, h, w, k, k, shiftX, shiftY,
                                          text[i]);
        const int ox = static_cast<int>(std::floor(penX)) + x0;
        const int oy = static_cast<int>(std::floor(baseline)) + y0;
        for (int j = 0; j < h; ++j)
            for (int c = 0; c < w; ++c) {
                const int gx = ox + c, gy = oy + j;
                if (gx < 0 || gy < 0 || gx >= width || gy >= height) continue;
                if (coverage[static_cast<std::size_t>(j) * w + c] >= 128)
                    inside[static_cast<std::size_t>(gy) * width + gx] = true;
            }
    }
    return true;
}

// The game's name in its bold font, warm yellow to orange, in a thick navy outline over a soft
// shadow. The letters are laid on a grid four times finer than the picture, and the outline and
// the shadow come from the exact distance to their edges there.
bool title(Assets& assets, Texture& out) {
    const int width = 1024, height = 300, scale = 4;
    const float outline = 12;
    // The name and its outline span 85% of the width, a little above the middle to leave the
    // shadow room.
    Field field{width * scale, height * scale, scale, {}};
    std::vector<bool> inside;
    Vec2 ink;
    if (!textMask(assets, "Fonts/DejaVuSans-Bold", "GYROLLA", (0.85f * width - 2 * outline) * scale,
                  Vec2(width / 2.0f, height / 2.0f - 4) * float(scale), field.width, field.height,
                  inside, ink))
        return false;
    const float inkTop = height / 2.0f - 4 - ink.y / scale / 2, inkBottom = inkTop + ink.y / scale;

    const std::vector<double> toInside = distanceTo(inside, field.width, field.height);
    std::vector<bool> outside(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) outside[i] = !inside[i];
    const std::vector<double> toOutside = distanceTo(outside, field.width, field.height);
    field.d.resize(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i)
        field.d[i] = static_cast<float>(inside[i] ? 0.5 - toOutside[i] : toInside[i] - 0.5) / scale;

    const Vec3 navy = hex(0x1B2A4A), yellow = hex(0xFFE45C), orange = hex(0xFF8A1F);
    const Vec3 cream = hex(0xFFF8D6), ember = hex(0xE0570E);
    const Vec2 shadowOffset(5, 9);
    out = draw(
        width, height,
        [&](Vec2 p) {
            const float d = field.at(p);
            const float t = glm::clamp((p.y - inkTop) / (inkBottom - inkTop), 0.0f, 1.0f);
            Vec3 fill = glm::mix(yellow, orange, glm::smoothstep(0.15f, 0.95f, t));
            // A bevel just inside the letters' edges: lit where an edge faces up, deeper where
            // it faces down.
            const Vec2 slope(field.at(p + Vec2(1, 0)) - field.at(p - Vec2(1, 0)),
                             field.at(p + Vec2(0, 1)) - field.at(p - Vec2(0, 1)));
            const float facing = glm::length(slope) > 0 ? slope.y / glm::length(slope) : 0;
            const float rim = 1 - cover(d + 6, 3);
            fill = glm::mix(fill, cream, 0.7f * rim * std::max(-facing, 0.0f));
            fill = glm::mix(fill, ember, 0.35f * rim * std::max(facing, 0.0f));
            Color c(navy * 0.5f, 0.5f * cover(field.at(p - shadowOffset) - outline, 12));
            c = over(c, navy, cover(d - outline, 1));
            return over(c, fill, cover(d, 1));
        },
        scale);
    return true;
}

// [SECTION] Output

bool save(const Texture& t, const std::string& path) {
    std::string error;
    if (!Platform::writeFile(path, t.encodePng(), error)) {
        logError("menugen: " + error);
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", path.c_str(), t.width(), t.height());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gyrolla_menugen RESOURCES_DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string dir = root + "/Textures/Menus/";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        logError("menugen: cannot make \"" + dir + "\": " + ec.message());
        return 1;
    }

    const auto pill = [](Vec2 p) { return roundBox(p, {256, 80}, {254, 78}, 78); };
    const auto disc = [](Vec2 p) { return circle(p, {128, 128}, 126); };
    struct Picture {
        const char* name;
        int width, height;
        PixelFn fn;
    };
    const Picture pictures[] = {
        {"ButtonPill", 512, 160, button(pill, 2, 158)},
        {"ButtonRound", 256, 256, button(disc, 2, 254)},
        {"ButtonShadow", 512, 160, shadow([](Vec2 p) {
             return roundBox(p, {256, 80}, {248, 72}, 72);
         })},
        {"ButtonRoundShadow", 256, 256, shadow([](Vec2 p) {
             return circle(p, {128, 128}, 120);
         })},
        {"Panel", 640, 480, panel(640, 480)},
        {"PanelTall", 640, 820, panel(640, 820)},
        {"Square", 16, 16, [](Vec2) { return Color(1.0f); }},
        {"IconPlay", 256, 256, white(play)},
        {"IconPause", 256, 256, white(pauseBars)},
        {"IconSoundOn", 256, 256, white(soundOn)},
        {"IconSoundOff", 256, 256, white(soundOff)},
        {"IconGear", 256, 256, white(gear)},
        {"IconShop", 256, 256, white(cart)},
        {"IconBack", 256, 256, white(back)},
        {"IconReplay", 256, 256, white(replay)},
        {"IconHand", 256, 256, hand},
        {"IconCheck", 256, 256, white(check)},
        {"IconClose", 256, 256, white(cross)},
        {"IconGem", 256, 256, gem},
        {"IconTrophy", 256, 256, white(trophy)},
        {"IconShare", 256, 256, white(share)},
        {"IconStar", 256, 256, white(star)},
        {"IconGift", 256, 256, white(giftBox)},
        {"IconVideo", 256, 256, white(video)},
        {"IconDice", 256, 256, white(dice)},
        {"IconLock", 256, 256, white(padlock)},
        {"IconNoAds", 256, 256, white(noAds)},
        {"IconHeart", 256, 256, white(heart)},
        {"Ring", 256, 256, touchRing},
        {"Glow", 256, 256, glow},
    };
    bool ok = true;
    for (const Picture& pic : pictures)
        ok = save(draw(pic.width, pic.height, pic.fn), dir + pic.name + ".png") && ok;

    Assets assets(root);
    Texture name;
    ok = title(assets, name) && save(name, dir + "Title.png") && ok;
    return ok ? 0 : 1;
}
