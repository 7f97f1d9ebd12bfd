/*
 * Runs the engine's frames without a window. beginFrame hands over the time, the size and the
 * queued events, the renderer keeps one colour where a screen would be, and endFrame writes that
 * colour into a capture if one was asked for. A lent renderer is told of each frame's start and
 * end, and fills the capture itself.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/gui/Gui.h"
#include "engine/templates/Texture.h"
#include "engine/time/Time.h"

namespace engine {

void HeadlessRenderer::drawCamera(Camera& camera, Render&) {
    ++camerasDrawn;
    if (camera.clearFlags != ClearFlags::Color) return;
    if (camera.targetTexture)
        camera.targetTexture->fill(camera.background);
    else
        screenColor = camera.background;
}

void HeadlessRenderer::drawGui(Gui& gui) {
    guiDrawsLastFrame = static_cast<int>(gui.draws().size());
}

bool HeadlessRenderer::readScreen(const RectInt& region, Texture& into, int destX, int destY) {
    // The screen is one colour: convert it once and fill the rows that land inside the picture.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    const std::uint8_t pixel[4] = {byte(screenColor.r), byte(screenColor.g), byte(screenColor.b),
                                   byte(screenColor.a)};
    // Only the region's size matters, as every pixel is alike. The target is clipped to the
    // picture: 30 columns at destX -10 fill columns 0 to 19.
    const int x0 = std::max(0, destX), x1 = std::min(into.width(), destX + region.width);
    const int y0 = std::max(0, destY), y1 = std::min(into.height(), destY + region.height);
    // No overlap still counts as a successful read; the code below needs at least one row and one
    // column.
    if (x1 <= x0 || y1 <= y0) return true;
    // The first row a pixel at a time, the others copied from it.
    auto& bytes = into.mutableBytes();
    const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
    std::uint8_t* first = &bytes[(static_cast<std::size_t>(y0) * into.width() + x0) * 4];
    for (std::size_t at = 0; at < rowBytes; at += 4) std::memcpy(first + at, pixel, 4);
    for (int y = y0 + 1; y < y1; ++y)
        std::memcpy(&bytes[(static_cast<std::size_t>(y) * into.width() + x0) * 4], first, rowBytes);
    into.apply();
    return true;
}

// The clock is worked out from the frame count, so rounding does not add up: at 1/60 s, frame 3 is
// 500,000 ticks in, where three rounded steps would give 500,001.
void HeadlessBackend::beginFrame(FrameInput& in) {
    in.dt = options_.dt;
    in.screenWidth = options_.width;
    in.screenHeight = options_.height;
    // The clock reads the moment the frame starts: the start plus the frames already run.
    in.wallTicks = options_.startTicks +
                   static_cast<std::int64_t>(std::llround(static_cast<double>(frames_) *
                                                          options_.dt * Time::kTicksPerSecond));
    in.events.insert(in.events.end(), queued_.begin(), queued_.end());
    queued_.clear();
    // Counted after the clock is set, so the first frame reads exactly startTicks.
    ++frames_;
    if (options_.pictures) options_.pictures->beginFrame(options_.width, options_.height);
}

void HeadlessBackend::endFrame() {
    if (options_.pictures) {
        options_.pictures->endFrame(capture_);
        capture_ = nullptr;
        return;
    }
    if (!capture_) return;
    capture_->resize(options_.width, options_.height);
    capture_->fill(renderer_.screenColor);
    capture_->apply();
    capture_ = nullptr;
}

std::filesystem::path HeadlessBackend::defaultSaveFolder() const {
    if (!options_.saveFolder.empty()) return options_.saveFolder;
    return std::filesystem::temp_directory_path() / "gyrolla-headless";
}

} // namespace engine
