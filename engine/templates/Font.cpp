/*
 * Turns text into textured quads, rasterising each glyph with FreeType the first time it is asked
 * for. load must succeed before text can show; it opens the face and derives the metrics that
 * layout scales. layout decodes the text, fetches glyphs through the cache in glyph, and on a miss
 * bake packs the bitmap into the shared atlas and records its metrics at bake size. Quads are
 * first placed from a pen at the origin, then shifted for alignment and anchor once the widths are
 * known. Both layout and prepare can therefore change the atlas, the packer position and the
 * cache.
 */
#include "engine/templates/Font.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

struct Font::Info {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face belongs to the library, which frees its remaining faces when it goes, so the face
    // has to be released first.
    ~Info() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kPadding = 2;
constexpr float k26Dot6 = 1.0f / 64.0f;
} // namespace

// Starts white with zero alpha. bake writes only the alpha bytes, so a quad's colour alone tints
// its glyph.
Font::Font() : info_(std::make_unique<Info>()), atlas_(kAtlasSize, kAtlasSize, Color(1, 1, 1, 0)) {
    atlas_.name = "font atlas";
}

Font::~Font() = default;

bool Font::load(std::vector<std::uint8_t> data, std::string& error) {
    // Replacing info_ before data_ releases the old face while the bytes it reads from still
    // exist.
    info_ = std::make_unique<Info>();
    glyphs_.clear();
    data_ = std::move(data); // FreeType reads from it for the life of the face
    if (FT_Init_FreeType(&info_->library) != 0) {
        error = "cannot start the font rasteriser";
        return false;
    }
    if (FT_New_Memory_Face(info_->library, data_.data(), static_cast<FT_Long>(data_.size()), 0,
                           &info_->face) != 0) {
        info_->face = nullptr;
        error = "not a TrueType font";
        return false;
    }
    FT_Face face = info_->face;
    // The descender is normally negative, so subtracting it adds the depth below the baseline.
    const int height = face->ascender - face->descender;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || height <= 0) {
        error = "not a scalable font";
        return false;
    }
    // Ascender to descender spans the bake size, as the layout expects.
    scale_ = kBakeSize / static_cast<float>(height);
    // With ascender 1900, descender -500 and 2000 units per em, scale_ is 48 / 2400 = 0.02 and the
    // em is 40 pixels. FreeType sizes by the em, hence the conversion.
    const float emPixels = scale_ * face->units_per_EM;
    // Sizes are in 1/64 point; at 72 dpi a point is a pixel, so 40 pixels is passed as 2560.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64)), 72, 72) !=
        0) {
        error = "the font cannot be set to its size";
        return false;
    }
    ascent_ = face->ascender * scale_;
    descent_ = face->descender * scale_;
    lineGap_ = std::max(0, face->height - height) * scale_;
    return true;
}

