#pragma once
// An RGBA8 picture in memory: loaded from PNG, or made at run time (grabs, watermarks, video
// frames). Rows run bottom to top, as on the screen. The window backend uploads it again whenever
// its version changes.
//
// A picture opened from a file (open) knows its size from the header at once and decodes its
// pixels the first time anything reads or writes them, so loading costs no decoding and a backend
// that never draws (headless) never decodes.
#include <cstdint>
#include <memory>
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
    // Reads only the picture's header now and keeps the bytes for a decode on first use. False
    // with `error` set, and `out` left as it was, for what decode refuses by the header: data
    // that is neither PNG nor JPEG, a broken header, no pixels, more than kMaxPixels.
    // `where` starts the error line of a decode that fails later ("Assets: Textures/Sky.png").
    static bool open(std::shared_ptr<const std::vector<std::uint8_t>> bytes, Texture& out,
                     std::string& error, std::string where = {});
    // Decodes the pixels that open left waiting, once. When the data turns out corrupt this
    // logs one "ERROR: " line and the picture keeps its size but is opaque white, as a missing
    // picture is drawn; false then. Every pixel accessor below calls it.
    bool ensureDecoded() const { return pending_ ? decodePending() : !decodeFailed_; }
    // Pixels still waiting in the encoded bytes.
    bool pending() const { return pending_ != nullptr; }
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
    const std::vector<std::uint8_t>& bytes() const {
        ensureDecoded();
        return rgba_;
    }
    std::vector<std::uint8_t>& mutableBytes() {
        ensureDecoded();
        return rgba_;
    }
    // Marks the pixels changed, so the renderer uploads them again.
    void apply() { ++version_; }
    std::uint32_t version() const { return version_; }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    std::string name;

private:
    struct Pending {
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::string where;
    };
    bool decodePending() const;
    // Drops waiting pixels that are about to be overwritten whole.
    void discardPending();

    int width_ = 0;
    int height_ = 0;
    // 4 bytes a pixel, bottom row first; filled on first use for an opened picture.
    mutable std::vector<std::uint8_t> rgba_;
    mutable std::shared_ptr<const Pending> pending_; // until decoded
    mutable bool decodeFailed_ = false;              // the waiting bytes proved corrupt
    std::uint32_t version_ = 1;
};

} // namespace engine
