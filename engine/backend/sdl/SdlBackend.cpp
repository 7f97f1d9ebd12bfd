// [SECTION] Keys
// [SECTION] Opening the window
// [SECTION] The frame
// [SECTION] Events
// [SECTION] Platform services
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/backend/sdl/AlAudioDevice.h"
#include "engine/backend/sdl/FfmpegVideoDecoder.h"
#include "engine/backend/sdl/FramePacer.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/InputTranslator.h"
#include "engine/backend/sdl/RenderScaler.h"
#include "engine/backend/sdl/ViewLayout.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/VideoPlayer.h"
#include "engine/templates/Texture.h"

namespace engine::sdl {

namespace {

// Room left above the window for its title bar when fitting it into the desktop.
constexpr int kTitleBarAllowance = 64;

// [SECTION] Keys

// The names the game asks for; every other key is ignored.
std::string_view keyName(SDL_Keycode key) {
    // clang-format off
    static constexpr const char* kLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                 "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static constexpr const char* kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // clang-format on
    if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
    if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
    switch (key) {
    case SDLK_SPACE:
        return "Space";
    case SDLK_LCTRL:
        return "LeftCtrl";
    case SDLK_LALT:
        return "LeftAlt";
    case SDLK_ESCAPE:
        return "Escape";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "Return";
    case SDLK_F1:
        return "F1";
    case SDLK_F11:
        return "F11";
    case SDLK_LEFT:
        return "Left";
    case SDLK_RIGHT:
        return "Right";
    case SDLK_UP:
        return "Up";
    case SDLK_DOWN:
        return "Down";
    default:
        return {};
    }
}

InputTranslator::PadButton padButton(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return InputTranslator::PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return InputTranslator::PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return InputTranslator::PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return InputTranslator::PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START:
        return InputTranslator::PadButton::Start;
    default:
        return InputTranslator::PadButton::Other;
    }
}

InputTranslator::MouseButton mouseButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return InputTranslator::MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return InputTranslator::MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return InputTranslator::MouseButton::Middle;
    default:
        return InputTranslator::MouseButton::Other;
    }
}

} // namespace

class SdlBackend : public Backend {
public:
    SdlBackend() = default;
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool open(const WindowOptions& options, std::string& error);
    GlRenderer& glRenderer() { return *renderer_; }

    const char* name() const override { return "sdl"; }
    void beginFrame(FrameInput& in) override;
    void endFrame() override;
    Renderer& renderer() override { return *renderer_; }
    AudioDevice& audio() override { return *audio_; }
    std::filesystem::path defaultSaveFolder() const override;
    bool openLink(const std::string& url) override;
    void captureNextFrame(Texture* into) override { capture_ = into; }
    void setTargetFrameRate(int fps) override { pacer_.setRate(fps); }
    void screenSize(int& width, int& height) const override {
        width = view_.width;
        height = view_.height;
    }

private:
    bool openAnyContext(const WindowOptions& options, bool& es, std::string& error);
    void closeContext();
    bool openContext(const WindowOptions& options, Size size, bool es, bool multisample,
                     std::string& error);
    Size windowSize(const WindowOptions& options) const;
    void setVsync(bool wanted);
    void updateLayout();
    void pollEvents(std::vector<InputEvent>& out);
    void windowEvent(const SDL_WindowEvent& e, std::vector<InputEvent>& out);
    void toggleFullscreen();
    void setIcon(const Texture& icon);
    void controllerAdded(int deviceIndex);
    void controllerRemoved(SDL_JoystickID id);

    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    InputTranslator input_;
    SteadyPaceClock clock_;
    FramePacer pacer_{clock_};
    AspectRange range_;
    WindowOptions options_;
    std::vector<SDL_GameController*> controllers_;
    RectInt view_;
    Size drawable_;
    Texture* capture_ = nullptr;
    bool shown_ = false;           // the window appears with its first frame
    bool quitSent_ = false;        // one quit is enough, though the window and the app both say so
    bool focusPaused_ = false;     // a pause was asked for since the focus went
    bool finishEachFrame_ = false; // the driver's swap does not pace the renderer (offscreen)
    RenderScaler scaler_;
    double workStart_ = 0; // when this frame's work began, on the pacer's clock
};