// False means the font has no usable glyph and glyph substitutes another. True with `visible`
// still false means there is nothing to draw, but the advance counts.
bool Font::bake(char32_t cp, Glyph& g) {
    FT_Face face = info_->face;
    if (!face) return false;
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
    // Index 0 is the font's missing-glyph box, which would otherwise be drawn for every unknown
    // character.
    if (index == 0 && cp != 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    // Set before the early returns below, so spaces and glyphs that do not fit still move the pen.
    g.advance = static_cast<float>(slot->advance.x) * k26Dot6;
    const FT_Bitmap& bm = slot->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    if (w <= 0 || h <= 0 || !bm.buffer) return true; // a space
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    // Whatever passes here fits a fresh row: 1020 wide from pen 1 plus padding ends at 1023.
    if (w + 2 * kPadding > kAtlasSize || h + 2 * kPadding > kAtlasSize) return true;
    // Starts a new shelf below the tallest glyph of this one. At penX_ 1000 a 30 pixel glyph would
    // reach 1032, so it moves to penX_ 1.
    if (penX_ + w + kPadding > kAtlasSize) {
        penX_ = 1;
        penY_ += rowHeight_ + kPadding;
        rowHeight_ = 0;
    }
    if (penY_ + h + kPadding > kAtlasSize) return true; // atlas full: the glyph stays blank
    // Atlas rows run bottom-up; the packer fills from the top row down, bitmaps run top-down.
    auto& bytes = atlas_.mutableBytes();
    for (int y = 0; y < h; ++y) {
        // A negative pitch means the rows are stored bottom-up, so the top row is the last in the
        // buffer.
        const unsigned char* row =
            bm.pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch
                          : bm.buffer + static_cast<std::ptrdiff_t>(h - 1 - y) * -bm.pitch;
        for (int x = 0; x < w; ++x) {
            // With penY_ 1, the bitmap's top row lands in atlas row 1022.
            const int ax = penX_ + x, ay = kAtlasSize - 1 - (penY_ + y);
            bytes[(static_cast<std::size_t>(ay) * kAtlasSize + ax) * 4 + 3] = row[x];
        }
    }
    const float inv = 1.0f / kAtlasSize;
    // v grows upwards like the rows: penY_ 1 and height 30 span 993/1024 to 1023/1024.
    g.uvMin = Vec2(penX_ * inv, (kAtlasSize - (penY_ + h)) * inv);
    g.uvMax = Vec2((penX_ + w) * inv, (kAtlasSize - penY_) * inv);
    // bitmap_top runs from the baseline up to the bitmap's top, so a top of 20 and a height of 28
    // put the bottom edge at -8.
    g.offset =
        Vec2(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h));
    g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
    g.visible = true;
    penX_ += w + kPadding;
    rowHeight_ = std::max(rowHeight_, h);
    atlas_.apply();
    return true;
}

// The fallback is cached under the missing code point too, so a failed bake is not repeated. The
// recursion ends at the question mark, which stays invisible if it cannot be baked itself.
// Inserting into an unordered_map keeps references to its elements valid.
const Font::Glyph& Font::glyph(char32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    Glyph g;
    if (!bake(cp, g)) {
        // No such glyph in this font (CJK in a Latin font): show a question mark instead.
        const Glyph& fallback = cp == U'?' ? g : glyph(U'?');
        return glyphs_.emplace(cp, fallback).first->second;
    }
    return glyphs_.emplace(cp, g).first->second;
}

void Font::prepare(std::string_view characters) {
    for (std::size_t i = 0; i < characters.size();) glyph(decodeUtf8(characters, i));
}

// `i` must be inside the text. At least one byte is consumed whatever it holds, so loops over the
// text always end.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the lead byte's payload bits. For C3 A9, C3 gives 3, and (3 << 6) | 0x29 is U+00E9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // `i` stays on the byte that broke the sequence, so that byte is decoded next as a start
        // of its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

namespace {

// Six digits leave alpha at 255; `out` is written only when every digit is valid.
bool parseHexColor(std::string_view hex, Color& out) {
    if (hex.starts_with('#')) hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k < hex.size() / 2; ++k) {
        unsigned byte = 0;
        for (int d = 0; d < 2; ++d) {
            const char ch = hex[k * 2 + d];
            byte <<= 4;
            if (ch >= '0' && ch <= '9')
                byte |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f')
                byte |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F')
                byte |= static_cast<unsigned>(ch - 'A' + 10);
            else
                return false;
        }
        v[k] = byte;
    }
    out = Color(v[0], v[1], v[2], v[3]) / 255.0f;
    return true;
}

} // namespace

