// Makes the looks of the shop's 56 balls from one table, so that a picture and its material never
// drift apart:
//   gyrolla_ballgen RESOURCES_DIR   writes Textures/Balls/Ball_NNN.png, Materials/Players/
//                                   matPlayer_NNN.json and Textures/Balls/Shadow.png
// Each picture wraps the game's sphere (u around the vertical axis, v from the bottom pole to the
// top one), and every pattern is drawn on the sphere itself, so nothing pinches at the poles or
// breaks at the seam. The ball spins about its own z axis while it rolls, so every look has
// something that crosses that axis, even the plain ones (a thin seam): a ball that spins without
// showing it looks like it slides.
//
// [SECTION] Sphere patterns
// [SECTION] The balls
// [SECTION] Output
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/templates/Texture.h"

using engine::Color;
using engine::Vec3;

namespace {

constexpr int kWidth = 256; // twice the height: square pixels at the equator
constexpr int kHeight = 128;
// Each pixel averages kSamples * kSamples = 9 points, and every point is a call of the look. With
// 256 x 128 pixels that makes 294,912 calls per ball, so raising this or the picture size
// multiplies the cost of the slower looks.
constexpr int kSamples = 3; // per axis and pixel: clean edges without a blur pass
constexpr float kPi = 3.14159265358979f;

// [SECTION] Sphere patterns

Vec3 rgb(int r, int g, int b) {
    return Vec3(r, g, b) / 255.0f;
}

// The colours of the hit bursts, so that a ball and its burst agree.
const Vec3 kCyan = rgb(0, 204, 255);
const Vec3 kMint = rgb(93, 251, 157);
const Vec3 kOrange = rgb(255, 100, 0);
const Vec3 kViolet = rgb(117, 77, 255);
const Vec3 kCoral = rgb(252, 65, 88);
const Vec3 kPaleMint = rgb(147, 253, 190);
const Vec3 kPink = rgb(253, 102, 120);
const Vec3 kMoonGrey = rgb(230, 230, 230);
const Vec3 kWhite = rgb(246, 246, 242); // a touch off white, so the light still shapes it
const Vec3 kInk = rgb(22, 22, 30);

// t is not clamped: 0 gives a, 1 gives b, and a value past 1 runs on beyond b. Callers keep t in
// range themselves or leave the clamping to paint().
Vec3 mix(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

// Because floor rounds down, negative input also lands in 0..1: -0.25 gives 0.75. Melon depends on
// this, since its wobble can push the value below zero near longitude 0.
float fract(float v) {
    return v - std::floor(v);
}

// Longitude 0..2π about y and latitude 0 (top) .. π (bottom) of a point on the unit sphere.
float longitude(const Vec3& p) {
    // paint() builds its points with the same x = cos, z = sin convention, so dividing this by 2π
    // gives back the u of the picture. atan2 answers -π..π, hence the shift of the negative half.
    const float a = std::atan2(p.z, p.x);
    return a < 0 ? a + 2 * kPi : a;
}
float colatitude(const Vec3& p) {
    // Rounding can leave p.y a hair outside -1..1, where acos returns NaN; the clamp prevents
    // that.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, p.y)));
}

// A repeatable hash of a lattice point, 0..1.
float hash(int x, int y, int z) {
    // The casts to unsigned matter: negative lattice coordinates occur on half of the sphere, and
    // unsigned multiplication wraps in a defined way where signed overflow would not. Changing any
    // constant here redraws every look that uses noise or hash().
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(z) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Only the low 24 bits are kept, because a float holds integers of that size exactly. Both
    // ends are reachable: 0 gives 0 and 0xffffff gives exactly 1.
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Smooth value noise in space, 0..1.
float noise(const Vec3& p) {
    // floor, not a cast, picks the lattice cell, so that t stays in 0..1 for negative coordinates
    // too. A cast rounds towards zero and would mirror the pattern around the origin.
    const Vec3 f = glm::floor(p);
    const Vec3 t = p - f;
    // The smoothstep curve 3t² - 2t³ has zero slope at 0 and 1, so neighbouring cells join without
    // a visible crease. t = 0.25 becomes 0.15625.
    const Vec3 s = t * t * (3.0f - 2.0f * t);
    const int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
    auto lerp = [](float a, float b, float k) { return a + (b - a) * k; };
    // The eight corners of the cell are blended along x first, giving four values named by their y
    // and z offsets, then along y and last along z.
    const float x00 = lerp(hash(x, y, z), hash(x + 1, y, z), s.x);
    const float x10 = lerp(hash(x, y + 1, z), hash(x + 1, y + 1, z), s.x);
    const float x01 = lerp(hash(x, y, z + 1), hash(x + 1, y, z + 1), s.x);
    const float x11 = lerp(hash(x, y + 1, z + 1), hash(x + 1, y + 1, z + 1), s.x);
    return lerp(lerp(x00, x10, s.y), lerp(x01, x11, s.y), s.z);
}

// Three layers of noise, each finer and weaker than the last. The weights add up to 1, so the
// result stays in 0..1 and the thresholds in the looks can be read as fractions. The offsets 7 and
// 13 keep the layers from sharing a lattice point at the origin.
float fbm(const Vec3& p) {
    return 0.55f * noise(p) + 0.3f * noise(p * 2.1f + 7.0f) + 0.15f * noise(p * 4.3f + 13.0f);
}

// Points spread evenly over the sphere.
std::vector<Vec3> spread(int count, float twist = 0) {
    std::vector<Vec3> points;
    // The golden angle, about 2.4 radians or 137.5 degrees. Turning by it from one point to the
    // next keeps the points from lining up in columns.
    const float golden = kPi * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        // Equal steps in y cut the sphere into slices of equal area, one point in each. The half
        // step centres the point in its slice and keeps it off the poles: a count of 4 gives y =
        // 0.75, 0.25, -0.25, -0.75.
        const float y = 1 - 2 * (i + 0.5f) / count;
        const float r = std::sqrt(1 - y * y);
        // twist turns the whole set about the y axis without changing the spacing.
        const float a = golden * i + twist;
        points.push_back(Vec3(r * std::cos(a), y, r * std::sin(a)));
    }
    return points;
}

// Angle in radians from p to the nearest of the points, and which one that is.
float nearest(const Vec3& p, const std::vector<Vec3>& points, std::size_t* which = nullptr) {
    // The largest dot product belongs to the smallest angle, so the loop compares dot products and
    // needs acos just once. Both p and the points must have unit length. With an empty list the
    // answer is π and *which is left untouched, so callers set it beforehand.
    float best = -1;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (const float d = glm::dot(p, points[i]); d > best) {
            best = d;
            if (which) *which = i;
        }
    // For a p that lies on a point, rounding can lift the dot product above 1, and acos would then
    // return NaN.
    return std::acos(std::fmin(1.0f, best));
}

// The seam of a rubber ball: a great circle across the spin axis.
bool seam(const Vec3& p, float width = 0.035f) {
    // The circle x = 0 passes through both ends of the z axis, which is why it shows the spin.
    // width is the half width in units of the radius, so the default covers 0.035 on each side.
    return std::fabs(p.x) < width;
}

// All three inputs run 0..1. k is the pure hue and s fades it in from white. For h = 0 the three
// terms are 0, 4 and 2; after abs(x - 3) - 1 they are 2, 0 and 0, and the clamp leaves (1, 0, 0),
// red.
Vec3 hsv(float h, float s, float v) {
    const Vec3 k =
        glm::clamp(glm::abs(glm::mod(h * 6.0f + Vec3(0, 4, 2), 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f);
    return v * mix(Vec3(1.0f), k, s);
}

using Look = std::function<Vec3(const Vec3&)>;

// Like the other factories below, it captures its parameters by value, because the returned Look
// outlives this call. A capture by reference would dangle by the time paint() runs it.
Look solid(Vec3 base) {
    return [base](const Vec3& p) { return seam(p) ? base * 0.72f : base; };
}

// Coloured cap on top, white below, with a thin dark line between.
Look twoTone(Vec3 top, Vec3 bottom) {
    return [top, bottom](const Vec3& p) {
        // The line is tested before the halves, so it takes 0.03 from each of them.
        if (std::fabs(p.y) < 0.03f) return mix(top, kInk, 0.55f);
        return p.y > 0 ? top : bottom;
    };
}

// Bands across the vertical axis, so the roll tumbles them.
Look stripes(Vec3 a, Vec3 b, int bands) {
    return [a, b, bands](const Vec3& p) {
        // Bands have equal height in y, not equal angle. With 7 bands k runs 0..6 over the points
        // that paint() samples, so an odd count gives both poles colour a.
        const int k = static_cast<int>(std::floor((p.y + 1) * 0.5f * bands));
        return k % 2 == 0 ? a : b;
    };
}

Look dots(Vec3 base, Vec3 dot, int count, float radius) {
    // The points are worked out once here and copied into the look, rather than rebuilt for every
    // sample. radius is an angle in radians: 0.28 is about 16 degrees.
    const std::vector<Vec3> points = spread(count);
    return [base, dot, points, radius](const Vec3& p) {
        return nearest(p, points) < radius ? dot : base;
    };
}

Look checks(Vec3 a, Vec3 b, int around, int down) {
    return [a, b, around, down](const Vec3& p) {
        // around has to be even. With 8 columns, column 7 meets column 0 at the picture's edge and
        // their parities differ; with an odd count two squares of the same colour would touch
        // there.
        const int i = static_cast<int>(longitude(p) / (2 * kPi) * around);
        const int j = static_cast<int>(colatitude(p) / kPi * down);
        return (i + j) % 2 == 0 ? a : b;
    };
}

// Spiral arms from pole to pole.
Look swirl(Vec3 a, Vec3 b, Vec3 c, int arms, float twist) {
    return [a, b, c, arms, twist](const Vec3& p) {
        // arms is a whole number, so a full turn adds whole periods and the arms close at the
        // picture's edge. twist counts periods from pole to pole: 1.2 with 3 arms winds each arm
        // through 0.4 of a turn.
        const float t = fract(longitude(p) / (2 * kPi) * arms + colatitude(p) / kPi * twist);
        // One period is split into 42% a, 8% c, 42% b and 8% c, so the thin colour c lines both
        // sides of every arm.
        return t < 0.42f ? a : (t < 0.5f ? c : (t < 0.92f ? b : c));
    };
}

Look zigzag(Vec3 a, Vec3 b, int bands, int teeth) {
    return [a, b, bands, teeth](const Vec3& p) {
        // A triangle wave from -0.5 to 0.5, repeated teeth times around the ball. teeth is whole,
        // so the wave closes at the picture's edge.
        const float tooth = std::fabs(fract(longitude(p) / (2 * kPi) * teeth) - 0.5f) * 2 - 0.5f;
        const float y = (p.y + 1) * 0.5f * bands + tooth * 0.6f;
        // The teeth move a band's edge by up to 0.3 of its height either way, so y can drop to
        // -0.3. Adding 8 keeps the number positive, and being even it leaves the order of the
        // colours alone.
        return static_cast<int>(std::floor(y + 8)) % 2 == 0 ? a : b;
    };
}

// Polished metal: bright bands that travel round as the ball rolls, over a darker body.
Look metal(Vec3 body, Vec3 shine) {
    return [body, shine](const Vec3& p) {
        const float t = 0.5f + 0.5f * std::sin(p.y * 5.0f + p.x * 2.0f);
        // The power of 24 narrows the wave to thin lines. The fmax has to come first: an even
        // power turns negative values positive, which would put a second glint in every trough.
        const float glint = std::pow(std::fmax(0.0f, std::sin(p.y * 9.0f - p.x * 3.0f)), 24.0f);
        // The body swings between 62% and full strength, and a glint adds up to 90% of shine on
        // top. That sum can pass 1, hence the min on return.
        Vec3 c = mix(body * 0.62f, body, t) + shine * glint * 0.9f;
        if (seam(p, 0.02f)) c *= 0.8f;
        return glm::min(c, Vec3(1.0f));
    };
}

// Coloured light tubes on a dark body; the material's glow makes them shine.
Look neon(Vec3 light) {
    return [light](const Vec3& p) {
        // y is cut into five periods with a tube in the middle of each, at y = -0.8, -0.4, 0, 0.4
        // and 0.8. The value is the distance from the tube in periods, so 0.09 here is 0.036 of
        // the radius.
        const float ring = std::fabs(fract((p.y + 1) * 2.5f) - 0.5f);
        // One more tube runs along x = 0, through the ends of the spin axis, so that spinning
        // shows although the rings alone cross only y.
        const float cross = std::fabs(p.x);
        // From the inside out: a whitened core, a rim in the plain colour, then the body at 16%.
        // The core test must come first, since the rim's limits include it.
        if (ring < 0.09f || cross < 0.05f) return glm::min(light * 1.15f + 0.25f, Vec3(1.0f));
        if (ring < 0.16f || cross < 0.09f) return light;
        return light * 0.16f;
    };
}

// [SECTION] The balls

struct Ball {
    // The name goes only into the progress line that main() prints; the files are named by the
    // ball's place in the table.
    const char* name;
    Look look;
    float glow = 0; // "_Glow" of the material
};

// The order is part of the output: entry i becomes Ball_NNN.png and matPlayer_NNN.json. Inserting
// or moving an entry renumbers the ones after it, and main() refuses a table that does not hold
// exactly 56.
std::vector<Ball> balls() {
    std::vector<Ball> b;
    // 0-5: plain colours.
    b.push_back({"Sky", solid(kCyan)});
    b.push_back({"Mint", solid(kMint)});
    b.push_back({"Tangerine", solid(kOrange)});
    b.push_back({"Grape", solid(kViolet)});
    b.push_back({"Cherry", solid(kCoral)});
    b.push_back({"Night", [](const Vec3& p) {
                     return seam(p, 0.03f) ? rgb(120, 130, 150) : rgb(26, 28, 36);
                 }});
    // 6-10: two-tone.
    b.push_back({"Sky Cap", twoTone(kCyan, kWhite)});
    b.push_back({"Mint Cap", twoTone(kMint, kWhite)});
    b.push_back({"Tangerine Cap", twoTone(kOrange, kWhite)});
    b.push_back({"Grape Cap", twoTone(kViolet, kWhite)});
    b.push_back({"Cherry Cap", twoTone(kCoral, kWhite)});
    // 11-15: stripes.
    b.push_back({"Sky Stripes", stripes(kCyan, kWhite, 7)});
    b.push_back({"Mint Stripes", stripes(kMint, kWhite, 7)});
    b.push_back({"Tangerine Stripes", stripes(kOrange, kWhite, 7)});
    b.push_back({"Grape Stripes", stripes(kViolet, kWhite, 7)});
    b.push_back({"Cherry Stripes", stripes(kCoral, kWhite, 7)});
    // 16-20: white and dots.
    b.push_back({"Pearl", solid(kWhite)});
    b.push_back({"Mint Dots", dots(kPaleMint, kWhite, 22, 0.28f)});
    b.push_back({"Tangerine Dots", dots(kOrange, kWhite, 22, 0.28f)});
    b.push_back({"Grape Dots", dots(kViolet, kWhite, 22, 0.28f)});
    b.push_back({"Candy Dots", dots(kPink, kWhite, 40, 0.2f)});
    // 21-31: specials.
    b.push_back({"Gold", metal(rgb(255, 196, 48), rgb(255, 250, 220)), 0.15f});
    b.push_back({"Chrome", metal(rgb(200, 208, 222), Vec3(1.0f)), 0.15f});
    b.push_back({"Copper", metal(rgb(214, 110, 58), rgb(255, 214, 180)), 0.12f});
    b.push_back({"Checker", checks(kInk, kWhite, 8, 4)});
    b.push_back({"Beach", [](const Vec3& p) {
                     if (std::fabs(p.y) > 0.9f) return kWhite;
                     // Static, so the panels are built on the first call and not for each sample.
                     static const Vec3 kPanels[6] = {rgb(240, 52, 52),  kWhite,
                                                     rgb(40, 110, 240), kWhite,
                                                     rgb(255, 214, 40), kWhite};
                     // The % 6 keeps the index inside the array if longitude() rounds up to a full
                     // 2π, which would give 6.
                     return kPanels[static_cast<int>(longitude(p) / (2 * kPi) * 6) % 6];
                 }});
    b.push_back({"Hoops", [](const Vec3& p) {
                     // Two great circles, x = 0 and y = 0, plus a pair of smaller circles at z =
                     // 0.72 and z = -0.72, which the inner fabs folds into one test.
                     const bool line = std::fabs(p.x) < 0.035f || std::fabs(p.y) < 0.035f ||
                                       std::fabs(std::fabs(p.z) - 0.72f) < 0.03f;
                     if (line) return kInk;
                     const float pebble = noise(p * 40.0f);
                     return rgb(232, 112, 34) * (0.9f + 0.12f * pebble);
                 }});
    b.push_back({"Melon", [](const Vec3& p) {
                     // The wobble shifts a stripe's edge by up to 0.175 of a period. It is taken
                     // from the point in space, not from the longitude, so it agrees on both sides
                     // of the picture's edge.
                     const float wobble = 0.35f * (noise(p * 6.0f) - 0.5f);
                     const float t = fract(longitude(p) / (2 * kPi) * 9 + wobble);
                     return t < 0.45f ? rgb(120, 200, 70) : rgb(26, 110, 40);
                 }});
    b.push_back({"Rainbow",
                 [](const Vec3& p) {
                     // One full turn runs through the hue once, so the colours meet again at the
                     // edge. The colatitude adds 0.6 of a hue circle from top to bottom, which
                     // slants the bands.
                     return hsv(fract(longitude(p) / (2 * kPi) + colatitude(p) / kPi * 0.6f), 0.75f,
                                1.0f);
                 },
                 0.1f});
    b.push_back({"Lava",
                 [](const Vec3& p) {
                     const float n = fbm(p * 3.0f);
                     // The cracks follow the contour where the noise equals 0.5: a bright core up
                     // to 0.035 from it, a red margin up to 0.07, and rock with finer noise
                     // beyond.
                     const float crack = std::fabs(n - 0.5f);
                     if (crack < 0.035f) return rgb(255, 190, 60);
                     if (crack < 0.07f) return rgb(240, 80, 20);
                     return rgb(44, 20, 18) * (0.8f + 0.4f * noise(p * 12.0f));
                 },
                 0.55f});
    b.push_back({"Camo", [](const Vec3& p) {
                     // The offset of 3 reads another part of the noise field. The limits below
                     // must stay in rising order, as each test relies on the earlier ones having
                     // failed.
                     const float n = fbm(p * 2.6f + 3.0f);
                     if (n < 0.38f) return rgb(60, 72, 38);
                     if (n < 0.5f) return rgb(110, 124, 62);
                     if (n < 0.62f) return rgb(150, 128, 84);
                     return rgb(36, 40, 28);
                 }});
    b.push_back({"Zebra", [](const Vec3& p) {
                     // Stripes across x, with the noise shifting their phase by up to 3 radians,
                     // nearly half a period. That bends them and lets them run into uneven shapes.
                     const float w = std::sin(p.x * 14.0f + 3.0f * fbm(p * 2.0f));
                     return w > 0.1f ? kInk : kWhite;
                 }});
    // 32-36: neon.
    b.push_back({"Neon Sky", neon(kCyan), 0.8f});
    b.push_back({"Neon Cherry", neon(kCoral), 0.8f});
    b.push_back({"Neon Mint", neon(kMint), 0.8f});
    b.push_back({"Neon Tangerine", neon(kOrange), 0.8f});
    b.push_back({"Neon Grape", neon(kViolet), 0.8f});
    // 37-47: checks, swirls, zigzags and two skies.
    b.push_back({"Sky Checks", checks(kCyan, kWhite, 8, 4)});
    b.push_back({"Sky Swirl", swirl(kCyan, rgb(16, 80, 170), kWhite, 3, 1.2f)});
    b.push_back({"Mint Checks", checks(kMint, kWhite, 8, 4)});
    b.push_back({"Tangerine Checks", checks(kOrange, kWhite, 8, 4)});
    b.push_back({"Grape Swirl", swirl(kViolet, rgb(52, 24, 130), kWhite, 3, 1.2f)});
    b.push_back({"Moon", [](const Vec3& p) {
                     static const std::vector<Vec3> craters = spread(14, 0.7f);
                     std::size_t which = 0;
                     const float d = nearest(p, craters, &which);
                     // The index of the nearest crater feeds the hash, so every sample inside one
                     // crater agrees on its size, 0.14 to 0.30 radians.
                     const float size = 0.14f + 0.16f * hash(static_cast<int>(which), 1, 2);
                     Vec3 c = kMoonGrey * (0.86f + 0.16f * fbm(p * 5.0f));
                     if (d < size)
                         c *= 0.72f;
                     else if (d < size + 0.04f)
                         c = glm::min(c * 1.1f, Vec3(1.0f));
                     return c;
                 }});
    b.push_back({"Cherry Swirl", swirl(kCoral, rgb(150, 20, 50), kWhite, 4, 1.0f)});
    b.push_back({"Sky Zigzag", zigzag(kCyan, kWhite, 6, 8)});
    b.push_back({"Mint Zigzag", zigzag(kMint, kWhite, 6, 8)});
    b.push_back({"Tangerine Zigzag", zigzag(kOrange, kWhite, 6, 8)});
    b.push_back({"Galaxy",
                 [](const Vec3& p) {
                     static const std::vector<Vec3> stars = spread(90, 1.3f);
                     if (nearest(p, stars) < 0.045f) return Vec3(1.0f);
                     const float n = fbm(p * 2.4f);
                     // Noise up to 0.35 leaves the dark base; 0.6 gives a mix of 0.55. Above about
                     // 0.8 the factor passes 1 and overshoots kViolet, which paint() clamps after
                     // averaging.
                     return mix(rgb(20, 10, 52), kViolet, std::fmax(0.0f, n - 0.35f) * 2.2f);
                 },
                 0.4f});
    // 48-55: black, red and whites.
    b.push_back({"Eight", [](const Vec3& p) {
                     // A white disc facing +z with an ink "8" drawn as two rings.
                     const float d = std::acos(std::fmin(1.0f, p.z));
                     // Returning here also keeps the far side plain. The rings below look only at
                     // x and y, so without this test a second figure would appear around -z.
                     if (d > 0.42f) return rgb(14, 14, 18);
                     const Vec3 local(p.x, p.y, 0);
                     const float top = glm::length(local - Vec3(0, 0.1f, 0));
                     const float low = glm::length(local - Vec3(0, -0.115f, 0));
                     // The upper ring has radius 0.085 around y = 0.1, the lower one 0.105 around
                     // y = -0.115. Their strokes overlap near y = 0 and form the waist of the
                     // figure, so moving or resizing one ring means adjusting the other.
                     if (std::fabs(top - 0.085f) < 0.026f || std::fabs(low - 0.105f) < 0.028f)
                         return kInk;
                     return kWhite;
                 }});
    b.push_back({"Strawberry", [](const Vec3& p) {
                     static const std::vector<Vec3> seeds = spread(120);
                     // The edge of the leaves waves between y = 0.78 and 0.90 in seven points; a
                     // whole number is needed for it to close. The leaf test comes before the
                     // seeds, so no seed shows on the green.
                     const float leaf = 0.84f - 0.06f * std::sin(longitude(p) * 7.0f);
                     if (p.y > leaf) return rgb(60, 170, 60);
                     if (nearest(p, seeds) < 0.05f) return rgb(255, 226, 90);
                     return kCoral;
                 }});
    b.push_back({"Snowflake", dots(kWhite, rgb(120, 190, 255), 30, 0.16f), 0.35f});
    b.push_back({"Baseball", [](const Vec3& p) {
                     // The seam: a curve that winds twice about the ball.
                     float best = 10, bestT = 0;
                     // The nearest of 240 curve points is searched for every sample, about 70
                     // million steps for this one picture. normalize puts each point on the
                     // sphere, and bestT remembers where along the curve the nearest one lies.
                     for (int i = 0; i < 240; ++i) {
                         const float t = 2 * kPi * i / 240;
                         const Vec3 q = glm::normalize(Vec3(std::cos(t) + 0.4f * std::cos(3 * t),
                                                            0.9f * std::sin(2 * t),
                                                            std::sin(t) - 0.4f * std::sin(3 * t)));
                         const float d = glm::length(p - q);
                         if (d < best) best = d, bestT = t;
                     }
                     // The distance has no sign, so the stitches appear on both sides of the seam,
                     // 0.045 to 0.095 away from it. bestT is turned back into a point number, and
                     // the fract of a third of it breaks the two lines into dashes.
                     const bool stitch = std::fabs(best - 0.07f) < 0.025f &&
                                         fract(bestT * 240 / (2 * kPi) / 3) < 0.5f;
                     return best < 0.015f || stitch ? rgb(214, 36, 40) : kWhite;
                 }});
    b.push_back({"Golf", [](const Vec3& p) {
                     static const std::vector<Vec3> dimples = spread(260);
                     const float d = nearest(p, dimples);
                     // A dimple is darkest in the middle, 0.8, and reaches 0.92 at its rim. It
                     // stops short of 1 there, so the edge stays visible.
                     return d < 0.075f ? kWhite * (0.8f + 1.6f * d) : kWhite;
                 }});
    b.push_back(
        {"Panda", [](const Vec3& p) { return fbm(p * 2.2f + 11.0f) > 0.6f ? kInk : kWhite; }});
    b.push_back({"Disco",
                 [](const Vec3& p) {
                     // a and c count tiles: 24 around and 12 from pole to pole. The fraction
                     // locates the sample within its tile for the dark joints, and the whole part
                     // names the tile, so the hash gives each tile one even shade.
                     const float a = longitude(p) / (2 * kPi) * 24, c = colatitude(p) / kPi * 12;
                     if (fract(a) < 0.08f || fract(c) < 0.08f) return rgb(90, 94, 104);
                     const float shade = hash(static_cast<int>(a), static_cast<int>(c), 5);
                     return mix(rgb(150, 156, 170), Vec3(1.0f), shade);
                 },
                 0.25f});
    b.push_back({"Opal",
                 [](const Vec3& p) {
                     // The sum can leave 0..1, so fract wraps it round the hue circle before hsv()
                     // sees it.
                     const float h = fbm(p * 2.0f) * 1.6f + p.y * 0.2f;
                     return mix(kWhite, hsv(fract(h), 0.55f, 1.0f), 0.7f);
                 },
                 0.3f});
    return b;
}

// [SECTION] Output

engine::Texture paint(const Look& look) {
    engine::Texture t(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Vec3 sum(0.0f);
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 3 x 3 grid inside the pixel, at 1/6, 3/6 and
                    // 5/6. So no sample falls exactly on a pole or on u = 0.
                    const float u = (x + (sx + 0.5f) / kSamples) / kWidth;
                    const float v = (y + (sy + 0.5f) / kSamples) / kHeight;
                    // The sphere primitive's mapping: v = 1 at the top pole.
                    const float theta = kPi * (1 - v), phi = 2 * kPi * u;
                    const Vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta),
                                 std::sin(theta) * std::sin(phi));
                    sum += look(p);
                }
            // Clamping after the average lets a look return values slightly above 1 without
            // wrapping or spoiling the pixel.
            t.setPixel(x, y, Color(glm::clamp(sum / float(kSamples * kSamples), 0.0f, 1.0f), 1));
        }
    return t;
}

// Dark in the middle, fading out to nothing at the rim.
engine::Texture shadow() {
    const int size = 64;
    engine::Texture t(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The corners of the square lie beyond r = 1, where 1 - r * r is negative and pow with
            // a fractional exponent would return NaN, so they are cut to 0. Halfway out, r = 0.5
            // gives 0.75 to the power 1.6, about 0.63.
            const float a = r >= 1 ? 0 : std::pow(1 - r * r, 1.6f);
            // The shape is held in alpha alone. The colour is white in every pixel, so the picture
            // itself brings no dark tone.
            t.setPixel(x, y, Color(1, 1, 1, a));
        }
    return t;
}

// A failure is logged here and reported as false, so that main() can go on with the other files.
bool write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    if (engine::Platform::writeFile(file, bytes, error)) return true;
    engine::logError("ballgen: " + error);
    return false;
}