// [SECTION] Opening the window

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

SdlBackend::~SdlBackend() {
    VideoPlayer::setDecoderFactory(nullptr);
    audio_.reset();
    renderer_.reset(); // its GL objects go while the context is still current
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(kSubsystems);
}

Size SdlBackend::windowSize(const WindowOptions& options) const {
    const Size requested{options.width, options.height};
    // The offscreen driver's display is made up; fitting into it would only shrink the picture.
    if (options.exactSize || std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen")
        return requested;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return requested;
    return fitWindow(requested, {usable.w, usable.h}, kTitleBarAllowance);
}

bool SdlBackend::openContext(const WindowOptions& options, Size size, bool es, bool multisample,
                             std::string& error) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    if (!es) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);

    // Hidden until its first frame is drawn: a window shown before then is a black rectangle for
    // as long as the game takes to start.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    bool ok = context_ && SDL_GL_MakeCurrent(window_, context_) == 0;
    if (!ok) error = SDL_GetError();
    // The context may come back newer than asked, but never older.
    if (ok && es && (epoxy_is_desktop_gl() || epoxy_gl_version() < 30)) {
        ok = false;
        error = "no GLES 3.0 context";
    }
    if (ok && !es && (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33)) {
        ok = false;
        error = "no OpenGL 3.3 core context";
    }
    if (ok) return true;
    closeContext();
    return false;
}

void SdlBackend::closeContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void SdlBackend::setVsync(bool wanted) {
    bool claimed = false;
    if (wanted) claimed = SDL_GL_SetSwapInterval(1) == 0;
    if (!claimed) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
    pacer_.setVsync(claimed, hz);
}

bool SdlBackend::openAnyContext(const WindowOptions& options, bool& es, std::string& error) {
    // Desktop GL first, then GLES (phones, the browser, some drivers); 4× MSAA where it is offered.
    // GYROLLA_GLES=1 skips straight to GLES, to try that path on a desktop.
    // GYROLLA_MSAA=0 goes without; GYROLLA_MSAA=1 keeps it even on a software renderer.
    const char* forceEs = std::getenv("GYROLLA_GLES");
    const char* msaa = std::getenv("GYROLLA_MSAA");
    const bool onlyEs = forceEs && std::string_view(forceEs) == "1";
    const bool noMsaa = msaa && std::string_view(msaa) == "0";
    struct Attempt {
        bool es, multisample;
    };
    constexpr Attempt kAttempts[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    const Size size = windowSize(options);
    std::string why = "no context was tried";
    const bool forceMsaa = msaa && std::string_view(msaa) == "1";
    for (const Attempt& a : kAttempts) {
        if ((onlyEs && !a.es) || (noMsaa && a.multisample)) continue;
        if (!openContext(options, size, a.es, a.multisample, why)) continue;
        // A renderer on the CPU pays for every sample: there the edges go without (the scaled
        // world's stretch softens them anyway), unless GYROLLA_MSAA=1 asks for them.
        if (a.multisample && !forceMsaa &&
            GlRenderer::isSoftwareRenderer(GlRenderer::rendererName())) {
            closeContext();
            continue;
        }
        es = a.es;
        return true;
    }
    error = "no OpenGL 3.3 or GLES 3.0 window: " + why;
    return false;
}

bool SdlBackend::open(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The click that brings the window back is meant for the game too (the resume button).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        // No controller support is no reason to go without a window.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL: ") + SDL_GetError();
            return false;
        }
        engine::logWarning(std::string("no game controllers: ") + SDL_GetError());
    }
    sdlStarted_ = true;
    options_ = options;
    range_ = {options.narrowestAspect, options.widestAspect};
    bool es = false;
    if (!openAnyContext(options, es, error)) return false;
    setVsync(options.vsync);
    finishEachFrame_ = std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen";
    if (options.icon) setIcon(*options.icon);

    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->init(es, error)) return false;
    // The world's render scale: GYROLLA_RENDER_SCALE fixes it; otherwise a graphics card follows
    // its frame times from the full size. A renderer on the CPU stays at the full size: there the
    // stretch of a smaller picture costs as much as the pixels it saves (measured on llvmpipe).
    const bool software = GlRenderer::isSoftwareRenderer(GlRenderer::rendererName());
    if (const char* fixed = std::getenv("GYROLLA_RENDER_SCALE"))
        scaler_ = RenderScaler(static_cast<float>(std::atof(fixed)), true);
    else
        scaler_ = RenderScaler(1.0f, software);
    renderer_->setRenderScale(scaler_.scale());
    if (options.mute)
        audio_ = std::make_unique<SilentAudioDevice>();
    else
        audio_ = std::make_unique<AlAudioDevice>();
    updateLayout();
    return true;
}

