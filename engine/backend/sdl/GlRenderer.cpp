// [SECTION] Set-up and frame
// [SECTION] Cameras
// [SECTION] Opaque pass
// [SECTION] Transparent pass
// [SECTION] GUI
// [SECTION] Staging
// [SECTION] Drawing
// [SECTION] Reading the screen
#include "engine/backend/sdl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"
#include "engine/templates/Mesh.h"

namespace engine::sdl {

namespace {

// No test against the view volume is made here: an object behind the camera is still staged, and
// GL clips it. The layer test keeps the object when its layer's single bit is set in the camera's
// mask, so one object can show in one camera and be left out of another.
bool visible(const Component& c, const Camera& camera) {
    return !c.destroying() && c.isActiveAndEnabled() &&
           (camera.cullingMask & Layers::bit(c.object().layer())) != 0;
}

// Clamping comes before the cast, so a colour brighter than 1 saturates at 255 instead of wrapping
// round. Halves round up: 0.5 gives 127.5, stored as 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Where a text anchor's point lies in a rectangle, and the line alignment that goes with it.
Vec2 anchorPoint(const Rect& r, TextAnchor anchor) {
    // The enum's number holds column and row: the remainder by 3 picks left, centre or right, the
    // quotient picks top, middle or bottom. Value 5 gives column 2 and row 1, the middle of the
    // right edge. Since y grows upwards, row 0 adds the full height. Reordering TextAnchor would
    // break this and alignmentFor alike.
    const int a = static_cast<int>(anchor);
    const float x = a % 3 == 0 ? r.x : a % 3 == 1 ? r.x + r.width * 0.5f : r.x + r.width;
    const float y = a / 3 == 0 ? r.y + r.height : a / 3 == 1 ? r.y + r.height * 0.5f : r.y;
    return {x, y};
}

// Takes the column in the same way as anchorPoint, so lines align towards the side their anchor
// lies on: value 7 has remainder 1 and is centred. The row plays no part here; stageGuiDraw hands
// the anchor itself to the layout as well.
TextAlignment alignmentFor(TextAnchor anchor) {
    const int column = static_cast<int>(anchor) % 3;
    return column == 0   ? TextAlignment::Left
           : column == 1 ? TextAlignment::Center
                         : TextAlignment::Right;
}

// collectOpaque falls back on this when a mesh has no material. collectTransparent skips such
// meshes, so they are drawn once, as opaque.
const Material& fallbackMaterial() {
    static const Material plain; // lit white: a renderer with no material still shows its shape
    return plain;
}

} // namespace

// [SECTION] Set-up and frame

GlRenderer::~GlRenderer() {
    // The GL names deleted below belong to a context, so the renderer has to be destroyed while
    // that context is still current.
    if (!ready_) return;
    // A read that outlives the renderer has nothing left to copy.
    for (PackBuffer& pack : packBuffers_) {
        // The pointer is copied first because releaseScreenRead clears pack.read. Releasing goes
        // before setLost, so a mapped buffer is unmapped and a pending fence deleted before the
        // buffer goes.
        if (ScreenRead* read = pack.read) {
            releaseScreenRead(*read);
            read->setLost();
        }
        glDeleteBuffers(1, &pack.buffer);
    }
    resources_.reset();
    for (const MeshProgram& p : meshPrograms_) glDeleteProgram(p.id);
    glDeleteProgram(quadProgram_.id);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &quadBuffer_);
    glDeleteBuffers(1, &quadIndices_);
    glDeleteVertexArrays(1, &quadVao_);
}

// Builds the programs, then the buffers, and ends with one error check for the GL calls. The two
// mesh programs are stored by whether they are textured, the same 0 or 1 that execute uses as an
// index. Drawing and reading methods refuse to work until ready_ is true. On failure error holds
// the reason.
bool GlRenderer::init(bool es, std::string& error) {
    es_ = es;
    // Light per corner where pixels are shaded on the CPU; GYROLLA_VERTEX_LIGHTING=0/1 decides.
    vertexLighting_ = isSoftwareRenderer(rendererName());
    // The first character alone counts: a value that begins with 1 turns it on and another set
    // value turns it off. An unset variable keeps the choice made from the renderer's name.
    if (const char* v = std::getenv("GYROLLA_VERTEX_LIGHTING")) vertexLighting_ = v[0] == '1';
    for (int textured = 0; textured < 2; ++textured)
        if (!buildMeshProgram(es, textured == 1, vertexLighting_, meshPrograms_[textured], error))
            return false;
    if (!buildQuadProgram(es, quadProgram_, error)) return false;
    resources_ = std::make_unique<GlResources>();
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &quadBuffer_);
    glGenBuffers(1, &quadIndices_);
    glGenVertexArrays(1, &quadVao_);

    // The vertex array remembers the buffer and layout set here, so execute needs only to bind it.
    // uploadStreams may replace the buffer's storage later without touching this, since the
    // attributes refer to the buffer's name.
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(kColor);
    // GL_TRUE normalises the bytes, so the 255 that toByte makes of 1.0 reaches the shader as 1.0
    // again.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);
    // Has to follow the creation of quadVao_ and quadIndices_, which it ties together. Room for
    // 4096 quads means 24576 indices, and matches the vertices reserved for quads_ below.
    ensureQuadIndices(4096);

    // Sampler uniforms are kept by the program, so setting them once is enough. Unit 0 is the one
    // execute makes active. The untextured mesh program has no sampler to set.
    glUseProgram(meshPrograms_[1].id);
    glUniform1i(meshPrograms_[1].texture, 0);
    glUseProgram(quadProgram_.id);
    glUniform1i(quadProgram_.texture, 0);
    glUseProgram(0);

    // These lists are cleared and refilled while drawing, and clear keeps their storage, so a
    // scene within these sizes causes no allocation for them. They are starting sizes, not limits.
    staged_.reserve(1024);
    opaque_.reserve(1024);
    transparent_.reserve(512);
    lateTexts_.reserve(64);
    instances_.reserve(1024);
    quads_.reserve(4 * 4096);
    commands_.reserve(256);
    sortedCommands_.reserve(256);
    batchDepths_.reserve(256);
    glyphs_.reserve(512);
    particleOrder_.reserve(1024);
    packBuffers_.reserve(2); // the share grab's, and one to spare
    GLint samples = 0;
    // GL_SAMPLES describes the framebuffer that is bound, so the window's has to be bound before
    // asking. presentScaled picks its way of copying from the answer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    windowMultisampled_ = samples > 0;
    // GL keeps an error flag until it is read, so this one question covers the buffer and
    // attribute calls above.
    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) error = "the graphics driver refused the renderer's buffers";
    return ready_;
}

