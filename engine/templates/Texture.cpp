/*
 * Turns PNG and JPEG bytes into RGBA pixels held bottom row first, and reads, samples, edits and
 * re-encodes them. A picture is either decoded at once, or opened by header, which parks the
 * encoded bytes in pending_ and leaves rgba_ empty. Accessors call ensureDecoded before indexing,
 * and the first such call runs decodePending, which goes through the same decodeAny as a direct
 * decode. Replacing the picture or its size raises version_, while pixel edits leave that to
 * apply(). A JPEG passes through jpegInit, jpegReadHeader and jpegReadPixels in that order,
 * sharing one decompressor and one error record.
 */
#include "engine/templates/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Rounds to nearest, so 0.5 gives 127.5 and then 128. A byte that pixel() divided by 255 comes
// back unchanged.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}

// A run of one pixel, copied over a picture a block at a time to fill it: one pass of a thousand
// small copies for a font atlas (four million bytes), instead of a loop over every pixel.
// Pictures hold whole pixels and the block does too, so each block starts on a pixel.
constexpr std::size_t kFillBlock = 4096;
using FillBlock = std::array<std::uint8_t, kFillBlock>;

FillBlock fillBlock(const Color& c) {
    const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    FillBlock block;
    for (std::size_t i = 0; i < kFillBlock; i += 4) std::memcpy(block.data() + i, px, 4);
    return block;
}

// Takes 64-bit sizes so that the product of two large header values cannot overflow. The limit
// itself passes: 4096 x 4096 is accepted, 4097 x 4096 is refused.
bool tooLarge(std::int64_t width, std::int64_t height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "picture has no pixels";
        return true;
    }
    if (width * height > Texture::kMaxPixels) {
        error = "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " is larger than " + std::to_string(Texture::kMaxPixels) + " pixels";
        return true;
    }
    return false;
}

