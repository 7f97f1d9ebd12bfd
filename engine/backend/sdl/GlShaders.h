#pragma once
// The renderer's shader programs: meshes (instanced, lit or unlit, with or without a texture) and
// textured quads (sprites, text, particles, the GUI). One source for both desktop GL 3.3 core and
// GLES 3.0; only the version line differs.
#include <string>

#include "engine/backend/sdl/GlHeaders.h"

namespace engine::sdl {

struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, texture = -1, lit = -1, toLight = -1, lightColor = -1, ambient = -1;
};

struct QuadProgram {
    GLuint id = 0;
    GLint viewProj = -1, texture = -1;
};

// Vertex attribute slots shared by the shaders and the vertex arrays.
enum AttributeSlot : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kModel0 = 3, // four columns: 3..6
    kColor = 7,
    kParams = 8, // x: glow
};

// `textured`: samples the material's texture; `vertexLighting`: lights the corners, not the pixels.
bool buildMeshProgram(bool es, bool textured, bool vertexLighting, MeshProgram& out,
                      std::string& error);
bool buildQuadProgram(bool es, QuadProgram& out, std::string& error);

} // namespace engine::sdl