// Call this before the frame's first camera or GUI. The view is a rectangle within the drawable,
// and camera and read positions are counted from its corner, so later methods add view_.x and
// view_.y to reach window pixels.
void GlRenderer::beginFrame(Size drawable, const RectInt& view) {
    drawable_ = drawable;
    view_ = view;
    // The frame starts black everywhere (the bars around the game view stay so), but that clear
    // waits for the first thing that touches the screen: a camera that clears all of it anyway
    // makes it needless.
    screenStarted_ = false;
    // A clear left over from the last frame can be dropped, because the start of this frame's
    // screen deals with the whole window's depth anew.
    depthClearPending_ = false;
}

// Runs once a frame, before the first thing that touches the window. The caller passes the
// rectangle it is about to fill completely, or null if it makes no such promise. In a 1280x720
// window, {0, 0, 1280, 720} skips the black clear, while {160, 0, 960, 720} leaves bars and so
// gets it. coverClearsDepth says whether the caller's fill clears depth too; if not, that clear is
// put off.
void GlRenderer::startScreen(const RectInt* covered, bool coverClearsDepth) {
    if (screenStarted_) return;
    screenStarted_ = true;
    if (covered && *covered == RectInt{0, 0, drawable_.width, drawable_.height}) {
        if (!coverClearsDepth) deferDepthClear(*covered);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor and the depth mask. With a camera's scissor still on, the bars
    // would keep old pixels, and with the mask off the depth would not be cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawable_.width, drawable_.height);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// One rectangle is remembered at a time. Asking again for the same one costs nothing, and a
// different one first carries out the clear already waiting.
void GlRenderer::deferDepthClear(const RectInt& rect) {
    // Every depth clear sets the same far value, so clears may run in any order; only a draw
    // that tests depth needs them done. A camera that draws nothing then costs no clear.
    if (depthClearPending_ && pendingDepthClear_ != rect) applyDepthClear(rect);
    pendingDepthClear_ = rect;
    depthClearPending_ = true;
}

// Does nothing unless a clear is waiting. Otherwise it leaves the window's framebuffer bound, the
// scissor test on and the scissor at scissorAfter, so a caller that draws into a texture must not
// come through here after binding its target.
void GlRenderer::applyDepthClear(const RectInt& scissorAfter) {
    if (!depthClearPending_) return;
    depthClearPending_ = false;
    const RectInt& r = pendingDepthClear_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glScissor(scissorAfter.x, scissorAfter.y, scissorAfter.width, scissorAfter.height);
}

void GlRenderer::endFrame(Texture* capture) {
    startScreen(nullptr, false); // a frame that drew nothing is black
    if (capture) {
        // The texture takes the view's size, so the bars are not in the capture and the region
        // lands at 0, 0 without an offset.
        capture->resize(view_.width, view_.height);
        readScreen({0, 0, view_.width, view_.height}, *capture, 0, 0);
    }
    // The count moves over at the end of the frame, so lastDrawCalls_ holds a finished frame's
    // total while drawCalls_ starts again at zero.
    lastDrawCalls_ = drawCalls_;
    drawCalls_ = 0;
}

// [SECTION] Cameras

bool GlRenderer::bindCamera(Camera& camera, RectInt& viewport) {
    viewport = camera.pixelRect();
    if (camera.targetTexture) {
        const GLuint framebuffer = resources_->target(*camera.targetTexture);
        // A target that cannot be had makes drawCamera skip this camera.
        if (!framebuffer) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Only the window needs this shift, since a texture starts at its own corner. With a view
        // that begins at x 160, a camera at x 0 draws from window pixel 160.
        viewport.x += view_.x;
        viewport.y += view_.y;
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // The viewport does not limit glClear; the scissor does. Without it, a camera that covers part
    // of the target would clear all of it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    return true;
}

// Binds the reduced target when the camera can use it, and answers false when it has to be drawn
// directly. A camera that does not clear colour draws over what is already in the window, which
// the separate texture does not hold, so it stays at full size. On false the two rectangles are
// not to be relied on.
bool GlRenderer::bindScaled(Camera& camera, RectInt& viewport, RectInt& onScreen) {
    if (renderScale_ >= 1 || camera.targetTexture || camera.clearFlags != ClearFlags::Color)
        return false;
    onScreen = camera.pixelRect();
    if (onScreen.width <= 0 || onScreen.height <= 0) return false;
    // Rounded to the nearest pixel and never below 1: at a scale of 0.5, 1280 becomes 640, 853
    // becomes 427, and a width of 1 stays 1.
    const int w = std::max(1, static_cast<int>(std::lround(onScreen.width * renderScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(onScreen.height * renderScale_)));
    if (scaled_.width() != w || scaled_.height() != h) {
        scaled_.resize(w, h);
        scaled_.name = "scaled world";
    }
    const GLuint framebuffer = resources_->target(scaled_);
    if (!framebuffer) return false;
    scaledFramebuffer_ = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    viewport = {0, 0, w, h};
    glViewport(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, w, h);
    // The shift into window pixels comes last. viewport stays at the texture's own corner, while
    // onScreen tells presentScaled and drawLateTexts where the picture goes.
    onScreen.x += view_.x;
    onScreen.y += view_.y;
    return true;
}

void GlRenderer::presentScaled(const RectInt& onScreen) {
    // The picture fills its rectangle with colour but brings no depth, hence false: when it covers
    // the whole window, the depth clear is put off until the late texts need it.
    startScreen(&onScreen, false);
    if (!windowMultisampled_) {
        // A straight filtered copy; a multisampled window takes no copies, so it gets a quad.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A blit is cut by the scissor too. bindScaled left it at the small texture's size, which
        // would trim the stretched picture.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, scaled_.width(), scaled_.height(), onScreen.x, onScreen.y,
                          onScreen.x + onScreen.width, onScreen.y + onScreen.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ++drawCalls_;
        return;
    }
    // The camera's own streams have been drawn by now, so the lists are free to hold this single
    // quad.
    instances_.clear();
    quads_.clear();
    commands_.clear();
    // The projection below measures from the view's corner, so the offset added in bindScaled
    // comes off again: with onScreen.x and view_.x both 160, x0 is 0.
    const auto x0 = static_cast<float>(onScreen.x - view_.x),
               y0 = static_cast<float>(onScreen.y - view_.y);
    const auto x1 = x0 + static_cast<float>(onScreen.width),
               y1 = y0 + static_cast<float>(onScreen.height);
    const Vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    addQuad(&scaled_, Blend::Opaque, corners, uv, Color(1.0f));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(view_.x, view_.y, view_.width, view_.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view_.x, view_.y, view_.width, view_.height);
    View view;
    view.viewProj = glm::ortho(0.0f, static_cast<float>(view_.width), 0.0f,
                               static_cast<float>(view_.height), -1.0f, 1.0f);
    uploadStreams();
    // Without a world, execute turns the depth test off. GL writes no depth either in that state,
    // so the quad leaves the window's depth as it was, although Opaque switches the depth mask on.
    execute(view, nullptr);
}

void GlRenderer::setRenderScale(float scale) {
    // At 1 bindScaled declines, and cameras draw straight to their targets. The lower limit keeps
    // the width and height to at least about a quarter.
    renderScale_ = std::clamp(scale, 0.25f, 1.0f);
}

std::string GlRenderer::rendererName() {
    // glGetString can answer null, for instance without a current context, and a std::string must
    // not be built from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

// Looks for the names anywhere in the string, with upper and lower case counting as different,
// because drivers add details of their own around them. init takes a match as the sign to light
// per corner.
bool GlRenderer::isSoftwareRenderer(const std::string& name) {
    for (const char* cpu :
         {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "GDI Generic", "swrast"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

// Picks and clears the target, stages the world into the shared lists, uploads them and draws. A
// scaled camera then has its texture stretched onto the window and its texts drawn on top. The
// lists hold one camera's work at a time, so these steps cannot be interleaved with another
// camera's.
void GlRenderer::drawCamera(Camera& camera, Render& world) {
    if (!ready_) return;
    RectInt viewport, onScreen;
    const bool scaled = bindScaled(camera, viewport, onScreen);
    const bool screen = !scaled && !camera.targetTexture;
    if (screen) {
        RectInt covered = camera.pixelRect();
        covered.x += view_.x;
        covered.y += view_.y;
        // Goes before bindCamera because startScreen may change the viewport and switch the
        // scissor off. A camera that does not clear colour passes null, so the black it will draw
        // over is really there. A scaled camera leaves this to presentScaled.
        startScreen(camera.clearFlags == ClearFlags::Color ? &covered : nullptr, true);
    }
    if (!scaled && !bindCamera(camera, viewport)) return;
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == ClearFlags::Color) {
        const Color& c = camera.background;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The clear above reached the whole viewport, depth included, so a waiting clear that lies
        // inside it has nothing left to do. One that sticks out stays pending. For example, {0, 0,
        // 640, 720} lies within {0, 0, 1280, 720} and is dropped.
        const RectInt& p = pendingDepthClear_;
        if (screen && p.x >= viewport.x && p.y >= viewport.y &&
            p.x + p.width <= viewport.x + viewport.width &&
            p.y + p.height <= viewport.y + viewport.height)
            depthClearPending_ = false; // done just now
    } else if (camera.clearFlags == ClearFlags::Depth) {
        // Only a window clear may wait, because applyDepthClear works on framebuffer 0. A
        // texture's depth is cleared while the texture is still bound.
        if (screen)
            deferDepthClear(viewport);
        else
            glClear(GL_DEPTH_BUFFER_BIT);
    }

    View view;
    view.view = camera.viewMatrix();
    view.viewProj = camera.projectionMatrix() * view.view;
    view.right = camera.transform().right();
    view.up = camera.transform().up();

    instances_.clear();
    quads_.clear();
    commands_.clear();
    lateTexts_.clear();
    // Tells collectTransparent to put texts aside in lateTexts_. It is reset right after the
    // collecting, so it cannot affect another camera.
    deferTexts_ = scaled;
    collectOpaque(camera, world, view);
    collectTransparent(camera, world, view);
    deferTexts_ = false;
    // A scaled camera goes on even with nothing staged: its background sits in the texture and
    // still has to reach the window, and there may be texts put aside.
    if (commands_.empty() && !scaled) return;
    // The scissor comes back as the viewport. Cameras that draw into a texture skip this, as it
    // would bind the window in place of their target.
    if (screen) applyDepthClear(viewport);
    uploadStreams();
    execute(view, &world);
    if (scaled) {
        presentScaled(onScreen);
        drawLateTexts(view, world, onScreen);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::drawLateTexts(const View& view, Render& world, const RectInt& onScreen) {
    // The world's text (the HUD among it) at the full size, over the stretched picture, in the
    // order the transparent pass would have drawn it.
    if (lateTexts_.empty()) return;
    // The same order as in collectTransparent, less the queue, which is 0 for all texts. The last
    // comparison settles ties, so equal texts do not swap places from frame to frame.
    std::sort(lateTexts_.begin(), lateTexts_.end(), [](const SortItem& a, const SortItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.n < b.n;
    });
    instances_.clear();
    quads_.clear();
    commands_.clear();
    for (const SortItem& item : lateTexts_) stageTransparent(item, view);
    // The texts are drawn with the depth test on, so a clear still waiting has to happen first.
    // The scaled world's own depth stayed with its texture, so its meshes do not hide these texts.
    applyDepthClear(onScreen);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The camera's matrices serve unchanged, since they lead to clip space and not to pixels; the
    // larger viewport alone brings the full size.
    glViewport(onScreen.x, onScreen.y, onScreen.width, onScreen.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(onScreen.x, onScreen.y, onScreen.width, onScreen.height);
    uploadStreams();
    execute(view, &world);
}

// [SECTION] Opaque pass

void GlRenderer::collectOpaque(const Camera& camera, Render& world, const View& view) {
    // staged_ keeps the instance data in the order found, while opaque_ holds small records with
    // an index into it. The sort then moves the records and leaves the matrices where they are.
    staged_.clear();
    opaque_.clear();
    for (MeshRenderer* r : world.meshes()) {
        if (!r->mesh() || !visible(*r, camera)) continue;
        const Material* m = r->drawnMaterial(0);
        if (!m) m = &fallbackMaterial();
        if (m->transparent()) continue;
        const Mat4 model = r->transform().localToWorld();
        // How far back the thing reaches: its centre's depth plus the half diagonal of its scaled
        // unit cube. Drawn nearest first, the big flat things that reach to the back (the ground,
        // the roads) come last and most of their hidden pixels fail the depth test unshaded.
        const float reach = 0.5f * std::sqrt(glm::dot(Vec3(model[0]), Vec3(model[0])) +
                                             glm::dot(Vec3(model[1]), Vec3(model[1])) +
                                             glm::dot(Vec3(model[2]), Vec3(model[2])));
        // View depth grows away from the camera. A unit cube scaled by 2 at depth 10 reaches 0.5 *
        // sqrt(12), about 1.7, and counts as 11.7. A 100 x 1 x 100 ground at the same depth
        // reaches about 70.7 and counts as 80.7, so it sorts behind.
        const float depth = (view.view * model[3]).z + reach;
        staged_.push_back({model, m->mainColor(), Vec4(m->number("_Glow", 0), 0, 0, 0)});
        opaque_.push_back({r->mesh(), m->texture("_MainTex"), m->shader == Shader::Lit, depth,
                           static_cast<std::uint32_t>(staged_.size() - 1)});
    }
    // One instanced draw per (mesh, look): sort so that equal keys sit together, nearest first
    // within each.
    std::sort(opaque_.begin(), opaque_.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        // std::less orders unrelated pointers reliably, which a bare < does not promise. Which
        // mesh comes first does not matter here, as long as equal ones end up side by side.
        if (a.mesh != b.mesh) return std::less<>()(a.mesh, b.mesh);
        if (a.texture != b.texture) return std::less<>()(a.texture, b.texture);
        if (a.lit != b.lit) return a.lit < b.lit;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.index < b.index;
    });
    batchDepths_.clear();
    for (const OpaqueItem& item : opaque_) {
        // addInstance either lengthens the last command or adds one. When the list has grown, this
        // item opened a new batch, and the sort above makes it that batch's nearest. With A at 5
        // and 9 and B at 2, the batches are (5, 0) and (2, 1), so B is drawn first.
        const std::size_t before = commands_.size();
        addInstance(item.mesh, item.texture, item.lit, Blend::Opaque, staged_[item.index]);
        if (commands_.size() != before) batchDepths_.emplace_back(item.depth, before);
    }
    // The draws too go nearest first, each by its nearest instance. Each draws its own range of
    // the instance stream, so their order is free.
    std::sort(batchDepths_.begin(), batchDepths_.end());
    sortedCommands_.clear();
    for (const auto& [depth, index] : batchDepths_) sortedCommands_.push_back(commands_[index]);
    // The swap keeps only the commands made here. This pass therefore has to run before
    // collectTransparent and start with commands_ empty, as drawCamera arranges.
    commands_.swap(sortedCommands_);
}

// [SECTION] Transparent pass

void GlRenderer::collectTransparent(const Camera& camera, Render& world, const View& view) {
    transparent_.clear();
    auto depthOf = [&](const Component& c) {
        // Measured at the object's position, with no allowance for its size, unlike the opaque
        // pass.
        return (view.view * Vec4(c.transform().position(), 1.0f)).z;
    };
    auto add = [&](ItemKind kind, Component& c, int order, int queue) {
        transparent_.push_back(
            {kind, &c, order, queue, depthOf(c), static_cast<std::uint32_t>(transparent_.size())});
    };
    for (MeshRenderer* r : world.meshes()) {
        const Material* m = r->drawnMaterial(0);
        // The opposite of the test in collectOpaque, so a mesh goes through one pass or the other,
        // judged by its first material.
        if (!r->mesh() || !m || !m->transparent() || !visible(*r, camera)) continue;
        add(ItemKind::Mesh, *r, r->sortingOrder, m->renderQueue);
    }
    // Sprites, like texts and particles, enter with queue 0. Within one sorting order, a mesh with
    // a positive renderQueue is therefore drawn after them, whatever the depths.
    for (SpriteRenderer* s : world.sprites())
        if (visible(*s, camera)) add(ItemKind::Sprite, *s, s->sortingOrder, 0);
    // Text of a camera drawn at a reduced scale waits for the full-size picture (lateTexts_).
    for (TextMesh* t : world.texts())
        if (t->font() && visible(*t, camera)) {
            if (deferTexts_)
                lateTexts_.push_back({ItemKind::Text, t, t->sortingOrder, 0, depthOf(*t),
                                      static_cast<std::uint32_t>(lateTexts_.size())});
            else
                add(ItemKind::Text, *t, t->sortingOrder, 0);
        }
    for (ParticleSystem* p : world.particles())
        if (p->particleCount() > 0 && visible(*p, camera))
            add(ItemKind::Particles, *p, p->sortingOrder, 0);

    // Blending depends on the order of drawing, so it is fixed here in full: sorting order first,
    // then queue, then far to near. An item of order 1 at depth 50 is drawn after one of order 0
    // at depth 3. The running number settles ties, because std::sort does not keep equal items in
    // place.
    std::sort(transparent_.begin(), transparent_.end(), [](const SortItem& a, const SortItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.depth != b.depth) return a.depth > b.depth; // far first
        return a.n < b.n;
    });
    for (const SortItem& item : transparent_) stageTransparent(item, view);
}

void GlRenderer::stageTransparent(const SortItem& item, const View& view) {
    switch (item.kind) {
    case ItemKind::Mesh: {
        auto& r = static_cast<MeshRenderer&>(*item.component);
        // No null check is needed: collectTransparent lets a mesh through only if it has both a
        // mesh and a material.
        const Material& m = *r.drawnMaterial(0);
        const Blend blend = m.shader == Shader::Additive ? Blend::Additive : Blend::Alpha;
        // The false means unlit: transparent meshes get no light whichever shader they name.
        addInstance(
            r.mesh(), m.texture("_MainTex"), false, blend,
            {r.transform().localToWorld(), m.mainColor(), Vec4(m.number("_Glow", 0), 0, 0, 0)});
        return;
    }
    case ItemKind::Sprite:
        addSprite(static_cast<SpriteRenderer&>(*item.component));
        return;
    case ItemKind::Text:
        addText(static_cast<TextMesh&>(*item.component));
        return;
    case ItemKind::Particles:
        addParticles(static_cast<ParticleSystem&>(*item.component), view);
        return;
    }
}

void GlRenderer::addSprite(SpriteRenderer& s) {
    // Like a quad mesh: in the object's x/y plane, seen the right way round from its -z side.
    const Mat4 m = s.transform().localToWorld();
    const float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
    const Vec3 corners[4] = {Vec3(m * Vec4(-hx, -hy, 0, 1)), Vec3(m * Vec4(hx, -hy, 0, 1)),
                             Vec3(m * Vec4(hx, hy, 0, 1)), Vec3(m * Vec4(-hx, hy, 0, 1))};
    // uvRect holds two corners, not a corner and a size. A flip swaps the texture coordinates and
    // leaves the shape alone: a sprite spanning u 0.25 to 0.5 with flipX runs from 0.5 to 0.25.
    float u0 = s.uvRect.x, v0 = s.uvRect.y, u1 = s.uvRect.z, v1 = s.uvRect.w;
    if (s.flipX) std::swap(u0, u1);
    if (s.flipY) std::swap(v0, v1);
    const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    addQuad(s.sprite, s.additive ? Blend::Additive : Blend::Alpha, corners, uv, s.color);
}

void GlRenderer::addText(TextMesh& text) {
    const Mat4 m = text.transform().localToWorld();
    // The glyphs of a text share this atlas and carry their colour in the vertices, so a whole
    // text, and a following one in the same font, merge into one draw.
    const Texture* atlas = &text.font()->atlas();
    for (const GlyphQuad& g : text.quads()) {
        const Vec3 corners[4] = {
            Vec3(m * Vec4(g.min.x, g.min.y, 0, 1)), Vec3(m * Vec4(g.max.x, g.min.y, 0, 1)),
            Vec3(m * Vec4(g.max.x, g.max.y, 0, 1)), Vec3(m * Vec4(g.min.x, g.max.y, 0, 1))};
        const Vec2 uv[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
        addQuad(atlas, Blend::Alpha, corners, uv, g.color);
    }
}

void GlRenderer::addParticles(ParticleSystem& system, const View& view) {
    const auto& particles = system.particles();
    // Only pairs of depth and index are sorted, so the system's own list of particles keeps its
    // order.
    particleOrder_.clear();
    for (std::uint32_t i = 0; i < particles.size(); ++i)
        particleOrder_.emplace_back((view.view * Vec4(particles[i].position, 1.0f)).z, i);
    // Added light does not care about order; smoke drawn over itself does.
    if (!system.additive)
        std::sort(particleOrder_.begin(), particleOrder_.end(), [](const auto& a, const auto& b) {
            // Far first, and by index at equal depth, so that particles lying level do not change
            // places between frames.
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });

    const Texture* texture = system.texture ? system.texture : &resources_->dotTexture();
    const Blend blend = system.additive ? Blend::Additive : Blend::Alpha;
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& [depth, index] : particleOrder_) {
        const Particle& p = particles[index];
        // The share of its life that has passed, from 0 to 1: age 1 of 4 gives 0.25. A lifetime of
        // 0 counts as fully spent, which also avoids dividing by zero.
        const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        Color c = p.color;
        if (system.fadeOut) c.a *= 1.0f - life;
        // Half the side, because the corners are reached from the centre. With size 2, endSize 3
        // and life 0.25, the factor is 1.5 and half is 1.5.
        const float half = 0.5f * p.size * lerp(1.0f, system.endSize, life);
        // Facing the camera, turned by the particle's own spin.
        const float a = p.rotation * kDegToRad;
        // Turns the camera's right and up axes within their own plane, so the quad keeps facing
        // the camera. At 90 degrees r points along up and u along minus right, a quarter turn
        // counter-clockwise.
        const Vec3 r = (view.right * std::cos(a) + view.up * std::sin(a)) * half;
        const Vec3 u = (view.up * std::cos(a) - view.right * std::sin(a)) * half;
        const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                 p.position - r + u};
        addQuad(texture, blend, corners, uv, c);
    }
}

// [SECTION] GUI

void GlRenderer::drawGui(Gui& gui) {
    if (!ready_) return;
    instances_.clear();
    quads_.clear();
    commands_.clear();
    // Staged in the order given and not sorted. Depth testing is off for the GUI, so a later draw
    // covers an earlier one.
    for (const GuiDraw& d : gui.draws()) stageGuiDraw(gui, d);
    if (commands_.empty()) return;
    startScreen(nullptr, false);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(view_.x, view_.y, view_.width, view_.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view_.x, view_.y, view_.width, view_.height);
    View view;
    // One unit is one pixel of the view, counted from its bottom left corner with y upwards. The
    // depth range of -1 to 1 takes in the z of 0 that the GUI's corners have.
    view.viewProj = glm::ortho(0.0f, static_cast<float>(view_.width), 0.0f,
                               static_cast<float>(view_.height), -1.0f, 1.0f);
    uploadStreams();
    execute(view, nullptr);
}

void GlRenderer::stageGuiDraw(Gui& gui, const GuiDraw& d) {
    const Rect& r = d.rect;
    const Vec2 full[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    switch (d.kind) {
    case GuiDrawKind::Texture:
    case GuiDrawKind::Rect: {
        const Vec3 corners[4] = {{r.x, r.y, 0},
                                 {r.x + r.width, r.y, 0},
                                 {r.x + r.width, r.y + r.height, 0},
                                 {r.x, r.y + r.height, 0}};
        // A plain rectangle passes null for the texture. Null is compared like any other texture
        // in addQuad, so neighbouring rectangles share a draw.
        addQuad(d.kind == GuiDrawKind::Texture ? d.texture : nullptr, Blend::Alpha, corners, full,
                d.color);
        return;
    }
    case GuiDrawKind::Label: {
        if (!d.font || d.textLength == 0) return;
        TextStyle style;
        style.size = d.fontSize;
        style.anchor = d.anchor;
        style.alignment = alignmentFor(d.anchor);
        style.color = d.color;
        glyphs_.clear();
        d.font->layout(gui.text(d), style, glyphs_);
        // The layout's positions are relative to the anchor point, so it is added to each corner.
        // For a rectangle at x 100, 200 wide and anchored in the centre, o.x is 200, and a glyph
        // starting at -30 lands at 170.
        const Vec2 o = anchorPoint(r, d.anchor);
        const Texture* atlas = &d.font->atlas();
        for (const GlyphQuad& g : glyphs_) {
            const Vec3 corners[4] = {{o.x + g.min.x, o.y + g.min.y, 0},
                                     {o.x + g.max.x, o.y + g.min.y, 0},
                                     {o.x + g.max.x, o.y + g.max.y, 0},
                                     {o.x + g.min.x, o.y + g.max.y, 0}};
            const Vec2 uv[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
            addQuad(atlas, Blend::Alpha, corners, uv, g.color);
        }
        return;
    }
    }
}

// [SECTION] Staging

void GlRenderer::addInstance(const Mesh* mesh, const Texture* texture, bool lit, Blend blend,
                             const Instance& instance) {
    // The instance is stored in any case; the question is whether the last command can take it in.
    // Looking no further back than the last command keeps the drawing order as staged.
    const auto index = static_cast<std::uint32_t>(instances_.size());
    instances_.push_back(instance);
    if (!commands_.empty()) {
        Command& last = commands_.back();
        // The key has to match, and the command's run has to end exactly where the new instance
        // was put, since one draw reads one unbroken range. With first 4 and count 3, index 7 fits
        // and the count becomes 4. collectOpaque reorders commands, so the last one need not hold
        // the stream's end.
        if (!last.quads && last.mesh == mesh && last.texture == texture && last.lit == lit &&
            last.blend == blend && last.first + last.count == index) {
            ++last.count;
            return;
        }
    }
    commands_.push_back({false, blend, lit, mesh, texture, index, 1});
}

void GlRenderer::addQuad(const Texture* texture, Blend blend, const Vec3 (&corners)[4],
                         const Vec2 (&uv)[4], const Color& color) {
    // Commands count quads, not vertices: with 12 vertices already stored, the new quad has index
    // 3. The corners are expected in order round the quad, which the index pattern relies on.
    const auto index = static_cast<std::uint32_t>(quads_.size() / 4);
    const std::uint8_t c[4] = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    for (int k = 0; k < 4; ++k) quads_.push_back({corners[k], uv[k], {c[0], c[1], c[2], c[3]}});
    if (!commands_.empty()) {
        Command& last = commands_.back();
        if (last.quads && last.texture == texture && last.blend == blend &&
            last.first + last.count == index) {
            ++last.count;
            return;
        }
    }
    commands_.push_back({true, blend, false, nullptr, texture, index, 1});
}

// The indices depend on nothing but a quad's number, so they are written again only when more
// quads are needed than ever before. Capacity doubles: asking for 5000 with room for 4096 makes
// room for 8192.
void GlRenderer::ensureQuadIndices(std::size_t quads) {
    if (quads <= quadIndexCapacity_) return;
    std::size_t capacity = std::max<std::size_t>(quadIndexCapacity_, 1024);
    while (capacity < quads) capacity *= 2;
    std::vector<std::uint32_t> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        // Two triangles share the diagonal from the first corner to the third. Quad 2 starts at
        // vertex 8 and gets 8, 9, 10 and 8, 10, 11.
        const auto v = static_cast<std::uint32_t>(q * 4);
        const std::uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::memcpy(&indices[q * 6], pattern, sizeof pattern);
    }
    // The index buffer's binding is part of the vertex array's state. Binding it under quadVao_ is
    // what lets execute find it, and under another vertex array it would replace that one's
    // indices.
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    quadIndexCapacity_ = capacity;
}

// Has to run after staging and before execute, whose commands are ranges within these buffers. An
// empty list is skipped, as no command refers to it.
void GlRenderer::uploadStreams() {
    // Orphan and refill: the driver hands us fresh memory instead of waiting on the last draw.
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
    }
    if (!quads_.empty()) {
        ensureQuadIndices(quads_.size() / 4);
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
        const auto bytes = static_cast<GLsizeiptr>(quads_.size() * sizeof(QuadVertex));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, quads_.data());
    }
}

// [SECTION] Drawing

void GlRenderer::setBlend(Blend blend) {
    switch (blend) {
    case Blend::Opaque:
        glDisable(GL_BLEND);
        // glClear and opaque draws need the mask on. The two blended modes turn it off: they are
        // still hidden by opaque things in front but do not block what is drawn after them.
        glDepthMask(GL_TRUE);
        return;
    case Blend::Alpha:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives
        // 0.75. With the colour factors it would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        return;
    case Blend::Additive:
        glEnable(GL_BLEND);
        // Adds light to the colour and leaves the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        return;
    }
}

// Draws commands_ in order with the view's matrices. A null world stands for flat drawing, the GUI
// or the stretched picture: no depth test and no light values, as those callers stage quads only.
void GlRenderer::execute(const View& view, Render* world) {
    const bool gui = world == nullptr;
    if (gui)
        glDisable(GL_DEPTH_TEST);
    else
        glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so of two things in the same plane the later one shows.
    glDepthFunc(GL_LEQUAL);
    // Our meshes wind their triangles so that, seen from outside through the left-handed
    // projection, they land counter-clockwise on screen: GL's own front.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);

    // Uniforms belong to a program, so both mesh programs need the values, and need them anew in
    // each call because the camera may have changed.
    for (const MeshProgram& p : meshPrograms_) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
        if (!world) continue;
        const Light* sun = world->sun();
        // The shader wants the way towards the light, hence the minus. Without a sun the colour is
        // zero, and the upward vector is merely a valid direction to pass.
        const Vec3 toLight = sun ? -sun->direction() : Vec3(0, 1, 0);
        const Vec3 light = sun ? Vec3(sun->color) * sun->intensity : Vec3(0.0f);
        glUniform3fv(p.toLight, 1, glm::value_ptr(toLight));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(light));
        glUniform3fv(p.ambient, 1, glm::value_ptr(Vec3(world->ambient)));
    }
    glUseProgram(quadProgram_.id);
    glUniformMatrix4fv(quadProgram_.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));

    // Mirrors the program bound just above, so that runs of commands of one kind do not bind it
    // again. It has to start as the quad program, because that was the last one bound.
    GLuint program = quadProgram_.id;
    for (const Command& cmd : commands_) {
        setBlend(cmd.blend);
        if (cmd.quads) {
            // Uploads a grown font atlas now.
            const GLuint texture = resources_->texture(cmd.texture);
            if (program != quadProgram_.id) glUseProgram(program = quadProgram_.id);
            glDisable(GL_CULL_FACE); // sprites and glyphs may be seen from behind
            glBindTexture(GL_TEXTURE_2D, texture);
            glBindVertexArray(quadVao_);
            // With an index buffer bound, the last argument is an offset in bytes: six indices of
            // four bytes for each quad before the run, so first 3 starts at byte 72.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.count * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.first) * 6 *
                                                   sizeof(std::uint32_t)));
            ++drawCalls_;
            continue;
        }
        const GlMesh* mesh = resources_->mesh(*cmd.mesh, instanceBuffer_);
        // A mesh that yields no GL data is left out, and the rest of the frame is still drawn.
        if (!mesh) continue;
        const GLuint texture = cmd.texture ? resources_->texture(cmd.texture) : 0;
        // A material without a texture skips the sampling (the white texture would change nothing).
        const MeshProgram& mp = meshPrograms_[cmd.texture ? 1 : 0];
        if (program != mp.id) glUseProgram(program = mp.id);
        glUniform1i(mp.lit, cmd.lit ? 1 : 0);
        // Set again for each mesh draw, because quads in between switch culling off.
        glEnable(GL_CULL_FACE);
        if (cmd.texture) glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(mesh->vao);
        // glVertexAttribPointer takes the buffer bound at that moment, so the instance buffer has
        // to be bound before the pointers below are set.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // GLES 3.0 has no base instance: point the instance attributes at this run instead.
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        const std::uintptr_t base = static_cast<std::uintptr_t>(cmd.first) * sizeof(Instance);
        // A matrix takes up four attributes, one for each column. The colour after it is read as
        // floats, unlike the bytes of the quads.
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(kModel0 + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + column * sizeof(Vec4)));
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(kParams, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, params)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(cmd.count));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    // The last command may have been a blended one that left the mask off, and a later depth clear
    // would then do nothing.
    glDepthMask(GL_TRUE);
}

