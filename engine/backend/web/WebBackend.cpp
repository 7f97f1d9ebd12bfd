// [SECTION] The page's own calls
// [SECTION] Keys
// [SECTION] Opening the canvas
// [SECTION] The frame
// [SECTION] Events
// [SECTION] The save folder
#include "engine/backend/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/AlAudioDevice.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/InputTranslator.h"
#include "engine/backend/sdl/ViewLayout.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"

// [SECTION] The page's own calls

// clang-format off
// The page's top-left corner of the canvas, so that events on the window can be placed on it.
EM_JS(void, gyrolla_canvas_origin, (const char* selector, double* x, double* y), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var r = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});

// Browsers start sound only from a player's gesture: a touch's end, a click, a key.
EM_JS(void, gyrolla_resume_audio, (), {
    if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state !== 'running')
        AL.currentCtx.audioCtx.resume();
});

// Writes the save folder through to IndexedDB. Saves that come while one write is on its way
// are gathered into one more write after it. `Module.gyrollaSaves` tells the page (and the
// tests) whether everything has reached the database.
EM_JS(void, gyrolla_flush_saves, (), {
    var s = Module.gyrollaSaves || (Module.gyrollaSaves = {busy: false, again: false, flushed: 0});
    if (s.busy) {
        s.again = true;
        return;
    }
    s.busy = true;
    var step = function(error) {
        if (error) err('ERROR: the browser could not store the saved game: ' + error);
        if (s.again) {
            s.again = false;
            FS.syncfs(false, step);
            return;
        }
        s.busy = false;
        s.flushed++;
    };
    FS.syncfs(false, step);
});

// `ready` is the address of a C function taking nothing, as the wasm table knows it.
EM_JS(void, gyrolla_open_save_folder, (const char* folder, int ready), {
    var path = UTF8ToString(folder);
    var done = function(error) {
        if (error) err('ERROR: the browser could not read the saved game: ' + error);
        wasmTable.get(ready)();
    };
    try {
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        done(e);
        return;
    }
    FS.syncfs(true, done);
});

// A phone or tablet: the page can be touched.
EM_JS(int, gyrolla_touch_screen, (), {
    return (navigator.maxTouchPoints || 0) > 0 || 'ontouchstart' in window ? 1 : 0;
});

EM_JS(int, gyrolla_open_link, (const char* url), {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    return w ? 1 : 0;
});
// clang-format on

namespace engine::web {

using sdl::InputTranslator;
using sdl::Size;

namespace {

// A stalled tab (a breakpoint, a page in the background) comes back as one slow frame.
constexpr double kMaxDt = 0.1;

// [SECTION] Keys

// The names the game asks for, from the key's place on the keyboard (KeyboardEvent.code), so a
// French or German layout holds the ball with the same keys; every other key is left to the page.
std::string_view keyName(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return code.substr(3, 1);
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code.substr(5, 1);
    // clang-format off
    struct Named { std::string_view code, name; };
    static constexpr Named kNamed[] = {
        {"Space", "Space"},       {"ControlLeft", "LeftCtrl"}, {"AltLeft", "LeftAlt"},
        {"Escape", "Escape"},     {"Enter", "Return"},         {"NumpadEnter", "Return"},
        {"F11", "F11"},           {"ArrowLeft", "Left"},       {"ArrowRight", "Right"},
        {"ArrowUp", "Up"},        {"ArrowDown", "Down"},
    };
    // clang-format on
    for (const Named& n : kNamed)
        if (n.code == code) return n.name;
    return {};
}

InputTranslator::MouseButton mouseButton(unsigned short button) {
    switch (button) {
    case 0:
        return InputTranslator::MouseButton::Left;
    case 1:
        return InputTranslator::MouseButton::Middle;
    case 2:
        return InputTranslator::MouseButton::Right;
    default:
        return InputTranslator::MouseButton::Other;
    }
}

} // namespace

class WebBackend : public Backend {
public:
    WebBackend() = default;
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    bool open(const WebOptions& options, std::string& error);

