#pragma once
// The window's renderer: OpenGL 3.3 core or GLES 3.0. Each camera's view is drawn in two passes:
// opaque meshes, instanced per (mesh, look) and nearest first, then the transparent things (meshes
// with see-through materials, sprites, text meshes, particles) sorted back to front with
// consecutive quads of one texture batched into one draw. The GUI layer goes on top in screen
// pixels. Everything is in the letterboxed game view: pixel (0, 0) is its bottom-left corner.
//
// Below a render scale of 1, the first camera that clears the screen (the world) draws into a
// smaller picture that is then stretched over its part of the view; later cameras (menus, HUD)
// and the GUI still draw at the full size, so text stays sharp while the world costs fewer
// pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/GlHeaders.h"

#include "engine/backend/sdl/GlResources.h"
#include "engine/backend/sdl/GlShaders.h"
#include "engine/backend/sdl/ViewLayout.h"
#include "engine/render/Render.h"

namespace engine::sdl {

class GlRenderer : public Renderer {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the shaders and buffers on the current context; false with `error` set.
    bool init(bool es, std::string& error);

    // The backend brackets every frame: the drawable and the letterboxed game view inside it.
    void beginFrame(Size drawable, const RectInt& view);
    // Copies the finished frame into `capture` when given, then closes the frame's count.
    void endFrame(Texture* capture);

    void drawCamera(Camera& camera, Render& world) override;
    void drawGui(Gui& gui) override;
    bool readScreen(const RectInt& region, Texture& into, int destX, int destY) override;
    // Into a pixel pack buffer: the card copies the pixels while the frame goes on, and the rows
    // are mapped for the CPU once a fence says they are there. The browser (WebGL2 maps no
    // buffers for reading) reads at once instead.
    bool beginScreenRead(const RectInt& region, ScreenRead& read) override;
    void pollScreenRead(ScreenRead& read, bool wait) override;
    void releaseScreenRead(ScreenRead& read) override;
    int drawCalls() const override { return lastDrawCalls_; }

    // The share of the view's width and height that the world is drawn at, 0.25..1.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    // The name the driver gives its renderer ("llvmpipe (LLVM 15.0.6, 256 bits)").
    static std::string rendererName();
    // True for renderers that rasterise on the CPU, where every pixel counts.
    static bool isSoftwareRenderer(const std::string& name);

private:
    enum class Blend { Opaque, Alpha, Additive };
    enum class ItemKind { Mesh, Sprite, Text, Particles };

    struct Instance {
        Mat4 model;
        Color color;
        Vec4 params; // x: glow
    };
    struct QuadVertex {
        Vec3 position;
        Vec2 uv;
        std::uint8_t color[4];
    };
    // One opaque mesh renderer, keyed for batching.
    struct OpaqueItem {
        const Mesh* mesh;
        const Texture* texture;
        bool lit;
        float depth;         // how far back it reaches in front of the camera
        std::uint32_t index; // into the frame's staged instances
    };
    // One transparent thing, sorted back to front.
    struct SortItem {
        ItemKind kind;
        Component* component;
        int order;       // sorting order: higher draws later
        int queue;       // material render queue: higher draws later
        float depth;     // distance in front of the camera
        std::uint32_t n; // discovery order, for a stable result
    };
    // One draw: a run of mesh instances or of quads.
    struct Command {
        bool quads;
        Blend blend;
        bool lit;
        const Mesh* mesh;
        const Texture* texture;
        std::uint32_t first, count;
    };
    // Where a screen read's pixels wait for the CPU. Kept for the next read once released.
    struct PackBuffer {
        GLuint buffer = 0;
        GLsizeiptr capacity = 0;        // bytes the buffer holds
        GLsizeiptr size = 0;            // bytes of the read it holds
        GLsync fence = nullptr;         // passed once the card has written them
        bool mapped = false;            // the rows are the read's
        ScreenRead* read = nullptr;     // the read it serves; null when free
        std::vector<std::uint8_t> rows; // the browser's, read at once
    };
    struct View {
        Mat4 viewProj{1.0f};
        Mat4 view{1.0f};
        Vec3 right{1, 0, 0}, up{0, 1, 0};
    };

