/*
 * Turns engine textures and meshes into GL objects on first request and keeps them in maps keyed
 * by the engine object's address, so later requests are mostly lookups. texture() and target()
 * share one entry per texture and both fill it through upload(), so a picture a camera draws into
 * can be sampled under the same name. Textures are refreshed when their version moves on, while a
 * mesh is sent once. The calls here, the destructor's included, need the GL context to be current.
 */
#include "engine/backend/sdl/GlResources.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/GlShaders.h"
#include "engine/templates/Mesh.h"

namespace engine::sdl {

namespace {

// Even, so the centre lies between pixels at 31.5 and the dot is symmetric.
constexpr int kDotSize = 64;

// A white dot whose alpha falls off smoothly to the rim: sparks and smoke without a texture.
void paintDot(Texture& dot) {
    dot.resize(kDotSize, kDotSize);
    const float centre = (kDotSize - 1) * 0.5f;
    for (int y = 0; y < kDotSize; ++y)
        for (int x = 0; x < kDotSize; ++x) {
            // Distance in units of the half-width: about 1 at the middle of an edge and about 1.41
            // in the corners, which the clamp below turns into zero alpha.
            const float d = std::hypot(x - centre, y - centre) / centre;
            const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Smoothstep: flat at both ends, so neither the centre nor the rim shows an edge.
            // Halfway out t = 0.5 gives alpha 0.5; at t = 0.25 it is about 0.16.
            dot.setPixel(x, y, Color(1, 1, 1, t * t * (3 - 2 * t)));
        }
    dot.name = "particle dot";
}

} // namespace

GlResources::GlResources() : white_(1, 1, Color(1.0f)) {
    white_.name = "white";
    paintDot(dot_);
}

GlResources::~GlResources() {
    for (auto& [t, gl] : textures_) glDeleteTextures(1, &gl.id);
    // An empty mesh has an entry whose names are all 0, which GL's delete calls ignore.
    for (auto& [m, gl] : meshes_) {
        glDeleteVertexArrays(1, &gl.vao);
        glDeleteBuffers(1, &gl.vertices);
        glDeleteBuffers(1, &gl.indices);
    }
    for (auto& [t, gl] : targets_) {
        glDeleteFramebuffers(1, &gl.framebuffer);
        glDeleteRenderbuffers(1, &gl.depth);
    }
}

// [SECTION] Textures

void GlResources::upload(const Texture& texture, GlTexture& gl) {
    if (!gl.id) glGenTextures(1, &gl.id);
    glBindTexture(GL_TEXTURE_2D, gl.id);
    // An empty texture still gets 1x1 storage, so its name can be bound. Its bytes fall short of
    // the 4 needed, so the storage is made without data.
    const int w = std::max(1, texture.width()), h = std::max(1, texture.height());
    const bool fits = texture.bytes().size() >= static_cast<std::size_t>(w) * h * 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Both keep rows bottom-up, so the bytes go up as they are.
    if (gl.width == w && gl.height == h && fits)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.bytes().data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     fits ? texture.bytes().data() : nullptr);
    gl.width = w;
    gl.height = h;
    gl.version = texture.version();

    const bool point = texture.filter == TextureFilter::Point;
    // Drawing into a texture changes level 0 only, so a target's smaller levels would go stale;
    // point filtering reads level 0 alone.
    const bool mipmaps = !point && !gl.renderTarget;
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // A few levels keep small text and far sprites calm; more would bleed between atlas glyphs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 2 : 0);
    // Filter and wrap reach the card only here, along with an upload.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    point     ? GL_NEAREST
                    : mipmaps ? GL_LINEAR_MIPMAP_LINEAR
                              : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// A new entry starts with id 0, which forces the first upload. Uploading leaves the texture bound
// but a plain lookup binds nothing, so callers must bind the returned name themselves.
GLuint GlResources::texture(const Texture* texture) {
    if (!texture) texture = &white_;
    GlTexture& gl = textures_[texture];
    if (!gl.id || gl.version != texture->version()) upload(*texture, gl);
    return gl.id;
}

// On success the framebuffer is left bound, ready to draw into. An empty texture returns before
// any binding changes; an incomplete framebuffer falls back to binding 0.
GLuint GlResources::target(Texture& texture) {
    if (texture.width() <= 0 || texture.height() <= 0) return 0;
    GlTexture& colour = textures_[&texture];
    const bool becameTarget = !colour.renderTarget; // drop the mipmaps it may have had
    colour.renderTarget = true;
    // Skipped when nothing changed, because an upload would replace what cameras have drawn with
    // the texture's own bytes.
    if (becameTarget || !colour.id || colour.version != texture.version() ||
        colour.width != texture.width() || colour.height != texture.height())
        upload(texture, colour);

    GlTarget& t = targets_[&texture];
    if (!t.framebuffer) {
        glGenFramebuffers(1, &t.framebuffer);
        glGenRenderbuffers(1, &t.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    // Depth must match the colour size. A new target records 0x0, so its first call always
    // allocates; afterwards the attachment stays with the framebuffer until a resize.
    if (t.width != colour.width || t.height != colour.height) {
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, colour.width, colour.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        t.width = colour.width;
        t.height = colour.height;
    }
    // The colour texture may have been made anew (resized): attach it every time.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.id, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return 0;
    }
    return t.framebuffer;
}

// [SECTION] Meshes

const GlMesh* GlResources::mesh(const Mesh& mesh, GLuint instanceBuffer) {
    // An entry is final: later changes to the mesh's vertices are not picked up. One with
    // indexCount 0 stands for an empty mesh and answers null.
    if (auto it = meshes_.find(&mesh); it != meshes_.end())
        return it->second.indexCount ? &it->second : nullptr;
    GlMesh& gl = meshes_[&mesh];
    if (mesh.indices.empty() || mesh.vertices.empty()) return nullptr;
    glGenVertexArrays(1, &gl.vao);
    glGenBuffers(1, &gl.vertices);
    glGenBuffers(1, &gl.indices);
    // Bound before the index buffer, because the vertex array records that binding as part of its
    // own state.
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(kPosition);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so the mesh's
    // vertices must still be bound here.
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Instance attributes: the renderer points them at each batch's range before drawing.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // A divisor of 1 steps these slots once per instance instead of once per vertex, so all of a
    // mesh's corners see the same matrix, colour and params.
    for (GLuint slot = kModel0; slot <= kParams; ++slot) {
        glEnableVertexAttribArray(slot);
        glVertexAttribDivisor(slot, 1);
    }
    // Unbound so that a later index buffer binding cannot replace the one recorded in this mesh.
    glBindVertexArray(0);
    gl.indexCount = static_cast<GLsizei>(mesh.indices.size());
    return &gl;
}

} // namespace engine::sdl
