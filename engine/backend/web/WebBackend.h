#pragma once
// The browser backend: a WebGL2 canvas drawn by the window's GLES 3.0 renderer, the page's touch,
// mouse, keyboard, size and visibility events, the sound through the browser's OpenAL, the save
// folder in the browser's IndexedDB. The browser owns the loop: it calls back once per display
// frame (requestAnimationFrame). Nothing of the browser shows through this header.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend/Backend.h"

namespace engine {

struct WebOptions {
    std::string canvas = "#canvas"; // the canvas element's CSS selector
    bool mute = false;              // no audio device opened at all
    bool antialias = true;          // ask the browser for a multisampled canvas
    // Canvas pixels per CSS pixel at most: a phone at 3× draws more than it shows.
    double maxPixelRatio = 2.0;
    // Fixed-step mode, for replays and tests: every frame lasts `dt` (> 0), the clock starts at
    // `startTicks` and advances with the frames, and the game's screen is width × height whatever
    // the page's size, exactly as on the headless backend. 0: real time and the page's size.
    double fixedDt = 0;
    int width = 768, height = 1024;
    std::int64_t startTicks = 0;
};

// Makes the WebGL2 context on the canvas, the renderer and the sound device. Null with `error`
// set when the browser offers no WebGL2.
std::unique_ptr<Backend> createWebBackend(const WebOptions& options, std::string& error);

// The folder where the browser keeps the player's files between visits.
inline constexpr const char* kWebSaveFolder = "/save";

// Mounts the save folder on IndexedDB and reads what the last visit stored into it; calls
// `ready` once the files are there (the read is asynchronous), also when it failed, after an
// "ERROR: " line: the game then starts from its defaults. Every file written or removed from
// then on is written through to IndexedDB.
void openWebSaveFolder(void (*ready)());

} // namespace engine