    const char* name() const override { return "web"; }
    void beginFrame(FrameInput& in) override;
    void endFrame() override;
    Renderer& renderer() override { return *renderer_; }
    AudioDevice& audio() override { return *audio_; }
    DeviceKind deviceKind() const override {
        return touchScreen_ ? DeviceKind::Handheld : DeviceKind::Desktop;
    }
    std::filesystem::path defaultSaveFolder() const override { return kWebSaveFolder; }
    bool openLink(const std::string& url) override;
    void captureNextFrame(Texture* into) override { capture_ = into; }
    void screenSize(int& width, int& height) const override {
        width = view_.width;
        height = view_.height;
    }

private:
    void updateLayout();
    void registerEvents();
    void touches(int type, const EmscriptenTouchEvent& e);
    void mouse(int type, const EmscriptenMouseEvent& e);
    bool keyboard(int type, const EmscriptenKeyboardEvent& e);
    void focusLost();
    void toggleFullscreen();

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL onFocus(int type, const EmscriptenFocusEvent* e, void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);

    WebOptions options_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<sdl::GlRenderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    InputTranslator input_;
    std::vector<InputEvent> pending_; // what the page delivered since the last frame
    double lastTick_ = -1;            // ms on the page's clock
    std::int64_t frames_ = 0;
    Size drawable_{1, 1};
    RectInt view_{0, 0, 1, 1};
    Vec2 canvasOrigin_{0.0f}; // CSS pixels from the page's top left
    Texture* capture_ = nullptr;
    bool touchScreen_ = false; // the page can be touched (a phone or tablet)
    bool focusPaused_ = false; // a pause was asked for since the page was left
};

// [SECTION] Opening the canvas

WebBackend::~WebBackend() {
    emscripten_html5_remove_all_event_listeners();
    audio_.reset();
    renderer_.reset(); // its GL objects go while the context is still current
    if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebBackend::open(const WebOptions& options, std::string& error) {
    options_ = options;
    touchScreen_ = gyrolla_touch_screen() != 0;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = options.antialias ? EM_TRUE : EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(options.canvas.c_str(), &attributes);
    if (context_ <= 0) {
        context_ = 0;
        error = "this browser offers no WebGL2";
        return false;
    }
    emscripten_webgl_make_context_current(context_);

    renderer_ = std::make_unique<sdl::GlRenderer>();
    if (!renderer_->init(true, error)) return false;
    if (options.mute)
        audio_ = std::make_unique<SilentAudioDevice>();
    else
        audio_ = std::make_unique<sdl::AlAudioDevice>();
    updateLayout();
    registerEvents();
    return true;
}

// [SECTION] The frame

void WebBackend::updateLayout() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssWidth, &cssHeight);
    cssWidth = std::max(1.0, cssWidth);
    cssHeight = std::max(1.0, cssHeight);
    Size drawable;
    if (options_.fixedDt > 0) {
        drawable = {options_.width, options_.height};
    } else {
        const double ratio =
            std::clamp(emscripten_get_device_pixel_ratio(), 1.0, options_.maxPixelRatio);
        drawable = {static_cast<int>(std::lround(cssWidth * ratio)),
                    static_cast<int>(std::lround(cssHeight * ratio))};
    }
    if (!(drawable == drawable_))
        emscripten_set_canvas_element_size(options_.canvas.c_str(), drawable.width,
                                           drawable.height);
    drawable_ = drawable;
    view_ = options_.fixedDt > 0 ? RectInt{0, 0, drawable.width, drawable.height}
                                 : sdl::gameView(drawable, sdl::AspectRange{});
    double x = 0, y = 0;
    gyrolla_canvas_origin(options_.canvas.c_str(), &x, &y);
    canvasOrigin_ = Vec2(static_cast<float>(x), static_cast<float>(y));
    input_.setMapping(
        {{static_cast<int>(std::lround(cssWidth)), static_cast<int>(std::lround(cssHeight))},
         drawable_,
         view_});
}

void WebBackend::beginFrame(FrameInput& in) {
    const double now = emscripten_get_now();
    if (options_.fixedDt > 0) {
        in.dt = options_.fixedDt;
        in.wallTicks =
            options_.startTicks +
            static_cast<std::int64_t>(std::llround(static_cast<double>(frames_) * options_.fixedDt *
                                                   Time::kTicksPerSecond));
    } else {
        in.dt = lastTick_ < 0 ? 1.0 / 60.0 : std::clamp((now - lastTick_) / 1000.0, 0.0, kMaxDt);
        in.wallTicks = wallClockNowTicks();
    }
    lastTick_ = now;
    ++frames_;
    updateLayout();
    in.events.insert(in.events.end(), pending_.begin(), pending_.end());
    pending_.clear();
    in.screenWidth = view_.width;
    in.screenHeight = view_.height;
    emscripten_webgl_make_context_current(context_);
    renderer_->beginFrame(drawable_, view_);
}