// [SECTION] Reading the screen

bool GlRenderer::clipToView(const RectInt& region, int& x0, int& y0, int& w, int& h) const {
    // The region is in view pixels, from the view's bottom left corner. On false the outputs are
    // not to be used.
    if (!ready_ || region.width <= 0 || region.height <= 0) return false;
    x0 = std::max(0, region.x);
    y0 = std::max(0, region.y);
    // The far edge is cut first and then the start is taken off. In a view 1280 wide, x -10 with
    // width 100 gives x0 0 and w 90, and x 1250 gives w 30. A region wholly outside ends at zero
    // or less and is refused.
    w = std::min(view_.width, region.x + region.width) - x0;
    h = std::min(view_.height, region.y + region.height) - y0;
    return w > 0 && h > 0;
}

bool GlRenderer::readScreen(const RectInt& region, Texture& into, int destX, int destY) {
    // Only what lies inside the game view can be read.
    int x0 = 0, y0 = 0, w = 0, h = 0;
    if (!clipToView(region, x0, y0, w, h)) return false;
    // Before anything is drawn the window still holds undefined or old pixels, so the frame's
    // black start has to be made good before reading.
    startScreen(nullptr, false);
    readBack_.resize(static_cast<std::size_t>(w) * h * 4);
    // The window's own framebuffer: reading it resolves the multisampling as it goes.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Reading into our own memory waits until the card has finished drawing; beginScreenRead is
    // the way that does not wait on the desktop.
    glReadPixels(view_.x + x0, view_.y + y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readBack_.data());
    if (glGetError() != GL_NO_ERROR) return false;

    // Both keep rows bottom-up; the picture is opaque whatever the blending left in alpha.
    ScreenRead::Block block;
    block.rows = readBack_.data();
    block.rowBytes = static_cast<std::size_t>(w) * 4;
    block.opaque = true;
    // What was cut off at the left or bottom moves the block by as much: with region.x -10 and x0
    // 0 it lands 10 pixels further in, so the picture stays in place within the texture.
    block.x = destX + (x0 - region.x);
    block.y = destY + (y0 - region.y);
    block.width = w;
    block.height = h;
    ScreenRead::copyBlock(block, into.mutableBytes().data(), into.width(), into.height());
    into.apply();
    return true;
}

