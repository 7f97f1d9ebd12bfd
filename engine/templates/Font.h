#pragma once
// A TrueType font, rasterised on demand into one atlas texture (white, coverage in alpha), and
// the text layout that text meshes and GUI labels share.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/templates/Texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
// Where the text's box sits relative to its origin.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

bool textAnchorFromName(std::string_view name, TextAnchor& out);
bool textAlignmentFromName(std::string_view name, TextAlignment& out);

struct GlyphQuad {
    Vec2 min, max;     // in layout units, y up, relative to the anchored origin
    Vec2 uvMin, uvMax; // in the atlas
    Color color;
};

struct TextStyle {
    float size = 32; // line height in layout units
    TextAlignment alignment = TextAlignment::Left;
    TextAnchor anchor = TextAnchor::UpperLeft;
    float lineSpacing = 1; // multiple of the font's line height
    bool richText = true;  // <color=#rrggbb[aa]>…</color>, <b>, <i>
    Color color{1.0f};
};

class Font {
public:
    Font();
    ~Font();
    // Reads TrueType or OpenType data; false with `error` set when it is not a scalable font.
    bool load(std::vector<std::uint8_t> data, std::string& error);

    // Lays out UTF-8 text; appends one quad per visible glyph and answers the text's box size.
    Vec2 layout(std::string_view text, const TextStyle& style, std::vector<GlyphQuad>& out);
    // Rasterises the glyphs of these UTF-8 characters now rather than at their first layout,
    // which may fall in a busy frame.
    void prepare(std::string_view characters);
    Texture& atlas() { return atlas_; }
    std::string name;

    static constexpr float kBakeSize = 48; // pixel height the glyphs are rasterised at

private:
    struct Glyph {
        Vec2 uvMin{0.0f}, uvMax{0.0f};
        Vec2 offset{0.0f}; // bitmap's bottom-left from the pen on the baseline, at bake size
        Vec2 size{0.0f};   // bitmap size at bake size
        float advance = 0;
        bool visible = false;
    };
    const Glyph& glyph(char32_t codepoint);
    bool bake(char32_t codepoint, Glyph& out);

    std::vector<std::uint8_t> data_;
    struct Info;
    std::unique_ptr<Info> info_; // the rasteriser and the face read from data_
    float scale_ = 1, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    Texture atlas_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0; // shelf packer, top-down in atlas rows
    std::unordered_map<char32_t, Glyph> glyphs_;
    struct LaidLine {
        std::size_t begin, end; // quads of this line
        float width;
    };
    std::vector<LaidLine> lines_; // layout's scratch
    std::vector<Color> colors_;   // layout's colour tags, innermost last
};

// Decodes one UTF-8 code point at `i`, advancing it; U+FFFD for a broken sequence.
char32_t decodeUtf8(std::string_view text, std::size_t& i);

} // namespace engine
