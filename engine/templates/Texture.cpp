#include "engine/templates/Texture.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

namespace {
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}
} // namespace

Texture::Texture(int width, int height, Color fillColor) {
    resize(width, height);
    fill(fillColor);
}

void Texture::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    rgba_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    ++version_;
}

bool Texture::decode(const std::vector<std::uint8_t>& bytes, Texture& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load_thread(1); // files are top row first; we keep bottom first
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "cannot decode image";
        return false;
    }
    out.width_ = w;
    out.height_ = h;
    out.rgba_.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    ++out.version_;
    return true;
}

std::vector<std::uint8_t> Texture::encodePng() const {
    std::vector<std::uint8_t> png;
    if (width_ == 0 || height_ == 0) return png;
    stbi_flip_vertically_on_write(1);
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &png, width_, height_, 4, rgba_.data(), width_ * 4);
    stbi_flip_vertically_on_write(0);
    return png;
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0.0f);
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

Color Texture::sample(float u, float v) const {
    if (width_ == 0 || height_ == 0) return Color(0.0f);
    if (wrap == TextureWrap::Repeat) {
        u -= std::floor(u);
        v -= std::floor(v);
    } else {
        u = clamp01(u);
        v = clamp01(v);
    }
    const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        if (wrap == TextureWrap::Repeat) {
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
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Texture::fill(const Color& c) {
    const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (std::size_t i = 0; i < rgba_.size(); i += 4) std::copy(px, px + 4, &rgba_[i]);
}

void Texture::setPixels(const std::vector<Color>& pixels) {
    const std::size_t n = std::min(pixels.size(), static_cast<std::size_t>(width_) * height_);
    for (std::size_t i = 0; i < n; ++i)
        setPixel(static_cast<int>(i % width_), static_cast<int>(i / width_), pixels[i]);
}

std::vector<Color> Texture::pixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(pixel(x, y));
    return out;
}

} // namespace engine
