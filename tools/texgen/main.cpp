// Makes the game's generated pictures from its own font, so that they match the text on screen:
//   gyrolla_texgen RESOURCES_DIR   writes resources/Textures/Watermark.png and
//                                  resources/Icons/gyrolla-{48,128,256}.png
// The watermark is laid over the top rows of every share picture: the game's name on a soft
// band, as wide as the largest grab (512 pixels). The icon is the game in one look: the golden
// ball on its loop, on a rounded square of grass.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/templates/Assets.h"

using namespace engine;

namespace {

// Draws laid-out glyphs into the picture: each quad's pixels take the atlas coverage as alpha.
void blitText(Texture& into, Font& font, const std::vector<GlyphQuad>& quads, Vec2 origin,
              Color color) {
    const Texture& atlas = font.atlas();
    for (const GlyphQuad& q : quads) {
        const int x0 = static_cast<int>(std::floor(origin.x + q.min.x)),
                  x1 = static_cast<int>(std::ceil(origin.x + q.max.x));
        const int y0 = static_cast<int>(std::floor(origin.y + q.min.y)),
                  y1 = static_cast<int>(std::ceil(origin.y + q.max.y));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float u = (x + 0.5f - origin.x - q.min.x) / (q.max.x - q.min.x);
                const float v = (y + 0.5f - origin.y - q.min.y) / (q.max.y - q.min.y);
                if (u < 0 || u > 1 || v < 0 || v > 1) continue;
                const float coverage = atlas
                                           .sample(q.uvMin.x + u * (q.uvMax.x - q.uvMin.x),
                                                   q.uvMin.y + v * (q.uvMax.y - q.uvMin.y))
                                           .a;
                const Color under = into.pixel(x, y);
                const float a = coverage * color.a;
                const float outA = a + under.a * (1 - a);
                const Vec3 rgb = outA > 0
                                     ? (Vec3(color) * a + Vec3(under) * under.a * (1 - a)) / outA
                                     : Vec3(0.0f);
                into.setPixel(x, y, Color(rgb, outA));
            }
    }
}

bool watermark(Assets& assets, const std::string& out) {
    Font* bold = assets.font("Fonts/DejaVuSans-Bold");
    if (!bold) return false;
    const int width = 512, height = 72;
    Texture t(width, height, Color(0, 0, 0, 0));
    // A band that fades in from the picture towards the top edge keeps the name readable on any
    // background.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float a = 0.55f * std::pow(static_cast<float>(y) / (height - 1), 0.8f);
            t.setPixel(x, y, Color(0.05f, 0.08f, 0.16f, a));
        }
    std::vector<GlyphQuad> quads;
    TextStyle style;
    style.size = 46;
    style.anchor = TextAnchor::MiddleCenter;
    style.alignment = TextAlignment::Center;
    bold->layout("GYROLLA", style, quads);
    blitText(t, *bold, quads, Vec2(width / 2.0f + 2, height / 2.0f - 2),
             Color(0, 0, 0, 0.45f)); // shadow
    blitText(t, *bold, quads, Vec2(width / 2.0f, height / 2.0f), Color(1.0f, 0.83f, 0.2f, 1));
    std::string error;
    if (!Platform::writeFile(out, t.encodePng(), error)) {
        logError("texgen: " + error);
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", out.c_str(), width, height);
    return true;
}

// Coverage of a shape at one pixel, from 4 × 4 samples, so the edges come out smooth.
template <class Inside>
float coverage(int x, int y, int size, Inside inside) {
    int hits = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const float u = (x + (i + 0.5f) / 4) / size, v = (y + (j + 0.5f) / 4) / size;
            if (inside(u * 2 - 1, v * 2 - 1)) ++hits;
        }
    return hits / 16.0f;
}

Color over(const Color& under, const Color& top, float a) {
    const float outA = a + under.a * (1 - a);
    if (outA <= 0) return Color(0, 0, 0, 0);
    return Color((Vec3(top) * a + Vec3(under) * under.a * (1 - a)) / outA, outA);
}

bool icon(int size, const std::string& out) {
    Texture t(size, size, Color(0, 0, 0, 0));
    const Color grass(0.36f, 0.70f, 0.33f, 1), road(0.22f, 0.24f, 0.28f, 1);
    const Color loop(0.96f, 0.96f, 0.92f, 1), gold(1.0f, 0.78f, 0.16f, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color c(0, 0, 0, 0);
            // A rounded square (corner radius a fifth of the side).
            c = over(c, grass, coverage(x, y, size, [](float u, float v) {
                         const float r = 0.4f, qx = std::max(std::abs(u) - (0.94f - r), 0.0f),
                                     qy = std::max(std::abs(v) - (0.94f - r), 0.0f);
                         return qx * qx + qy * qy <= r * r;
                     }));
            // A road across, under the loop.
            c = over(c, road, coverage(x, y, size, [](float u, float v) {
                         const float r = 0.4f, qx = std::max(std::abs(u) - (0.94f - r), 0.0f),
                                     qy = std::max(std::abs(v) - (0.94f - r), 0.0f);
                         return std::abs(v + 0.05f) < 0.16f && qx * qx + qy * qy <= r * r;
                     }));
            // The loop: a ring.
            c = over(c, loop, coverage(x, y, size, [](float u, float v) {
                         const float d = std::sqrt(u * u + v * v);
                         return d > 0.52f && d < 0.64f;
                     }));
            // The ball on the loop, top right, lit from the top left.
            const float bx = 0.41f, by = 0.41f, br = 0.27f;
            const float a = coverage(x, y, size, [&](float u, float v) {
                return (u - bx) * (u - bx) + (v - by) * (v - by) <= br * br;
            });
            if (a > 0) {
                const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
                const float light = std::clamp(
                    1.25f - 0.6f * std::hypot(u - (bx - 0.1f), v - (by + 0.1f)) / br, 0.8f, 1.25f);
                c = over(c, Color(glm::clamp(Vec3(gold) * light, 0.0f, 1.0f), 1), a);
            }
            t.setPixel(x, y, c);
        }
    std::string error;
    if (!Platform::writeFile(out, t.encodePng(), error)) {
        logError("texgen: " + error);
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", out.c_str(), size, size);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gyrolla_texgen RESOURCES_DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    Assets assets(root);
    std::error_code ec;
    std::filesystem::create_directories(root + "/Textures", ec);
    std::filesystem::create_directories(root + "/Icons", ec);
    bool ok = watermark(assets, root + "/Textures/Watermark.png");
    for (int size : {48, 128, 256})
        ok = icon(size, root + "/Icons/gyrolla-" + std::to_string(size) + ".png") && ok;
    return ok ? 0 : 1;
}