std::string number3(int i) {
    char text[8];
    // Pads to three digits, 7 becoming "007", so that the names sort in table order. The buffer
    // has room for seven characters, and snprintf cuts anything longer instead of overrunning it.
    std::snprintf(text, sizeof text, "%03d", i);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gyrolla_ballgen RESOURCES_DIR\n");
        // Exit codes: 2 for wrong usage, 1 for a table of the wrong size or a failed write, 0 when
        // every file was written.
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // With an error_code these calls do not throw, and ec is not looked at afterwards. The results
    // of the writes decide the exit code.
    std::error_code ec;
    std::filesystem::create_directories(root / "Textures/Balls", ec);
    std::filesystem::create_directories(root / "Materials/Players", ec);

    const std::vector<Ball> all = balls();
    // Checked before the first write, so a table of the wrong size leaves the pictures and
    // materials already on disk as they were.
    if (all.size() != 56) {
        engine::logError("ballgen: the shop has 56 balls, the table " + std::to_string(all.size()));
        return 1;
    }
    bool ok = true;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string n = number3(static_cast<int>(i));
        // &= always evaluates the right side, so each file is attempted even after an earlier one
        // failed. ok && write(...) would skip the rest.
        ok &= write(root / ("Textures/Balls/Ball_" + n + ".png"), paint(all[i].look).encodePng());
        char glow[16];
        // %g prints the shortest form, 0.15 or plain 0, either of which is a valid JSON number.
        std::snprintf(glow, sizeof glow, "%g", all[i].glow);
        // The main colour is white for every ball, so the colours live in the picture alone. The
        // texture is named without its .png ending, and both names use the same n, which ties
        // material and picture together.
        const std::string material = "{ \"shader\": \"lit\", \"_MainColor\": [1, 1, 1, 1], "
                                     "\"_MainTex\": \"Textures/Balls/Ball_" +
                                     n + "\", \"_Glow\": " + glow + " }\n";
        ok &= write(root / ("Materials/Players/matPlayer_" + n + ".json"),
                    std::vector<std::uint8_t>(material.begin(), material.end()));
        std::printf("ball %s: %s\n", n.c_str(), all[i].name);
    }
    ok &= write(root / "Textures/Balls/Shadow.png", shadow().encodePng());
    return ok ? 0 : 1;
}