bool GlRenderer::beginScreenRead(const RectInt& region, ScreenRead& read) {
    // Gives up what the object was reading before, which frees its slot for the search below.
    read.release();
    int x0 = 0, y0 = 0, w = 0, h = 0;
    if (!clipToView(region, x0, y0, w, h)) return false;
    startScreen(nullptr, false);
    // The ticket is the index of the first free slot. Slots are not removed while the renderer
    // lives, so a ticket stays valid when the list grows, whereas a pointer to a slot might not.
    std::size_t ticket = 0;
    while (ticket < packBuffers_.size() && packBuffers_[ticket].read) ++ticket;
    if (ticket == packBuffers_.size()) {
        packBuffers_.emplace_back();
        glGenBuffers(1, &packBuffers_.back().buffer);
    }
    PackBuffer& pack = packBuffers_[ticket];
    pack.size = static_cast<GLsizeiptr>(w) * h * 4;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
#ifdef __EMSCRIPTEN__
    pack.rows.resize(static_cast<std::size_t>(pack.size));
    glReadPixels(view_.x + x0, view_.y + y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pack.rows.data());
#else
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pack.buffer);
    // The storage grows when needed and is kept for smaller reads, so repeated reads of one size
    // allocate once. pack.size is the part in use.
    if (pack.capacity < pack.size) {
        glBufferData(GL_PIXEL_PACK_BUFFER, pack.size, nullptr, GL_STREAM_READ);
        pack.capacity = pack.size;
    }
    // With a pack buffer bound, the last argument is an offset into it.
    glReadPixels(view_.x + x0, view_.y + y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
#endif
    // On an error the slot has not been given a reader yet, so it stays free for the next attempt.
    if (glGetError() != GL_NO_ERROR) return false;
    // Marks the slot as taken. The object's address is what packBufferOf compares, so the
    // ScreenRead must stay where it is until it is released or lost.
    pack.read = &read;
    read.setWaiting(*this, ticket, x0 - region.x, y0 - region.y, w, h);
#ifdef __EMSCRIPTEN__
    read.setRows(pack.rows.data(), static_cast<std::size_t>(w) * 4, true);
#else
    // Sent at once, so that a later poll can see the fence pass without flushing itself.
    pack.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
#endif
    return true;
}

