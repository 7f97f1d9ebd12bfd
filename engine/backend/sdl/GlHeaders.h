#pragma once
// The GL entry points the renderer draws with: libepoxy's on the desktop, the browser's WebGL2
// (which is GLES 3.0) on the web.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
