#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core (or GLES 3.0) context, the sound
// through OpenAL, the mouse, fingers and game controllers as touches and keys. The game sees the
// window's own shape while it is one the game is made for, and a letterboxed view of the nearest
// such shape beyond. Nothing of SDL, GL or AL shows through this header.
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace engine {

class Texture;

struct WindowOptions {
    int width = 768, height = 1024; // requested game size
    bool exactSize = false;         // open at exactly that size, not fitted into the desktop
    bool fullscreen = false;
    bool mute = false; // no audio device opened at all
    bool vsync = true;
    std::string title = "Gyrolla";
    // The shapes the game is made for (width / height); beyond them it is letterboxed.
    float narrowestAspect = 9.0f / 19.5f, widestAspect = 3.0f / 4.0f;
    const Texture* icon = nullptr;          // the window's icon, or none
    std::string saveFolderName = "Gyrolla"; // under the user's data folder
    bool offscreen = false; // on SDL's offscreen driver, whatever SDL_VIDEODRIVER says
};

// Opens the window, GL context and sound device. Null with `error` set when no window can be made.
std::unique_ptr<Backend> createSdlBackend(const WindowOptions& options, std::string& error);

// The window backend's renderer on SDL's offscreen driver (EGL, no display needed), for the
// headless backend to draw with. Null with `error` set when no such context can be made.
std::unique_ptr<FrameRenderer> createOffscreenRenderer(int width, int height, std::string& error);

} // namespace engine
