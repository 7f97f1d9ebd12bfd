// The window backend drawing real pictures: a small scene on SDL's offscreen driver, read back
// and checked pixel by pixel. Each test runs on desktop GL and on GLES. Set
// GYROLLA_WINDOW_PICTURES to a folder to keep every captured frame as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"
#include "tests/support/ScreenReadCase.h"

namespace {

using namespace engine;

enum class Flavour { Desktop, Gles };

// A window a little wider than the game's 3:4: the view is 240 × 320 with bars on both sides.
constexpr int kWindowWidth = 256, kWindowHeight = 320;
constexpr int kViewWidth = 240, kViewHeight = 320;
constexpr float kTolerance = 4.0f / 255.0f;

const Color kSky{0.10f, 0.30f, 0.80f, 1.0f};
const Color kOrange{0.90f, 0.50f, 0.20f, 1.0f};

::testing::AssertionResult colourNear(const Color& actual, const Color& expected,
                                      float tolerance = kTolerance) {
    const Vec3 d = glm::abs(Vec3(actual) - Vec3(expected));
    if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// What the lit shader should give a surface with this normal.
Color litColour(const Color& base, Vec3 normal, const Light& sun, const Color& ambient) {
    const float facing = std::max(0.0f, glm::dot(glm::normalize(normal), -sun.direction()));
    return glm::clamp(
        Color(Vec3(base) * (Vec3(ambient) + Vec3(sun.color) * sun.intensity * facing), 1.0f), 0.0f,
        1.0f);
}

// Draws whatever the test asks for in the GUI pass, or reads the screen after its camera.
class Hooks : public Component {
public:
    std::function<void(Gui&)> gui;
    std::function<void(Camera&)> afterRender;
    void onGui(Gui& g) override {
        if (gui) gui(g);
    }
    void onAfterRender(Camera& c) override {
        if (afterRender) afterRender(c);
    }
};

// A 2 × 2 picture with a different colour in each corner, to see which way round it lands.
void paintCorners(Texture& t) {
    t.resize(2, 2);
    t.filter = TextureFilter::Point;
    t.setPixel(0, 0, Color(1, 0, 0, 1)); // bottom left: red
    t.setPixel(1, 0, Color(0, 1, 0, 1)); // bottom right: green
    t.setPixel(0, 1, Color(0, 0, 1, 1)); // top left: blue
    t.setPixel(1, 1, Color(1, 1, 1, 1)); // top right: white
    t.apply();
}

class WindowScene : public ::testing::TestWithParam<Flavour> {
protected:
    void SetUp() override {
        setenv("GYROLLA_GLES", GetParam() == Flavour::Gles ? "1" : "0", 1);
        // The pictures here are of the renderer at full size, whatever the machine's speed.
        setenv("GYROLLA_RENDER_SCALE", renderScale_, 1);
        open();
    }
    void open() {
        WindowOptions w;
        w.width = windowWidth_;
        w.height = kWindowHeight;
        w.vsync = false;
        w.mute = true;
        std::string error;
        backend_ = createSdlBackend(w, error);
        if (!backend_) GTEST_SKIP() << "no window can be made here: " << error;
        RuntimeOptions options;
        options.resources = GYROLLA_RESOURCE_DIR;
        options.saveFolder = std::filesystem::temp_directory_path() / "gyrolla-window-tests";
        runtime_ = std::make_unique<Runtime>(*backend_, options);
        ASSERT_TRUE(runtime_->ok());
    }
    void TearDown() override {
        runtime_.reset();
        backend_.reset();
        unsetenv("GYROLLA_RENDER_SCALE");
    }
    // The same window again at another render scale.
    void reopen(const char* scale) {
        TearDown();
        setenv("GYROLLA_RENDER_SCALE", scale, 1);
        open();
    }
    const char* renderScale_ = "1";
    int windowWidth_ = kWindowWidth;

    Scene& scene() { return runtime_->scene(); }

    // Runs one frame and answers its finished picture.
    Texture frame(FrameInput* seen = nullptr) {
        Texture picture;
        backend_->captureNextFrame(&picture);
        FrameInput in;
        backend_->beginFrame(in);
        runtime_->frame(in);
        backend_->endFrame();
        if (seen) *seen = in;
        keep(picture);
        return picture;
    }

    void keep(const Texture& picture) {
        const char* folder = std::getenv("GYROLLA_WINDOW_PICTURES");
        if (!folder) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        std::string error;
        Platform::writeFile(std::filesystem::path(folder) / (name + ".png"), picture.encodePng(),
                            error);
    }

    Camera& addCamera(const Vec3& position, const Color& background, float depth = 0) {
        SceneObject& o = scene().createObject("Camera");
        o.transform().setPosition(position);
        auto& c = o.addComponent<Camera>();
        c.background = background;
        c.depth = depth;
        return c;
    }

    Light& addSun(const Vec3& direction, float intensity = 0.6f) {
        SceneObject& o = scene().createObject("Sun");
        o.transform().setRotation(lookRotation(direction));
        auto& l = o.addComponent<Light>();
        l.color = Color(1.0f);
        l.intensity = intensity;
        return l;
    }

    Material& material(Shader shader, const Color& colour) {
        Material& m = materials_.emplace_back();
        m.shader = shader;
        m.setColor("_MainColor", colour);
        return m;
    }

    MeshRenderer& addMesh(std::string_view mesh, const Vec3& position, const Vec3& euler,
                          float size, Material& m) {
        SceneObject& o = scene().createObject("Mesh");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        o.transform().setLocalScale(Vec3(size));
        auto& r = o.addComponent<MeshRenderer>();
        r.setMesh(runtime_->assets().mesh(mesh));
        r.setSharedMaterial(&m);
        return r;
    }

    Hooks& addHooks() { return scene().createObject("Hooks").addComponent<Hooks>(); }

    Texture& texture() { return textures_.emplace_back(); }

    static Vec2 onScreen(const Camera& camera, const Vec3& world) {
        return Vec2(camera.worldToScreenPoint(world));
    }
    static Color at(const Texture& t, Vec2 p) {
        return t.pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }

    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Runtime> runtime_;
    std::deque<Material> materials_;
    std::deque<Texture> textures_;
};

// [SECTION] Meshes and light

TEST_P(WindowScene, LitCubeInFrontOfTheBackgroundInALetterboxedView) {
    Camera& camera = addCamera({0, 0, -5}, kSky);
    Light& sun = addSun({0.3f, -0.5f, 0.8f});
    addMesh("box", {0, 0, 0}, {0, 0, 0}, 1.5f, material(Shader::Lit, kOrange));

    FrameInput in;
    const Texture picture = frame(&in);
    EXPECT_EQ(in.screenWidth, kViewWidth);
    EXPECT_EQ(in.screenHeight, kViewHeight);
    ASSERT_EQ(picture.width(), kViewWidth);
    ASSERT_EQ(picture.height(), kViewHeight);
    // The face towards the camera has its normal along -z.
    const Color face = litColour(kOrange, {0, 0, -1}, sun, runtime_->render().ambient);
    EXPECT_TRUE(colourNear(at(picture, onScreen(camera, {0, 0, 0})), face));
    for (const Vec2 corner : {Vec2(1, 1), Vec2(kViewWidth - 2, 1), Vec2(1, kViewHeight - 2),
                              Vec2(kViewWidth - 2, kViewHeight - 2)})
        EXPECT_TRUE(colourNear(at(picture, corner), kSky))
            << "corner " << corner.x << ", " << corner.y;
}

TEST_P(WindowScene, TurnedCubeShowsEachFaceShadedByItsOwnNormal) {
    // Turned 45° about y: its -z face looks left towards the camera, its +x face right. Inside-out
    // winding or wrong normals would swap or darken them.
    Camera& camera = addCamera({0, 0, -5}, kSky);
    Light& sun = addSun({1.0f, -0.5f, 1.0f});
    addMesh("box", {0, 0, 0}, {0, 45, 0}, 1.5f, material(Shader::Lit, kOrange));

    const Texture picture = frame();
    const float r = std::sqrt(0.5f);
    const Color left = litColour(kOrange, {-r, 0, -r}, sun, runtime_->render().ambient);
    const Color right = litColour(kOrange, {r, 0, -r}, sun, runtime_->render().ambient);
    ASSERT_FALSE(colourNear(left, right, 0.1f));
    EXPECT_TRUE(colourNear(at(picture, onScreen(camera, {-0.4f, 0, -0.4f})), left, 6.0f / 255.0f));
    EXPECT_TRUE(colourNear(at(picture, onScreen(camera, {0.4f, 0, -0.4f})), right, 6.0f / 255.0f));
}

// The mesh shader lights each pixel on a graphics card and each corner on a software renderer,
// and samples a texture only for materials that have one: on flat faces every variant gives the
// same colours, glow and texture included.
TEST_P(WindowScene, EveryMeshShaderVariantShadesFlatFacesAlike) {
    const Color tint{0.5f, 1.0f, 0.5f, 1.0f};
    for (const char* perCorner : {"0", "1"}) {
        SCOPED_TRACE(std::string("GYROLLA_VERTEX_LIGHTING=") + perCorner);
        setenv("GYROLLA_VERTEX_LIGHTING", perCorner, 1);
        reopen("1");
        unsetenv("GYROLLA_VERTEX_LIGHTING");
        if (!runtime_) return;
        Camera& camera = addCamera({0, 0, -6}, kSky);
        Light& sun = addSun({1.0f, -0.5f, 1.0f});
        addMesh("box", {-1.2f, 1.2f, 0}, {0, 45, 0}, 1.5f, material(Shader::Lit, kOrange));
        Material& glowing = material(Shader::Unlit, kOrange);
        glowing.setNumber("_Glow", 0.25f);
        addMesh("box", {1.2f, 1.2f, 0}, {0, 0, 0}, 1.2f, glowing);
        Texture& paint = texture();
        paint = Texture(2, 2, tint);
        Material& textured = material(Shader::Lit, kOrange);
        textured.setTexture("_MainTex", &paint);
        addMesh("box", {0, -1.2f, 0}, {0, 0, 0}, 1.2f, textured);

        const Texture picture = frame();
        const float r = std::sqrt(0.5f);
        const Color& ambient = runtime_->render().ambient;
        EXPECT_TRUE(colourNear(at(picture, onScreen(camera, {-1.6f, 1.2f, -0.4f})),
                               litColour(kOrange, {-r, 0, -r}, sun, ambient), 6.0f / 255.0f));
        EXPECT_TRUE(colourNear(at(picture, onScreen(camera, {-0.8f, 1.2f, -0.4f})),
                               litColour(kOrange, {r, 0, -r}, sun, ambient), 6.0f / 255.0f));
        EXPECT_TRUE(colourNear(at(picture, onScreen(camera, {1.2f, 1.2f, -0.6f})),
                               glm::clamp(kOrange * 1.25f, 0.0f, 1.0f)));
        EXPECT_TRUE(colourNear(at(picture, onScreen(camera, {0, -1.2f, -0.6f})),
                               litColour(kOrange * tint, {0, 0, -1}, sun, ambient)));
    }
}

TEST_P(WindowScene, ManyMeshesAndTextsTakeAHandfulOfDrawCalls) {
    addCamera({0, 0, -12}, kSky);
    addSun({0, -1, 1});
    Material& red = material(Shader::Lit, Color(1, 0, 0, 1));
    for (int i = 0; i < 60; ++i)
        addMesh(i % 2 ? "box" : "sphere", {i % 10 - 4.5f, i / 10 - 2.5f, 0}, {0, i * 7.0f, 0}, 0.5f,
                red);
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = scene().createObject("Label");
        o.transform().setPosition({i - 4.5f, 4, -1});
        auto& t = o.addComponent<TextMesh>();
        t.setFont(runtime_->assets().defaultFont());
        t.setSize(0.4f);
        t.setText("x" + std::to_string(i));
    }
    frame();
    frame(); // the count is of the last complete frame
    // Two instanced batches (box, sphere) and one run of glyph quads sharing the atlas.
    EXPECT_EQ(runtime_->render().renderer()->drawCalls(), 3);
}

TEST_P(WindowScene, AWorldDrawnSmallerKeepsItsColoursAndItsTextAtFullSize) {
    // A lit box and a white label over the sky, at full size and then at half the pixels.
    auto build = [this] {
        addCamera({0, 0, -6}, kSky);
        addSun({0, 0, 1});
        addMesh("box", {-1.5f, -1, 0}, {0, 0, 0}, 1.5f, material(Shader::Unlit, Color(1, 0, 0, 1)));
        SceneObject& o = scene().createObject("Label");
        o.transform().setPosition({0, 1.2f, -1});
        auto& t = o.addComponent<TextMesh>();
        t.setFont(runtime_->assets().defaultFont());
        t.setSize(1.0f);
        t.setText("SCORE 1234");
        frame();
        return frame();
    };
    auto whitePixels = [](const Texture& t) {
        int n = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const Color c = t.pixel(x, y);
                n += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
            }
        return n;
    };
    const Texture full = build();
    const int fullCalls = runtime_->render().renderer()->drawCalls();
    reopen("0.5");
    const Texture half = build();
    ASSERT_EQ(half.width(), full.width());
    EXPECT_EQ(runtime_->render().renderer()->drawCalls(), fullCalls + 1) << "one stretch more";
    Camera* camera = scene().findComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    const Vec2 box = onScreen(*camera, {-1.5f, -1, 0});
    EXPECT_TRUE(colourNear(at(half, box), at(full, box)));
    EXPECT_TRUE(colourNear(at(half, {5, 5}), kSky));
    // Text stretched up from half the pixels would blur its strokes away from pure white.
    const int sharp = whitePixels(full);
    ASSERT_GT(sharp, 300);
    EXPECT_NEAR(whitePixels(half), sharp, sharp * 0.05);
}

