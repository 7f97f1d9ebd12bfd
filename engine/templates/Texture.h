#pragma once
// An RGBA8 picture in memory: loaded from PNG, or made at run time (grabs, watermarks, video
// frames). Rows run bottom to top, as on the screen. The window backend uploads it again whenever
// its version changes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class TextureFilter { Linear, Point };
enum class TextureWrap { Clamp, Repeat };

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color(0, 0, 0, 0));

    // Largest picture decoded, checked from its header before any pixel is read.
    static constexpr std::int64_t kMaxPixels = 4096 * 4096;

    // Decodes PNG or JPEG; false with `error` set when the data is neither, is corrupt, or is
    // larger than kMaxPixels. `out` is left as it was on failure.
    static bool decode(const std::vector<std::uint8_t>& bytes, Texture& out, std::string& error);
    // PNG of the whole picture.
    std::vector<std::uint8_t> encodePng() const;

    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);

    Color pixel(int x, int y) const;
    // Bilinear sample at normalised coordinates, clamped or wrapped by the wrap mode.
    Color sample(float u, float v) const;
    void setPixel(int x, int y, const Color& c);
    void fill(const Color& c);
    void setPixels(const std::vector<Color>& pixels);
    std::vector<Color> pixels() const;
    const std::vector<std::uint8_t>& bytes() const { return rgba_; }
    std::vector<std::uint8_t>& mutableBytes() { return rgba_; }
    // Marks the pixels changed, so the renderer uploads them again.
    void apply() { ++version_; }
    std::uint32_t version() const { return version_; }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    std::string name;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_; // 4 bytes a pixel, bottom row first
    std::uint32_t version_ = 1;
};

} // namespace engine
