#pragma once
// The backend with no window and no sound. Frames come at a fixed step; the wall clock starts at a
// fixed moment and advances with the frame time, so a headless run repeats to the bit. Drawing is
// counted, not done: a read of the screen answers with the clear colour of the last camera that
// cleared it (a read begun for later is ready at once, its pixels filled in when copied), and a
// camera with a target texture fills it with its clear colour. Lent a real renderer
// (`HeadlessOptions::pictures`), it draws with that instead.
#include <cstdint>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/backend/Backend.h"
#include "engine/render/Render.h"

namespace engine {

class HeadlessRenderer : public Renderer {
public:
    void drawCamera(Camera& camera, Render& world) override;
    void drawGui(Gui& gui) override;
    bool readScreen(const RectInt& region, Texture& into, int destX, int destY) override;
    bool beginScreenRead(const RectInt& region, ScreenRead& read) override;
    int drawCalls() const override { return 0; }

    Color screenColor{0, 0, 0, 1}; // what the screen was last cleared to
    int camerasDrawn = 0;          // since start
    int guiDrawsLastFrame = 0;
};

// A real renderer lent to the headless backend, so that a headless run can still be pictured: it
// draws each frame of the given size off screen.
class FrameRenderer : public Renderer {
public:
    virtual void beginFrame(int width, int height) = 0;
    // Copies the finished frame into `capture` when given.
    virtual void endFrame(Texture* capture) = 0;
};

struct HeadlessOptions {
    double dt = 1.0 / 60.0;
    int width = 768;
    int height = 1024;
    // 2026-01-01 00:00:00 UTC in 100 ns ticks since 0001-01-01.
    std::int64_t startTicks = 639028224000000000LL;
    std::filesystem::path saveFolder;  // the default save folder
    FrameRenderer* pictures = nullptr; // draws the frames when set; not owned
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(HeadlessOptions options = {}) : options_(std::move(options)) {}
    const char* name() const override { return "headless"; }
    void beginFrame(FrameInput& in) override;
    void endFrame() override;
    void captureNextFrame(Texture* into) override { capture_ = into; }
    Renderer& renderer() override {
        return options_.pictures ? static_cast<Renderer&>(*options_.pictures) : renderer_;
    }
    void screenSize(int& width, int& height) const override {
        width = options_.width;
        height = options_.height;
    }
    AudioDevice& audio() override { return audio_; }
    std::filesystem::path defaultSaveFolder() const override;

    // The screen's size from the next frame on, as a resized window would report it.
    void resize(int width, int height) {
        options_.width = width;
        options_.height = height;
    }
    // Events for the next frame, as a window would have delivered them.
    void queue(const InputEvent& e) { queued_.push_back(e); }
    HeadlessRenderer& headlessRenderer() { return renderer_; }
    const HeadlessOptions& options() const { return options_; }

private:
    HeadlessOptions options_;
    HeadlessRenderer renderer_;
    SilentAudioDevice audio_;
    std::vector<InputEvent> queued_;
    std::int64_t frames_ = 0;
    Texture* capture_ = nullptr;
};

} // namespace engine