// [SECTION] Text, sprites and the GUI the right way round

// The capital L tells every flip apart: its foot runs right along the bottom, its top right is
// empty.
void expectUprightL(const Texture& picture, const Color& ink) {
    int x0 = picture.width(), y0 = picture.height(), x1 = -1, y1 = -1;
    auto inked = [&](int x, int y) { return colourNear(picture.pixel(x, y), ink, 0.2f); };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (inked(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    ASSERT_GT(x1 - x0, 8) << "no text to be seen";
    ASSERT_GT(y1 - y0, 8) << "no text to be seen";
    const int midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
    int bottomRight = 0, topRight = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = midX + 1; x <= x1; ++x)
            if (inked(x, y)) ++(y < midY ? bottomRight : topRight);
    EXPECT_GT(bottomRight, 10) << "the foot of the L is missing: mirrored or upside down";
    EXPECT_EQ(topRight, 0) << "ink where the L has none: mirrored or upside down";
}

TEST_P(WindowScene, TextMeshReadsUprightFromTheCamera) {
    addCamera({0, 0, -5}, kSky);
    SceneObject& o = scene().createObject("Text");
    auto& text = o.addComponent<TextMesh>();
    text.setFont(runtime_->assets().defaultFont());
    text.setSize(2.5f);
    text.setAnchor(TextAnchor::MiddleCenter);
    text.setColor(Color(1, 1, 0, 1));
    text.setText("L");
    expectUprightL(frame(), Color(1, 1, 0, 1));
}

TEST_P(WindowScene, GuiLabelReadsUprightInItsRectangle) {
    addCamera({0, 0, -5}, kSky);
    const Rect box{40, 60, 160, 200};
    addHooks().gui = [&](Gui& g) {
        g.label(box, "L", 120, Color(1, 1, 0, 1), TextAnchor::LowerLeft);
    };
    const Texture picture = frame();
    expectUprightL(picture, Color(1, 1, 0, 1));
    // Anchored lower left: the ink starts near the rectangle's bottom-left corner.
    bool inkNearCorner = false;
    for (int y = 60; y < 100 && !inkNearCorner; ++y)
        for (int x = 40; x < 80 && !inkNearCorner; ++x)
            inkNearCorner = colourNear(picture.pixel(x, y), Color(1, 1, 0, 1), 0.2f);
    EXPECT_TRUE(inkNearCorner);
}

TEST_P(WindowScene, SpriteAndGuiTextureKeepTheirCornersInPlace) {
    Camera& camera = addCamera({0, 0, -5}, kSky);
    Texture& corners = texture();
    paintCorners(corners);
    SceneObject& o = scene().createObject("Sprite");
    o.transform().setPosition({0, -0.5f, 0});
    auto& sprite = o.addComponent<SpriteRenderer>();
    sprite.sprite = &corners;
    sprite.size = Vec2(2.0f);
    const Rect box{20, 240, 60, 60};
    addHooks().gui = [&](Gui& g) { g.drawTexture(box, &corners); };

    const Texture picture = frame();
    const struct {
        Vec2 local;
        Color colour;
    } kCorners[] = {{{-0.5f, -0.5f}, {1, 0, 0, 1}},
                    {{0.5f, -0.5f}, {0, 1, 0, 1}},
                    {{-0.5f, 0.5f}, {0, 0, 1, 1}},
                    {{0.5f, 0.5f}, {1, 1, 1, 1}}};
    for (const auto& c : kCorners) {
        const Vec2 world = onScreen(camera, Vec3(c.local.x, c.local.y - 0.5f, 0));
        EXPECT_TRUE(colourNear(at(picture, world), c.colour))
            << "sprite at " << c.local.x << ", " << c.local.y;
        const Vec2 gui(box.x + (c.local.x + 0.5f) * box.width * 0.5f + box.width * 0.25f,
                       box.y + (c.local.y + 0.5f) * box.height * 0.5f + box.height * 0.25f);
        EXPECT_TRUE(colourNear(at(picture, gui), c.colour))
            << "GUI texture at " << c.local.x << ", " << c.local.y;
    }
}

TEST_P(WindowScene, GuiRectangleLiesOverTheScene) {
    Camera& camera = addCamera({0, 0, -5}, kSky);
    addSun({0, 0, 1});
    addMesh("box", {0, 0, 0}, {0, 0, 0}, 2.0f, material(Shader::Unlit, kOrange));
    const Color red{1, 0, 0, 1};
    addHooks().gui = [&](Gui& g) {
        g.drawRect({kViewWidth / 2.0f - 20, kViewHeight / 2.0f - 20, 40, 40}, red);
    };
    const Texture picture = frame();
    EXPECT_TRUE(colourNear(at(picture, {kViewWidth / 2.0f, kViewHeight / 2.0f}), red));
    EXPECT_TRUE(
        colourNear(at(picture, onScreen(camera, {0.8f, 0.8f, 0})), kOrange)); // the cube around it
}

// [SECTION] Cameras

TEST_P(WindowScene, CamerasDrawInDepthOrder) {
    const Color green{0, 1, 0, 1};
    const struct {
        float fullDepth, cornerDepth;
        ClearFlags cornerClear;
        Color lowerLeft; // where the second camera's quarter viewport lies
    } kCases[] = {
        {0, 1, ClearFlags::Color, green},  // the corner camera draws later, on top
        {1, 0, ClearFlags::Color, kSky},   // drawn first, then painted over by the full one
        {0, 1, ClearFlags::Nothing, kSky}, // on top, but keeps what was there
    };
    for (const auto& c : kCases) {
        scene().clear();
        Camera& corner =
            addCamera({0, 0, -5}, green, c.cornerDepth); // made first: order is by depth alone
        corner.viewport = {0, 0, 0.5f, 0.5f};
        corner.clearFlags = c.cornerClear;
        addCamera({0, 0, -5}, kSky, c.fullDepth);
        const Texture picture = frame();
        EXPECT_TRUE(colourNear(picture.pixel(kViewWidth / 4, kViewHeight / 4), c.lowerLeft))
            << "depths " << c.fullDepth << " and " << c.cornerDepth;
        EXPECT_TRUE(colourNear(picture.pixel(3 * kViewWidth / 4, 3 * kViewHeight / 4), kSky));
    }
}

// The screen's clears wait for the first draw that needs them: a camera that draws nothing may
// skip its depth clear only if every later camera still sees the depth cleared, and a part of the
// screen no camera clears is still black.
TEST_P(WindowScene, ClearsPutOffUntilNeededStillHappen) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    // A window without bars, so that a camera over the whole view covers the whole screen.
    windowWidth_ = kViewWidth;
    for (const char* scale : {"1", "0.5"}) {
        SCOPED_TRACE(std::string("render scale ") + scale);
        reopen(scale);
        if (!runtime_) return;
        // The world: a near red box over the sky.
        Camera& world = addCamera({0, 0, -5}, kSky, 0);
        world.cullingMask = Layers::bit(0);
        addMesh("box", {0, 0, -2}, {0, 0, 0}, 1.0f, material(Shader::Unlit, red));
        // A camera that only clears depth and sees nothing, then one that clears nothing and
        // draws a green box behind the red one: the depth clear between them must have happened.
        Camera& empty = addCamera({0, 0, -5}, kSky, 1);
        empty.clearFlags = ClearFlags::Depth;
        empty.cullingMask = 0;
        Camera& late = addCamera({0, 0, -5}, kSky, 2);
        late.clearFlags = ClearFlags::Nothing;
        late.cullingMask = Layers::bit(5);
        addMesh("box", {0, 0, 1}, {0, 0, 0}, 1.0f, material(Shader::Unlit, green))
            .object()
            .setLayer(5);
        const Texture picture = frame();
        EXPECT_TRUE(colourNear(at(picture, onScreen(world, {0, 0, 0})), green));
        EXPECT_TRUE(colourNear(picture.pixel(2, 2), kSky));
    }
    // A camera that clears the whole screen, then only its lower half: the upper half of the
    // next frame is black again, not the last frame's sky.
    scene().clear();
    Camera& camera = addCamera({0, 0, -5}, kSky);
    EXPECT_TRUE(colourNear(frame().pixel(kViewWidth / 2, 3 * kViewHeight / 4), kSky));
    camera.viewport = {0, 0, 1, 0.5f};
    const Texture picture = frame();
    EXPECT_TRUE(colourNear(picture.pixel(kViewWidth / 2, kViewHeight / 4), kSky));
    EXPECT_TRUE(colourNear(picture.pixel(kViewWidth / 2, 3 * kViewHeight / 4), Color(0, 0, 0, 1)));
}

