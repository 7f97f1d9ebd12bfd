#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core (or GLES 3.0) context, the sound
// through OpenAL, the mouse and fingers as touches. The game view is letterboxed to a portrait
// shape inside the window. Nothing of SDL, GL or AL shows through this header.
#include <memory>
#include <string>

#include "engine/backend/Backend.h"

namespace engine {

struct WindowOptions {
    int width = 768, height = 1024; // requested game size; the window fits it into the desktop
    bool fullscreen = false;
    bool mute = false; // no audio device opened at all
    bool vsync = true;
    std::string title = "Gyrolla";
    float virtualAspect = 768.0f / 1024.0f; // letterbox aspect (width / height)
};

// Opens the window, GL context and sound device. Null with `error` set when no window can be made.
std::unique_ptr<Backend> createSdlBackend(const WindowOptions& options, std::string& error);

} // namespace engine
