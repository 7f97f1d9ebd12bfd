#pragma once
// What the renderer keeps on the graphics card: textures (uploaded lazily, again whenever the
// engine texture's version changes, as a font atlas does when it learns new glyphs), meshes
// (once per mesh), render targets for cameras that draw into a texture, and the streaming
// buffers that every frame's instances and quads go through.
#include <cstdint>
#include <unordered_map>

#include "engine/backend/sdl/GlHeaders.h"

#include "engine/templates/Texture.h"

namespace engine {
class Mesh;
}

namespace engine::sdl {

struct GlMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

class GlResources {
public:
    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // The texture's name on the card, uploaded or refreshed as needed; white for null.
    GLuint texture(const Texture* texture);
    // The mesh's vertex array; its instance attributes read from `instanceBuffer`.
    const GlMesh* mesh(const Mesh& mesh, GLuint instanceBuffer);
    // A framebuffer drawing into the texture (its size, with depth); 0 when it cannot be made.
    GLuint target(Texture& texture);

    const Texture& whiteTexture() const { return white_; }
    // The soft round dot that particles without a texture are drawn with.
    const Texture& dotTexture() const { return dot_; }

private:
    struct GlTexture {
        GLuint id = 0;
        std::uint32_t version = 0;
        int width = 0, height = 0;
        bool renderTarget =
            false; // drawn into by a camera: no mipmaps, no re-upload unless changed
    };
    struct GlTarget {
        GLuint framebuffer = 0, depth = 0;
        int width = 0, height = 0;
    };
    void upload(const Texture& texture, GlTexture& gl);

    std::unordered_map<const Texture*, GlTexture> textures_;
    std::unordered_map<const Mesh*, GlMesh> meshes_;
    std::unordered_map<const Texture*, GlTarget> targets_;
    Texture white_;
    Texture dot_;
};

} // namespace engine::sdl