TEST_P(WindowScene, CameraDrawsIntoItsTargetTextureAndSeesOnlyItsLayers) {
    const int secret = scene().layers().index("Secret");
    Camera& main = addCamera({0, 0, -5}, kSky);
    main.cullingMask = kAllLayers & ~Layers::bit(secret);
    Texture& target = texture();
    target.resize(64, 64);
    const Color magenta{1, 0, 1, 1};
    Camera& inset = addCamera({0, 0, -5}, magenta, -1);
    inset.targetTexture = &target;
    inset.cullingMask = Layers::bit(secret);
    MeshRenderer& cube =
        addMesh("box", {0, 0, 0}, {0, 0, 0}, 1.0f, material(Shader::Unlit, Color(1.0f)));
    cube.object().setLayer(secret);
    const Rect box{10, 10, 64, 64};
    addHooks().gui = [&](Gui& g) { g.drawTexture(box, &target); };

    const Texture picture = frame();
    EXPECT_TRUE(colourNear(at(picture, onScreen(main, {0, 0, 0})), kSky))
        << "the main camera drew a hidden layer";
    EXPECT_TRUE(colourNear(picture.pixel(12, 12), magenta)) << "the target's clear colour";
    EXPECT_TRUE(colourNear(picture.pixel(10 + 32, 10 + 32), Color(1.0f)))
        << "the cube in the target";
}