void WebBackend::endFrame() {
    // The browser shows the canvas when the callback returns; there is no swap to ask for.
    renderer_->endFrame(capture_);
    capture_ = nullptr;
}

// [SECTION] Events

void WebBackend::registerEvents() {
    const char* canvas = options_.canvas.c_str();
    // Touches on the canvas: held from the start even when the finger slides off it.
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &WebBackend::onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &WebBackend::onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, &WebBackend::onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &WebBackend::onTouch);
    // A button pressed on the canvas and let go anywhere still lets go.
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &WebBackend::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                    &WebBackend::onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                      &WebBackend::onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                    &WebBackend::onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                  &WebBackend::onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                 &WebBackend::onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                  &WebBackend::onFocus);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebBackend::onVisibility);
}

void WebBackend::touches(int type, const EmscriptenTouchEvent& e) {
    updateLayout();
    const auto phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? InputTranslator::FingerPhase::Down
                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputTranslator::FingerPhase::Move
                                                            : InputTranslator::FingerPhase::Up;
    const Size window = input_.mapping().window;
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        if (!t.isChanged) continue;
        const Vec2 normalised(static_cast<float>(t.targetX) / static_cast<float>(window.width),
                              static_cast<float>(t.targetY) / static_cast<float>(window.height));
        input_.finger(phase, t.identifier, normalised, false, pending_);
    }
    if (phase == InputTranslator::FingerPhase::Up) gyrolla_resume_audio();
    focusPaused_ = false;
}

void WebBackend::mouse(int type, const EmscriptenMouseEvent& e) {
    const Vec2 at(static_cast<float>(e.clientX) - canvasOrigin_.x,
                  static_cast<float>(e.clientY) - canvasOrigin_.y);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        input_.mouseMotion(at, false, pending_);
        return;
    }
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    input_.mouseButton(mouseButton(e.button), down, at, false, pending_);
    if (down) gyrolla_resume_audio();
    focusPaused_ = false;
}

bool WebBackend::keyboard(int type, const EmscriptenKeyboardEvent& e) {
    const std::string_view name = keyName(e.code);
    if (name.empty()) return false; // not ours: the page keeps its own keys (reload, devtools)
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down && !e.repeat && name == "F11") toggleFullscreen();
    input_.key(name, down, e.repeat != 0, pending_);
    if (down) gyrolla_resume_audio();
    return true;
}

void WebBackend::focusLost() {
    // A hidden tab stops its animation frames: pause as the window does when it loses focus.
    if (!focusPaused_) input_.focusLost(pending_);
    focusPaused_ = true;
    gyrolla_flush_saves();
}

void WebBackend::toggleFullscreen() {
    EmscriptenFullscreenChangeEvent state;
    if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS &&
        state.isFullscreen) {
        emscripten_exit_fullscreen();
        return;
    }
    // The page itself goes full screen, so its own layout keeps the canvas filling it.
    emscripten_request_fullscreen("#game", EM_TRUE);
}

EM_BOOL WebBackend::onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    static_cast<WebBackend*>(self)->touches(type, *e);
    return EM_TRUE; // no scrolling, zooming, or mouse events made up from the touch
}

EM_BOOL WebBackend::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    static_cast<WebBackend*>(self)->mouse(type, *e);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebBackend::onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    return static_cast<WebBackend*>(self)->keyboard(type, *e) ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebBackend::onFocus(int type, const EmscriptenFocusEvent*, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    if (type == EMSCRIPTEN_EVENT_BLUR)
        backend->focusLost();
    else
        backend->focusPaused_ = false;
    return EM_FALSE;
}

EM_BOOL WebBackend::onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    if (e->hidden)
        backend->focusLost();
    else
        backend->focusPaused_ = false;
    return EM_FALSE;
}

bool WebBackend::openLink(const std::string& url) {
    return gyrolla_open_link(url.c_str()) != 0;
}

} // namespace engine::web

namespace engine {

std::unique_ptr<Backend> createWebBackend(const WebOptions& options, std::string& error) {
    auto backend = std::make_unique<web::WebBackend>();
    if (!backend->open(options, error)) return nullptr;
    return backend;
}

// [SECTION] The save folder

void openWebSaveFolder(void (*ready)()) {
    Platform::setFileChangedHook([] { gyrolla_flush_saves(); });
    gyrolla_open_save_folder(kWebSaveFolder,
                             static_cast<int>(reinterpret_cast<std::intptr_t>(ready)));
}

} // namespace engine