// [SECTION] The frame

void SdlBackend::updateLayout() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    drawable_ = {std::max(1, dw), std::max(1, dh)};
    view_ = gameView(drawable_, range_);
    input_.setMapping({{std::max(1, ww), std::max(1, wh)}, drawable_, view_});
}

void SdlBackend::beginFrame(FrameInput& in) {
    in.dt = pacer_.tick();
    workStart_ = clock_.now();
    updateLayout();
    pollEvents(in.events);
    updateLayout(); // a resize among the events counts from this frame on
    in.wallTicks = wallClockNowTicks();
    in.screenWidth = view_.width;
    in.screenHeight = view_.height;
    renderer_->beginFrame(drawable_, view_);
}

void SdlBackend::endFrame() {
    renderer_->endFrame(capture_);
    capture_ = nullptr;
    if (!shown_) {
        // Shown before the swap, so the first picture lands in a window already on screen.
        SDL_ShowWindow(window_);
        SDL_PumpEvents();
        shown_ = true;
    }
    SDL_GL_SwapWindow(window_);
    // The offscreen driver's swap shows nothing and waits for nothing: without a finish the
    // renderer queues frame after frame (memory grows, then the next read-back stalls).
    if (finishEachFrame_) glFinish();
    // Against the game's budget of a frame at the default rate: a game that asks for more
    // frames than that still keeps its picture.
    renderer_->setRenderScale(
        scaler_.frame(clock_.now() - workStart_, 1.0 / FramePacer::kDefaultRate));
}

// [SECTION] Events

void SdlBackend::pollEvents(std::vector<InputEvent>& out) {
    quitSent_ = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            if (!quitSent_) input_.quit(out);
            quitSent_ = true;
            break;
        case SDL_WINDOWEVENT:
            windowEvent(e.window, out);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!focusPaused_) input_.focusLost(out);
            focusPaused_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const std::string_view name = keyName(e.key.keysym.sym);
            if (down && !e.key.repeat && name == "F11") toggleFullscreen();
            input_.key(name, down, e.key.repeat != 0, out);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            controllerAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            controllerRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            input_.padButton(padButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, out);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            input_.mouseButton(mouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                               Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                               e.button.which == SDL_TOUCH_MOUSEID, out);
            break;
        case SDL_MOUSEMOTION:
            input_.mouseMotion(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                               e.motion.which == SDL_TOUCH_MOUSEID, out);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto phase = e.type == SDL_FINGERDOWN ? InputTranslator::FingerPhase::Down
                               : e.type == SDL_FINGERUP ? InputTranslator::FingerPhase::Up
                                                        : InputTranslator::FingerPhase::Move;
            input_.finger(phase, static_cast<std::int64_t>(e.tfinger.fingerId),
                          Vec2(e.tfinger.x, e.tfinger.y), e.tfinger.touchId == SDL_MOUSE_TOUCHID,
                          out);
            break;
        }
        default:
            break;
        }
    }
}

void SdlBackend::windowEvent(const SDL_WindowEvent& e, std::vector<InputEvent>& out) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        if (!quitSent_) input_.quit(out);
        quitSent_ = true;
        return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        // Minimising loses the focus as well: ask for one pause, not two.
        if (!focusPaused_) input_.focusLost(out);
        focusPaused_ = true;
        return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        focusPaused_ = false;
        return;
    default:
        return;
    }
}