Vec2 Font::layout(std::string_view text, const TextStyle& style, std::vector<GlyphQuad>& out) {
    const float k = style.size / kBakeSize; // layout units per baked pixel
    const float lineHeight = (ascent_ - descent_ + lineGap_) * k * style.lineSpacing;
    // `out` may already hold quads from other text; only those from here on are moved.
    const std::size_t first = out.size();

    // Scratch kept from call to call: a label laid out every frame allocates nothing.
    std::vector<LaidLine>& lines = lines_;
    std::vector<Color>& colorStack = colors_;
    lines.clear();
    colorStack.assign(1, style.color);
    // y runs up and the box's top is at 0, so the first baseline lies one ascent below it and
    // later ones go further negative.
    float penX = 0, baseline = -ascent_ * k;
    std::size_t lineBegin = first;
    auto endLine = [&] {
        lines.push_back({lineBegin, out.size(), penX});
        lineBegin = out.size();
        penX = 0;
        baseline -= lineHeight;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        // Unknown tags, bad colours and a '<' that is never closed fall through and are drawn as
        // ordinary text.
        if (style.richText && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                Color c;
                if (tag.starts_with("color=") && parseHexColor(tag.substr(6), c)) {
                    colorStack.push_back(c);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    // The style's own colour stays at the bottom, so a surplus closing tag does no
                    // harm.
                    if (colorStack.size() > 1) colorStack.pop_back();
                    i = close + 1;
                    continue;
                }
                // Bold and italic tags are swallowed without changing the glyphs.
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                    i = close + 1;
                    continue;
                }
            }
        }
        const char32_t cp = decodeUtf8(text, i);
        if (cp == U'\n') {
            endLine();
            continue;
        }
        if (cp == U'\r') continue;
        const Glyph& g = glyph(cp);
        if (g.visible) {
            const Vec2 min(penX + g.offset.x * k, baseline + g.offset.y * k);
            out.push_back({min, min + g.size * k, g.uvMin, g.uvMax, colorStack.back()});
        }
        penX += g.advance * k;
    }
    // Closes the last line, which has no newline of its own; empty text thus still measures one
    // line high.
    endLine();

    float width = 0;
    for (const LaidLine& l : lines) width = std::max(width, l.width);
    const float height = lineHeight * static_cast<float>(lines.size());

    // Align each line in the box, then place the box on the anchor.
    for (const LaidLine& l : lines) {
        // In a box 100 wide, a line of 60 moves by 20 when centred and by 40 when right-aligned.
        const float shift = style.alignment == TextAlignment::Left     ? 0
                            : style.alignment == TextAlignment::Center ? (width - l.width) * 0.5f
                                                                       : width - l.width;
        for (std::size_t q = l.begin; q < l.end; ++q) {
            out[q].min.x += shift;
            out[q].max.x += shift;
        }
    }
    // Relies on TextAnchor's order, row * 3 + column. MiddleRight is 5: column 2 moves the box
    // left by its width, row 1 moves it up by half its height.
    const int a = static_cast<int>(style.anchor);
    const float ax = a % 3 == 0 ? 0 : a % 3 == 1 ? -width * 0.5f : -width;
    const float ay = a / 3 == 0 ? 0 : a / 3 == 1 ? height * 0.5f : height;
    for (std::size_t q = first; q < out.size(); ++q) {
        out[q].min += Vec2(ax, ay);
        out[q].max += Vec2(ax, ay);
    }
    return Vec2(width, height);
}

bool textAnchorFromName(std::string_view name, TextAnchor& out) {
    // Must keep the enum's order, as the index is cast to TextAnchor.
    constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                          "MiddleLeft", "MiddleCenter", "MiddleRight",
                                          "LowerLeft",  "LowerCenter",  "LowerRight"};
    for (int i = 0; i < 9; ++i)
        if (names[i] == name) {
            out = static_cast<TextAnchor>(i);
            return true;
        }
    return false;
}

// Matches exactly, including case; `out` is untouched for an unknown name.
bool textAlignmentFromName(std::string_view name, TextAlignment& out) {
    if (name == "Left")
        out = TextAlignment::Left;
    else if (name == "Center")
        out = TextAlignment::Center;
    else if (name == "Right")
        out = TextAlignment::Right;
    else
        return false;
    return true;
}

} // namespace engine
