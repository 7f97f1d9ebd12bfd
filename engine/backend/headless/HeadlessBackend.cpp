/*
 * Models the whole screen as one colour: a camera that clears to a colour sets it, and screen
 * reads and captures are filled from it. beginFrame hands out the step, size, clock and queued
 * events, and endFrame serves a pending capture. A lent renderer takes over the captures, while
 * timing and input still come from here.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/gui/Gui.h"
#include "engine/templates/Texture.h"
#include "engine/time/Time.h"

namespace engine {

void HeadlessRenderer::drawCamera(Camera& camera, Render&) {
    ++camerasDrawn;
    // Other cameras are still counted but leave the earlier colour standing.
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
    ScreenRead read;
    HeadlessRenderer::beginScreenRead(region, read);
    read.copyInto(into, destX, destY);
    into.apply();
    return true;
}

bool HeadlessRenderer::beginScreenRead(const RectInt& region, ScreenRead& read) {
    // The screen is one colour: converted now, laid over the rows when they are copied out.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    // Channels are clamped before scaling: 0.5 gives 127.5 and rounds to 128, 2.0 gives 255.
    const std::uint8_t pixel[4] = {byte(screenColor.r), byte(screenColor.g), byte(screenColor.b),
                                   byte(screenColor.a)};
    read.setSolid(pixel, std::max(0, region.width), std::max(0, region.height));
    return true;
}

void HeadlessBackend::beginFrame(FrameInput& in) {
    in.dt = options_.dt;
    in.screenWidth = options_.width;
    in.screenHeight = options_.height;
    // The clock reads the moment the frame starts: the start plus the frames already run.
    in.wallTicks = options_.startTicks +
                   static_cast<std::int64_t>(std::llround(static_cast<double>(frames_) *
                                                          options_.dt * Time::kTicksPerSecond));
    // Appended, so events already in the record stay ahead of the queued ones.
    in.events.insert(in.events.end(), queued_.begin(), queued_.end());
    queued_.clear();
    // Counted after the clock is read, so the first frame gets startTicks exactly; with a dt of
    // 0.5 the third reads one second later.
    ++frames_;
    if (options_.pictures) options_.pictures->beginFrame(options_.width, options_.height);
}

void HeadlessBackend::endFrame() {
    if (options_.pictures) {
        options_.pictures->endFrame(capture_);
        // Forgotten once served, so each request covers a single frame.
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
