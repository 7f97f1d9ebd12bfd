// Makes the game's generated pictures from its own font, so that they match the text on screen:
//   gyrolla_texgen RESOURCES_DIR   writes resources/Textures/Watermark.png
// The watermark is laid over the top rows of every share picture: the game's name on a soft
// band, as wide as the largest grab (512 pixels).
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
    return watermark(assets, root + "/Textures/Watermark.png") ? 0 : 1;
}