// [SECTION] Blending

TEST_P(WindowScene, SeeThroughAndAddedLightBlendWithWhatIsBehind) {
    Camera& camera = addCamera({0, 0, -5}, kSky);
    addMesh("quad", {-0.8f, 0, 0}, {0, 0, 0}, 1.0f,
            material(Shader::Transparent, Color(1, 0, 0, 0.5f)));
    SceneObject& o = scene().createObject("Sparks");
    o.transform().setPosition({0.8f, 0, 0});
    auto& sparks = o.addComponent<ParticleSystem>();
    sparks.shape = EmitterShape::Point;
    sparks.speed = Vec2(0.0f);
    sparks.startSize = Vec2(1.0f);
    sparks.lifetime = Vec2(100.0f);
    sparks.startColor = sparks.startColor2 = Color(0.2f, 0.2f, 0.2f, 1.0f);
    sparks.fadeOut = false;
    sparks.emit(2);

    const Texture picture = frame();
    EXPECT_TRUE(colourNear(at(picture, onScreen(camera, {-0.8f, 0, 0})),
                           glm::mix(kSky, Color(1, 0, 0, 1), 0.5f)));
    // Two sparks on one spot, each adding its colour at the centre of the soft dot.
    EXPECT_TRUE(colourNear(at(picture, onScreen(camera, {0.8f, 0, 0})),
                           glm::min(kSky + Color(0.4f, 0.4f, 0.4f, 0), Color(1.0f)),
                           10.0f / 255.0f));
}