// The length test comes first because png_sig_cmp reads eight bytes. Zero from it means a match.
bool isPng(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool isJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Reads the header into `image`; false, with `image` freed and `error` set, for a broken header
// or a picture over the size cap.
bool beginPng(const std::vector<std::uint8_t>& bytes, png_image& image, std::string& error) {
    image = png_image{};
    // libpng checks the version before it reads, so it must be set on the cleared struct first.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (tooLarge(image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

bool pngSize(const std::vector<std::uint8_t>& bytes, int& width, int& height, std::string& error) {
    png_image image;
    if (!beginPng(bytes, image, error)) return false;
    // Frees only libpng's read state; the width and height fields stay readable in the struct.
    png_image_free(&image);
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

// Rows come out bottom first, as the texture keeps them.
bool decodePng(const std::vector<std::uint8_t>& bytes, int& width, int& height,
               std::vector<std::uint8_t>& rgba, std::string& error) {
    png_image image;
    if (!beginPng(bytes, image, error)) return false;
    // Must come before the size and stride macros, which work out bytes per pixel from the format.
    // libpng converts grey, palette and opaque pictures to four channels to suit it.
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A negative stride writes the last row first.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), stride, nullptr)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, and jpegFail
// casts that to the whole record.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return, and its default ends the process. The text is formatted
// before the jump, while the decompressor still holds the error's details.
void jpegFail(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

void jpegWarn(j_common_ptr, int) {} // recoverable faults in a picture are not worth a line

// libjpeg reports errors by jumping out of its calls. The two steps below hold nothing with a
// destructor and touch no string between setting the jump and its landing; false means the
// decompressor is destroyed and `err.message` says why.
bool jpegReadHeader(const std::vector<std::uint8_t>& bytes, jpeg_decompress_struct& info,
                    JpegError& err) {
    // setjmp gives 0 when first called and 1 when jpegFail jumps back, so this block runs only
    // after an error.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The source keeps a pointer, not a copy, so the bytes must outlive the decompressor.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    return true;
}

// Into `rgb`, sized by the caller for the header's width × height × 3.
bool jpegReadPixels(jpeg_decompress_struct& info, JpegError& err, std::uint8_t* rgb) {
    // Sets a fresh landing point, because the one from jpegReadHeader became invalid when that
    // function returned.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Belongs between reading the header, which picks a default, and starting the decompressor,
    // which fixes the output layout.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The caller sized the buffer from the header at three bytes a pixel, so any other layout
    // would write past it or misplace rows.
    if (info.output_components != 3 || info.output_width != info.image_width ||
        info.output_height != info.image_height) {
        std::snprintf(err.message, sizeof err.message, "unexpected colour layout");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // jpeg_read_scanlines advances output_scanline itself, which both moves the row address and
    // ends the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Must run before jpegReadHeader, since even creating the decompressor can report an error through
// info.err. The standard handlers are filled in first, then two are replaced.
void jpegInit(jpeg_decompress_struct& info, JpegError& err) {
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = jpegFail;
    err.manager.emit_message = jpegWarn;
}

bool jpegSize(const std::vector<std::uint8_t>& bytes, int& width, int& height, std::string& error) {
    jpeg_decompress_struct info{};
    JpegError err{};
    jpegInit(info, err);
    if (!jpegReadHeader(bytes, info, err)) {
        error = std::string("JPEG: ") + err.message;
        return false;
    }
    // The size is copied out before the decompressor is destroyed, even when it is too large; the
    // result alone says whether to use it.
    const bool large = tooLarge(info.image_width, info.image_height, error);
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return !large;
}

bool decodeJpeg(const std::vector<std::uint8_t>& bytes, int& width, int& height,
                std::vector<std::uint8_t>& rgba, std::string& error) {
    jpeg_decompress_struct info{};
    JpegError err{};
    jpegInit(info, err);
    if (!jpegReadHeader(bytes, info, err)) {
        error = std::string("JPEG: ") + err.message;
        return false;
    }
    if (tooLarge(info.image_width, info.image_height, error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    // Safe to own memory here because the jumps land inside the two helper steps and never cross
    // this function's vectors.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    if (!jpegReadPixels(info, err, rgb.data())) {
        error = std::string("JPEG: ") + err.message;
        return false;
    }
    // Filling with 255 supplies the alpha, as the loop below writes only three of every four
    // bytes.
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y) {
        // Flips the rows: with height 4, output row 0 takes JPEG row 3.
        const std::uint8_t* src = rgb.data() + static_cast<std::size_t>(height - 1 - y) * width * 3;
        std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) std::copy(src + x * 3, src + x * 3 + 3, dst + x * 4);
    }
    return true;
}

// The format is chosen by the leading bytes, so a file's extension plays no part.
bool decodeAny(const std::vector<std::uint8_t>& bytes, int& width, int& height,
               std::vector<std::uint8_t>& rgba, std::string& error) {
    if (isPng(bytes)) return decodePng(bytes, width, height, rgba, error);
    if (isJpeg(bytes)) return decodeJpeg(bytes, width, height, rgba, error);
    error = "not a PNG or JPEG picture";
    return false;
}

} // namespace

Texture::Texture(int width, int height, Color fillColor)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
    // Written once, in its colour: no zeros first.
    const FillBlock block = fillBlock(fillColor);
    const std::size_t size = static_cast<std::size_t>(width_) * height_ * 4;
    rgba_.reserve(size);
    // The last block may be partial: 100 x 20 pixels is 8000 bytes, copied as 4096 and then 3904.
    while (rgba_.size() < size) {
        const std::size_t n = std::min(kFillBlock, size - rgba_.size());
        rgba_.insert(rgba_.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
    }
    ++version_;
}

// Old pixels are dropped, not scaled, and the new ones are transparent black. Waiting bytes go
// too, or the next access would decode them and find the wrong size.
void Texture::resize(int width, int height) {
    pending_.reset();
    decodeFailed_ = false;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    rgba_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    ++version_;
}

// Works in locals until the decode succeeds, which is what leaves `out` untouched on failure. Its
// name, filter and wrap are kept.
bool Texture::decode(const std::vector<std::uint8_t>& bytes, Texture& out, std::string& error) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!decodeAny(bytes, w, h, rgba, error)) return false;
    out.pending_.reset();
    out.decodeFailed_ = false;
    out.width_ = w;
    out.height_ = h;
    out.rgba_ = std::move(rgba);
    ++out.version_;
    return true;
}

bool Texture::open(std::shared_ptr<const std::vector<std::uint8_t>> bytes, Texture& out,
                   std::string& error, std::string where) {
    // Null becomes an empty buffer, which fails both signature tests and ends in the ordinary
    // error.
    if (!bytes) bytes = std::make_shared<const std::vector<std::uint8_t>>();
    int w = 0, h = 0;
    bool ok = false;
    if (isPng(*bytes))
        ok = pngSize(*bytes, w, h, error);
    else if (isJpeg(*bytes))
        ok = jpegSize(*bytes, w, h, error);
    else
        error = "not a PNG or JPEG picture";
    if (!ok) return false;
    // The encoded bytes are shared, not copied. Copies of an undecoded texture share this record
    // too, and each decodes its own pixels.
    out.pending_ = std::make_shared<const Pending>(Pending{std::move(bytes), std::move(where)});
    out.decodeFailed_ = false;
    out.width_ = w;
    out.height_ = h;
    out.rgba_.clear();
    ++out.version_;
    return true;
}

// Const because reads trigger it; it writes only mutable fields. version_ stays put, since open
// already raised it for this picture.
bool Texture::decodePending() const {
    // Taking the bytes out first makes this a single attempt, even on failure, and the local keeps
    // them alive during the decode.
    const std::shared_ptr<const Pending> waiting = std::move(pending_);
    pending_.reset();
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::string error;
    bool ok = decodeAny(*waiting->bytes, w, h, rgba, error);
    // Callers may already have used the header's size, so a decode that disagrees counts as a
    // failure.
    if (ok && (w != width_ || h != height_)) {
        ok = false;
        error = "the picture's size changed after its header";
    }
    if (ok) {
        rgba_ = std::move(rgba);
        return true;
    }
    logError((waiting->where.empty() ? "picture \"" + name + "\"" : waiting->where) + ": " + error);
    decodeFailed_ = true;
    // Full-size pixels keep the accessors' index arithmetic valid after a failure.
    rgba_.assign(static_cast<std::size_t>(width_) * height_ * 4, 255);
    return false;
}

// rgba_ is empty while bytes wait, so it must be given its full length here; otherwise fill would
// loop over nothing.
void Texture::discardPending() {
    pending_.reset();
    decodeFailed_ = false;
    rgba_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

std::vector<std::uint8_t> Texture::encodePng() const {
    ensureDecoded();
    std::vector<std::uint8_t> png;
    if (width_ == 0 || height_ == 0) return png;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    const auto stride = -static_cast<png_int_32>(width_ * 4); // files are top row first
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second one writes. An empty
    // result means an empty picture or a failed encode.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba_.data(), stride, nullptr))
        return {};
    png.resize(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba_.data(), stride, nullptr))
        return {};
    png.resize(size);
    return png;
}

Color Texture::pixel(int x, int y) const {
    ensureDecoded();
    // Outside the picture reads as transparent black, and setPixel ignores such positions.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0.0f);
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

Color Texture::sample(float u, float v) const {
    ensureDecoded();
    if (width_ == 0 || height_ == 0) return Color(0.0f);
    if (wrap == TextureWrap::Repeat) {
        // Keeps the fractional part, also for negatives: 1.25 becomes 0.25 and -0.25 becomes 0.75.
        u -= std::floor(u);
        v -= std::floor(v);
    } else {
        u = clamp01(u);
        v = clamp01(v);
    }
    // Pixel centres lie at half steps. With width 4, u = 0.5 gives fx = 1.5, so x0 = 1 and tx =
    // 0.5, an even mix of pixels 1 and 2. At u = 0, x0 is -1, which `at` brings back into range.
    const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        if (wrap == TextureWrap::Repeat) {
            // % keeps the sign in C++, hence the added width: -1 with width 4 gives 3, the
            // opposite edge.
            x = (x % width_ + width_) % width_;
            y = (y % height_ + height_) % height_;
        } else {
            x = std::clamp(x, 0, width_ - 1);
            y = std::clamp(y, 0, height_ - 1);
        }
        return pixel(x, y);
    };
    const Color bottom = glm::mix(at(x0, y0), at(x0 + 1, y0), tx);
    const Color top = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return glm::mix(bottom, top, ty);
}

void Texture::setPixel(int x, int y, const Color& c) {
    ensureDecoded();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Texture::fill(const Color& c) {
    if (pending_) discardPending(); // every pixel is about to change
    // No pixel of a failed decode survives a fill, so ensureDecoded may report success again.
    decodeFailed_ = false;
    const FillBlock block = fillBlock(c);
    for (std::size_t done = 0; done < rgba_.size(); done += kFillBlock)
        std::memcpy(rgba_.data() + done, block.data(), std::min(kFillBlock, rgba_.size() - done));
}

void Texture::setPixels(const std::vector<Color>& pixels) {
    ensureDecoded();
    // Surplus colours are ignored and a short list leaves the remaining pixels alone. An empty
    // picture makes n zero, so the division by width_ below is never reached.
    const std::size_t n = std::min(pixels.size(), static_cast<std::size_t>(width_) * height_);
    // Colours run along rows from the bottom: with width 4, index 6 is x = 2, y = 1. pixels()
    // returns the same order.
    for (std::size_t i = 0; i < n; ++i)
        setPixel(static_cast<int>(i % width_), static_cast<int>(i / width_), pixels[i]);
}

std::vector<Color> Texture::pixels() const {
    ensureDecoded();
    std::vector<Color> out;
    out.reserve(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(pixel(x, y));
    return out;
}

} // namespace engine
