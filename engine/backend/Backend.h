#pragma once
// The one seam to the machine. A backend paces the frames, gathers what each frame reads from
// outside (time, events, screen size, wall clock), draws the render data and plays the sources.
// Implementations: headless (no window, no sound: tests, simulation, replays) and sdl (a window
// with OpenGL and OpenAL).
#include <filesystem>
#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/FrameInput.h"

namespace engine {

class AudioDevice;
class Renderer;
class Texture;

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;

    // Waits until the next frame is due and fills what it reads from outside.
    virtual void beginFrame(FrameInput& in) = 0;
    // Shows what was drawn.
    virtual void endFrame() = 0;

    // The game's screen in pixels before the first frame (start-up sizes things by it).
    virtual void screenSize(int& width, int& height) const {
        width = 768;
        height = 1024;
    }

    virtual Renderer& renderer() = 0;
    virtual AudioDevice& audio() = 0;
    virtual DeviceKind deviceKind() const { return DeviceKind::Desktop; }
    // Where a player's files live when no save folder is given.
    virtual std::filesystem::path defaultSaveFolder() const = 0;
    // Opens a link in the system's browser; false when it could not.
    virtual bool openLink(const std::string& url) {
        (void)url;
        return false;
    }
    // The next endFrame copies the finished frame, GUI included, into `into` (sized to the
    // screen) before showing it; for screenshots. Null cancels.
    virtual void captureNextFrame(Texture* into) = 0;
    // The frame rate the game asks for (-1: the platform's default).
    virtual void setTargetFrameRate(int fps) { (void)fps; }
};

} // namespace engine