// [SECTION] Reading the screen

TEST_P(WindowScene, ReadScreenSeesWhatIsDrawnSoFarAndTheCaptureTheWholeFrame) {
    Camera& camera = addCamera({0, 0, -5}, kSky);
    const Color red{1, 0, 0, 1};
    const RectInt region{100, 150, 20, 10};
    Texture& grab = texture();
    grab = Texture(30, 20, Color(0, 0, 0, 1));
    bool read = false;
    Hooks& hooks = camera.object().addComponent<Hooks>();
    // And one landing across the picture's left and top edges: only what falls inside is written.
    Texture edge(30, 20, Color(0, 0, 0, 1));
    bool readEdge = false;
    hooks.afterRender = [&](Camera&) {
        read = runtime_->render().readScreen(region, grab, 5, 4);
        readEdge = runtime_->render().readScreen(region, edge, -3, 15);
    };
    // The GUI comes after the camera: the grab must not see it, the capture must.
    hooks.gui = [&](Gui& g) { g.drawRect({90, 140, 40, 30}, red); };

    const std::uint32_t before = grab.version();
    const Texture picture = frame();
    ASSERT_TRUE(read);
    EXPECT_NE(grab.version(), before) << "the grab was not marked for upload";
    EXPECT_TRUE(colourNear(grab.pixel(5, 4), kSky));
    EXPECT_TRUE(colourNear(grab.pixel(24, 13), kSky));
    EXPECT_TRUE(colourNear(grab.pixel(4, 4), Color(0, 0, 0, 1)))
        << "written outside the destination";
    EXPECT_TRUE(colourNear(grab.pixel(25, 14), Color(0, 0, 0, 1)))
        << "written outside the destination";
    EXPECT_TRUE(colourNear(picture.pixel(110, 155), red));
    EXPECT_EQ(picture.pixel(0, 0).a, 1.0f);
    ASSERT_TRUE(readEdge);
    EXPECT_TRUE(colourNear(edge.pixel(0, 15), kSky));
    EXPECT_TRUE(colourNear(edge.pixel(16, 19), kSky));
    EXPECT_EQ(edge.pixel(16, 19).a, 1.0f);
    EXPECT_TRUE(colourNear(edge.pixel(17, 19), Color(0, 0, 0, 1)))
        << "written outside the destination";
    EXPECT_TRUE(colourNear(edge.pixel(0, 14), Color(0, 0, 0, 1)))
        << "written outside the destination";
}