    // [SECTION] Passes
    bool bindCamera(Camera& camera, RectInt& viewport);
    // True when this camera draws into the scaled picture (and binds it).
    bool bindScaled(Camera& camera, RectInt& viewport, RectInt& onScreen);
    // Stretches the scaled picture over the camera's part of the screen.
    void presentScaled(const RectInt& onScreen);
    void drawLateTexts(const View& view, Render& world, const RectInt& onScreen);
    // Lays down the frame's black the first time anything touches the screen, unless `covered`
    // (a clear or a copy about to fill it) is the whole of it; `coverClearsDepth` says whether
    // that fill sets the depth too.
    void startScreen(const RectInt* covered, bool coverClearsDepth);
    // A depth clear of the screen, put off until a draw tests depth there.
    void deferDepthClear(const RectInt& rect);
    void applyDepthClear(const RectInt& scissorAfter);
    void collectOpaque(const Camera& camera, Render& world, const View& view);
    void collectTransparent(const Camera& camera, Render& world, const View& view);
    void stageTransparent(const SortItem& item, const View& view);
    void stageGuiDraw(Gui& gui, const GuiDraw& draw);
    void execute(const View& view, Render* world);

    // [SECTION] Staging
    void addInstance(const Mesh* mesh, const Texture* texture, bool lit, Blend blend,
                     const Instance& instance);
    void addQuad(const Texture* texture, Blend blend, const Vec3 (&corners)[4], const Vec2 (&uv)[4],
                 const Color& color);
    void addParticles(ParticleSystem& system, const View& view);
    void addText(TextMesh& text);
    void addSprite(SpriteRenderer& sprite);
    void uploadStreams();
    void ensureQuadIndices(std::size_t quads);
    void setBlend(Blend blend);

    // [SECTION] Reading the screen
    // The part of a region inside the game view: false when none of it is.
    bool clipToView(const RectInt& region, int& x0, int& y0, int& w, int& h) const;
    PackBuffer* packBufferOf(const ScreenRead& read);

    bool ready_ = false;
    bool es_ = false;
    std::unique_ptr<GlResources> resources_; // made once the context exists
    MeshProgram meshPrograms_[2];            // [textured]
    bool vertexLighting_ = false;
    QuadProgram quadProgram_;
    GLuint instanceBuffer_ = 0;
    GLuint quadVao_ = 0, quadBuffer_ = 0, quadIndices_ = 0;
    std::size_t quadIndexCapacity_ = 0; // in quads

    Size drawable_;
    RectInt view_;
    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;
    float renderScale_ = 1;
    Texture scaled_; // the world's picture below scale 1 (its pixels live on the GPU only)
    GLuint scaledFramebuffer_ = 0;
    bool windowMultisampled_ = false;
    bool screenStarted_ = false;     // this frame has touched the screen
    bool depthClearPending_ = false; // a depth clear of the screen waits for its first draw
    RectInt pendingDepthClear_;
    bool deferTexts_ = false;         // this camera's text waits for the full-size picture
    std::vector<SortItem> lateTexts_; // that text

    // Reused every pass, so a steady frame allocates nothing.
    std::vector<Instance> staged_; // opaque instances before sorting
    std::vector<OpaqueItem> opaque_;
    std::vector<SortItem> transparent_;
    std::vector<Instance> instances_; // the pass's instance stream, in draw order
    std::vector<QuadVertex> quads_;   // the pass's quad stream, four vertices a quad
    std::vector<Command> commands_;
    std::vector<std::pair<float, std::size_t>> batchDepths_; // opaque draws, nearest first
    std::vector<Command> sortedCommands_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<std::pair<float, std::uint32_t>> particleOrder_;
    std::vector<std::uint8_t> readBack_;
    std::vector<PackBuffer> packBuffers_; // one per screen read asked for at once
};

} // namespace engine::sdl