void SdlBackend::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlBackend::setIcon(const Texture& icon) {
    if (icon.width() <= 0 || icon.height() <= 0) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon.width(), icon.height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_LockSurface(surface);
    for (int y = 0; y < icon.height(); ++y) {
        // The texture keeps its bottom row first, a surface its top row.
        auto* row = static_cast<Uint8*>(surface->pixels) + (icon.height() - 1 - y) * surface->pitch;
        for (int x = 0; x < icon.width(); ++x) {
            const Color c = icon.pixel(x, y);
            for (int k = 0; k < 4; ++k)
                row[4 * x + k] = static_cast<Uint8>(std::lround(clamp01(c[k]) * 255.0f));
        }
    }
    SDL_UnlockSurface(surface);
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void SdlBackend::controllerAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    // Added at start-up and announced again: keep one handle a controller.
    for (SDL_GameController* known : controllers_)
        if (known == c) {
            SDL_GameControllerClose(c);
            return;
        }
    controllers_.push_back(c);
    const char* name = SDL_GameControllerName(c);
    engine::log(std::string("game controller: ") + (name ? name : "unnamed"));
}

void SdlBackend::controllerRemoved(SDL_JoystickID id) {
    std::erase_if(controllers_, [id](SDL_GameController* c) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != id) return false;
        SDL_GameControllerClose(c);
        return true;
    });
}

// [SECTION] Platform services

std::filesystem::path SdlBackend::defaultSaveFolder() const {
    // One folder under the user's data folder, with no maker's folder around it.
    char* path = SDL_GetPrefPath("", options_.saveFolderName.c_str());
    if (!path) return std::filesystem::temp_directory_path() / "Gyrolla";
    std::filesystem::path folder(path);
    SDL_free(path);
    // Earlier builds kept the saves one folder deeper, under the maker's name that was the same.
    Platform::adoptOlderSaves(folder / options_.saveFolderName, folder);
    return folder;
}

bool SdlBackend::openLink(const std::string& url) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    return SDL_OpenURL(url.c_str()) == 0;
#else
    (void)url;
    return false;
#endif
}

} // namespace engine::sdl

namespace engine {

std::unique_ptr<Backend> createSdlBackend(const WindowOptions& options, std::string& error) {
    auto backend = std::make_unique<sdl::SdlBackend>();
    if (!backend->open(options, error)) return nullptr;
    // Video players in this window get pictures.
    VideoPlayer::setDecoderFactory([] { return std::make_unique<sdl::FfmpegVideoDecoder>(); });
    return backend;
}

namespace {

// An offscreen window that only lends its renderer: no events are read, nothing is shown.
class OffscreenRenderer : public FrameRenderer {
public:
    explicit OffscreenRenderer(std::unique_ptr<sdl::SdlBackend> window)
        : window_(std::move(window)) {}
    void beginFrame(int width, int height) override {
        gl().beginFrame({width, height}, {0, 0, width, height});
    }
    void endFrame(Texture* capture) override { gl().endFrame(capture); }
    void drawCamera(Camera& camera, Render& world) override { gl().drawCamera(camera, world); }
    void drawGui(Gui& gui) override { gl().drawGui(gui); }
    bool readScreen(const RectInt& region, Texture& into, int destX, int destY) override {
        return gl().readScreen(region, into, destX, destY);
    }
    bool beginScreenRead(const RectInt& region, ScreenRead& read) override {
        return gl().beginScreenRead(region, read);
    }
    int drawCalls() const override { return window_->glRenderer().drawCalls(); }

private:
    sdl::GlRenderer& gl() { return window_->glRenderer(); }
    std::unique_ptr<sdl::SdlBackend> window_;
};

} // namespace

std::unique_ptr<FrameRenderer> createOffscreenRenderer(int width, int height, std::string& error) {
    WindowOptions w;
    w.width = width;
    w.height = height;
    w.exactSize = true;
    w.mute = true;
    w.vsync = false;
    w.offscreen = true;
    auto window = std::make_unique<sdl::SdlBackend>();
    if (!window->open(w, error)) return nullptr;
    return std::make_unique<OffscreenRenderer>(std::move(window));
}

} // namespace engine