// A read asked for in one frame and copied out in a later one: the bytes of a readScreen made in
// the frame it was asked, whatever the frames after it drew.
TEST_P(WindowScene, AScreenReadCopiedOutLaterHasTheBytesOfTheFrameThatAskedForIt) {
    Camera& camera = addCamera({0, 0, -5}, kSky);
    MeshRenderer& quad =
        addMesh("quad", {0, 0, 0}, {0, 0, 0}, 1.5f, material(Shader::Unlit, kOrange));
    // Pictures of 30 x 20: inside, across the picture's edges, across the view's edges.
    const ScreenReadCase cases[] = {
        {"inside", {100, 150, 20, 10}, 5, 4},
        {"across the picture's left and top", {100, 150, 20, 10}, -3, 15},
        {"across the view's bottom left", {-10, -5, 30, 20}, 0, 0},
        {"across the view's top right", {225, 310, 30, 20}, 2, 1},
    };
    constexpr std::size_t kCases = std::size(cases);
    Texture now[kCases], later[kCases];
    ScreenRead reads[kCases];
    bool begun[kCases] = {}, waitedAtFirst[kCases] = {};
    bool asking = true;
    Hooks& hooks = camera.object().addComponent<Hooks>();
    hooks.afterRender = [&](Camera&) {
        if (!asking) return;
        for (std::size_t i = 0; i < kCases; ++i) {
            now[i] = Texture(30, 20, Color(0, 0, 0, 1));
            later[i] = now[i];
            ASSERT_TRUE(runtime_->render().readScreen(cases[i].region, now[i], cases[i].destX,
                                                      cases[i].destY));
            begun[i] = runtime_->render().beginScreenRead(cases[i].region, reads[i]);
            waitedAtFirst[i] = reads[i].waiting();
        }
    };
    frame();
    // The next frames draw something else where the rows were read.
    asking = false;
    const Color red{1, 0, 0, 1};
    camera.background = red;
    quad.object().setActive(false);
    for (int f = 0; f < 3; ++f) {
        frame();
        for (ScreenRead& read : reads) read.poll();
    }
    for (std::size_t i = 0; i < kCases; ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(begun[i]);
        EXPECT_TRUE(waitedAtFirst[i]) << "the rows came back in the frame that asked for them";
        EXPECT_TRUE(reads[i].ready()) << "frames later, the rows are still not there";
        reads[i].wait();
        ASSERT_TRUE(reads[i].copyInto(later[i], cases[i].destX, cases[i].destY));
        EXPECT_EQ(later[i].bytes(), now[i].bytes());
        reads[i].release();
        EXPECT_FALSE(reads[i].copyInto(later[i], 0, 0)) << "released rows are gone";
    }
    EXPECT_TRUE(colourNear(now[0].pixel(5, 4), kOrange)) << "the quad is in the read";
    EXPECT_TRUE(colourNear(now[2].pixel(10, 5), kSky)) << "the sky is in the read";

    // A read dropped before its rows came, its buffer used again; asking again while waiting
    // gives the first read's buffer back first. Nothing outside the view can be read.
    ScreenRead read;
    ASSERT_TRUE(runtime_->render().beginScreenRead({0, 0, 8, 8}, read));
    ASSERT_TRUE(runtime_->render().beginScreenRead({0, 0, 8, 8}, read));
    read.release();
    ASSERT_TRUE(runtime_->render().beginScreenRead({0, 0, 8, 8}, read));
    read.wait();
    Texture corner(8, 8);
    ASSERT_TRUE(read.copyInto(corner, 0, 0));
    EXPECT_TRUE(colourNear(corner.pixel(3, 3), red));
    EXPECT_EQ(corner.pixel(3, 3).a, 1.0f);
    EXPECT_FALSE(runtime_->render().beginScreenRead({kViewWidth, 0, 8, 8}, read));
    EXPECT_EQ(read.state(), ScreenRead::State::Empty);
}

INSTANTIATE_TEST_SUITE_P(Gl, WindowScene, ::testing::Values(Flavour::Desktop, Flavour::Gles),
                         [](const auto& p) {
                             return p.param == Flavour::Desktop ? "Desktop" : "Gles";
                         });

} // namespace