// The ticket alone is not enough: a slot may have been freed and given to another read since.
// Comparing the owner as well turns an outdated ticket into null.
GlRenderer::PackBuffer* GlRenderer::packBufferOf(const ScreenRead& read) {
    const std::uintptr_t ticket = read.ticket();
    if (ticket >= packBuffers_.size() || packBuffers_[ticket].read != &read) return nullptr;
    return &packBuffers_[ticket];
}

// Ends in one of three states: lost, if the slot is no longer this read's or mapping fails; still
// waiting, if the card is not done and wait is false; or ready, with the rows handed over. In the
// web build the rows were handed over at the start, so there is nothing more to do.
void GlRenderer::pollScreenRead(ScreenRead& read, bool wait) {
    PackBuffer* pack = packBufferOf(read);
    if (!pack) {
        read.setLost();
        return;
    }
#ifndef __EMSCRIPTEN__
    // The rows have been handed over already, and a buffer cannot be mapped a second time.
    if (pack->mapped) return;
    if (pack->fence) {
        // A timeout of 0 only asks whether the fence has passed. With wait set the question is
        // skipped, and the mapping below does the waiting.
        if (!wait && glClientWaitSync(pack->fence, 0, 0) == GL_TIMEOUT_EXPIRED) return;
        glDeleteSync(pack->fence);
        pack->fence = nullptr;
    }
    // Mapping waits for the card when it has not written the rows yet.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pack->buffer);
    const void* rows = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, pack->size, GL_MAP_READ_BIT);
    // A pack buffer left bound would make readScreen's glReadPixels take its memory address for an
    // offset. The mapping itself does not need the binding to last.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!rows) {
        log("ERROR: GlRenderer::pollScreenRead: the driver did not give the screen's rows back");
        // Nothing is mapped and the fence is gone, so clearing the reader is all it takes to free
        // the slot.
        pack->read = nullptr;
        read.setLost();
        return;
    }
    // The rows are the driver's memory and stay valid until releaseScreenRead unmaps them, which
    // this flag tells it to do.
    pack->mapped = true;
    read.setRows(static_cast<const std::uint8_t*>(rows), static_cast<std::size_t>(read.width()) * 4,
                 true);
#else
    (void)wait;
#endif
}

// Frees the slot at whatever stage the read is. A read without a slot is ignored, so releasing
// twice does no more than releasing once.
void GlRenderer::releaseScreenRead(ScreenRead& read) {
    PackBuffer* pack = packBufferOf(read);
    if (!pack) return;
#ifndef __EMSCRIPTEN__
    // GL refuses to read pixels into a buffer that is still mapped, so it has to be unmapped
    // before the slot is used again.
    if (pack->mapped) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pack->buffer);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        pack->mapped = false;
    }
    if (pack->fence) {
        glDeleteSync(pack->fence);
        pack->fence = nullptr;
    }
#endif
    // This makes the slot free. The buffer and its storage remain for the next beginScreenRead.
    pack->read = nullptr;
}

} // namespace engine::sdl
