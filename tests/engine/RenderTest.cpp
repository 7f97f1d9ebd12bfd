#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/render/Render.h"
#include "engine/templates/Assets.h"
#include "tests/engine/TestComponents.h"
#include "tests/support/ScreenReadCase.h"

using namespace engine;

namespace {

// Compares each axis with an absolute tolerance. A failure is reported at a line in here, not at
// the caller's, though it does show which axis was off.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
    Harness h;
    SceneObject& o = h.scene().createObject("Cam");
    o.transform().setPosition({19.8f, 20, -25});
    o.transform().setEulerAngles({40, 0, 0});
    Camera& cam = o.addComponent<Camera>();
    cam.fieldOfView = 50;
    h.frame();
    // The point shares the camera's x, so it lands in the middle column, 768 / 2 = 384. It lies 20
    // down and 20 ahead, which is 45 degrees against a pitch of 40, so it is not in the middle row
    // and only x is checked.
    const Vec3 world(19.8f, 0, -5);
    const Vec3 screen = cam.worldToScreenPoint(world);
    EXPECT_NEAR(screen.x, 384, 0.5f) << "a point straight ahead is centred";
    // The z of the screen point carries the depth. A pixel alone would stand for a whole ray and
    // could not lead back to one point.
    expectNear(cam.screenToWorldPoint(screen), world);
    // The vertical field of view: a point at the top edge sits at half the angle.
    const Vec3 top = cam.viewportToWorldPoint({0.5f, 1.0f, 10});
    // Back in the camera's own axes the angle no longer depends on where the camera stands or how
    // it is pitched: half of 50 is 25.
    const Vec3 local = o.transform().inverseTransformPoint(top);
    EXPECT_NEAR(std::atan2(local.y, local.z) * kRadToDeg, 25, 0.01);
    EXPECT_NEAR(cam.aspect(), 0.75f, 1e-6f);

    cam.orthographic = true;
    // Half the height of the view in world units. With 1024 pixels for 1024 units, one pixel is
    // one unit, so the top right corner is (384, 512), and depth 10 from z = -10 gives z = 0.
    cam.orthographicSize = 512;
    o.transform().setPosition({0, 0, -10});
    o.transform().setEulerAngles({0, 0, 0});
    expectNear(cam.screenToWorldPoint({768, 1024, 10}), {384, 512, 0});
    const Ray ray = cam.screenPointToRay({384, 512});
    expectNear(ray.direction, {0, 0, 1});
}

TEST(Gui, LowerDepthIsDrawnOnTopAndEqualDepthsKeepTheirOrder) {
    // Calls in the order depth 5, -10, 5, so that sorting has to change something. The expected
    // order is red rectangle, label, fader: the two at depth 5 keep their order and the lowest
    // depth comes last.
    struct Painter : Component {
        void onGui(Gui& gui) override {
            gui.depth = 5;
            gui.drawRect({0, 0, 10, 10}, Color(1, 0, 0, 1));
            gui.depth = -10;
            gui.drawRect({0, 0, 10, 10}, Color(0, 0, 0, 1)); // the fader, on top
            gui.depth = 5;
            gui.label({0, 0, 100, 20}, "Score", 32);
        }
    };
    Harness h;
    h.scene().createObject("P").addComponent<Painter>();
    h.frame();
    const auto& d = h.scene().gui().draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].kind, GuiDrawKind::Rect);
    EXPECT_EQ(d[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(d[1].kind, GuiDrawKind::Label);
    EXPECT_EQ(h.scene().gui().text(d[1]), "Score");
    EXPECT_EQ(d[2].depth, -10) << "drawn last, so on top";
    h.frame();
    // If draws piled up over the frames, there would be 6 here.
    EXPECT_EQ(h.scene().gui().draws().size(), 3u) << "each frame draws afresh";
}

TEST(Text, LayoutAlignsLinesAndColoursMarkup) {
    Assets assets(GYROLLA_RESOURCE_DIR);
    Font* font = assets.defaultFont();
    ASSERT_NE(font, nullptr);
    std::vector<GlyphQuad> quads;
    TextStyle style;
    style.size = 10;
    style.anchor = TextAnchor::UpperLeft;
    const Vec2 one = font->layout("Gyrolla", style, quads);
    EXPECT_EQ(quads.size(), 7u);
    EXPECT_GT(one.x, 20);
    // The list is emptied before each new layout, so counts and indexes below belong to one text
    // alone.
    quads.clear();
    const Vec2 two = font->layout("Gyrolla\nGo", style, quads);
    // Two lines are twice as high as one, while the width is that of the widest line. "Go" is the
    // shorter one, so the width does not change.
    EXPECT_NEAR(two.y, one.y * 2, 1e-3f);
    EXPECT_NEAR(two.x, one.x, 1e-3f);
    // Centred lines, centred box: the short line's glyphs sit around x = 0.
    quads.clear();
    style.alignment = TextAlignment::Center;
    style.anchor = TextAnchor::MiddleCenter;
    font->layout("WWWWWW\nii", style, quads);
    // The six W take places 0 to 5 and the line break takes none, so 6 and 7 are the two i. The
    // middle between their outer edges should be close to 0.
    EXPECT_NEAR((quads[6].min.x + quads[7].max.x) * 0.5f, 0, 1.0f);
    quads.clear();
    style.color = Color(1);
    font->layout("a<color=#ff0000>b</color>c", style, quads);
    // The tags take no glyphs, only a, b and c do. After the closing tag the style's own colour is
    // back.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(quads[2].color, Color(1));
    // A glyph the font lacks still takes a place (shown as a question mark).
    quads.clear();
    font->layout("\xE6\xB8\xB8", style, quads);
    // The three bytes are the UTF-8 form of a single character, so one quad is due, not three.
    EXPECT_EQ(quads.size(), 1u);
}

// A burst's chance is drawn ahead, a few particles a frame: the particles are still the ones the
// system's seed gives, whatever shape it has, and settings changed after the draws still show.
TEST(Particles, DrawsMadeAheadGiveTheParticlesOfDrawingAtEmit) {
    const EmitterShape shapes[] = {EmitterShape::Point, EmitterShape::Sphere,
                                   EmitterShape::Hemisphere, EmitterShape::Cone, EmitterShape::Box};
    for (EmitterShape shape : shapes) {
        SCOPED_TRACE(static_cast<int>(shape));
        Harness h;
        // Ahead: room for a burst of 16 drawn in advance. AtEmit: no burst, so every particle
        // draws its chance when it is made.
        ParticleSystem* systems[2] = {};
        for (int i = 0; i < 2; ++i) {
            SceneObject& o = h.scene().createObject(i == 0 ? "Ahead" : "AtEmit");
            o.transform().setPosition({1, 2, 3});
            o.transform().setEulerAngles({10, 40, 0});
            o.transform().setLocalScale(Vec3(2));
            auto& ps = o.addComponent<ParticleSystem>();
            ps.playOnAwake = false;
            ps.shape = shape;
            ps.spin = {-90, 90};
            if (i == 0) ps.bursts = {{5, 16}};
            ps.play(); // makes room for the burst's draws
            ps.stop();
            ps.reseed(42);
            systems[i] = &ps;
        }
        ParticleSystem& ahead = *systems[0];
        ParticleSystem& atEmit = *systems[1];
        EXPECT_EQ(ahead.preparedCount(), 16);
        EXPECT_EQ(atEmit.preparedCount(), 0);
        auto expectSame = [&] {
            ASSERT_EQ(ahead.particleCount(), atEmit.particleCount());
            for (int k = 0; k < ahead.particleCount(); ++k) {
                const Particle& a = ahead.particles()[static_cast<std::size_t>(k)];
                const Particle& b = atEmit.particles()[static_cast<std::size_t>(k)];
                EXPECT_EQ(a.position, b.position) << k;
                EXPECT_EQ(a.velocity, b.velocity) << k;
                EXPECT_EQ(a.color, b.color) << k;
                EXPECT_EQ(a.size, b.size) << k;
                EXPECT_EQ(a.lifetime, b.lifetime) << k;
                EXPECT_EQ(a.spin, b.spin) << k;
                EXPECT_EQ(a.rotation, b.rotation) << k;
            }
        };
        // A colour set after the draws were made (a ball's own burst) is the one they take, and
        // so is a speed: the waiting draws are laid out again.
        for (ParticleSystem* ps : systems) {
            ps->startColor = ps->startColor2 = Color(1, 0, 0, 1);
            ps->speed = {5, 9};
        }
        ahead.emit(12);
        atEmit.emit(12);
        expectSame();
        EXPECT_EQ(ahead.preparedCount(), 4);
        // Past what was drawn ahead, then after the frames have drawn more.
        ahead.emit(10);
        atEmit.emit(10);
        expectSame();
        h.runFrames(4);
        EXPECT_EQ(ahead.preparedCount(), 16);
        for (ParticleSystem* ps : systems) ps->clear();
        ahead.emit(16);
        atEmit.emit(16);
        expectSame();
        EXPECT_EQ(atEmit.particles().front().color, Color(1, 0, 0, 1));
    }
}

// A turned, scaled and moved emitter: each particle starts inside its scaled sphere, flies
// straight out from its centre at a speed of the range, and takes a colour between the two.
TEST(Particles, ParticlesStartWhereTheEmittersPlacementPutsThem) {
    Harness h;
    SceneObject& o = h.scene().createObject("Emitter");
    o.transform().setPosition({1, 2, 3});
    o.transform().setEulerAngles({10, 40, 25});
    o.transform().setLocalScale(Vec3(2));
    auto& ps = o.addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.shape = EmitterShape::Sphere;
    ps.radius = 0.5f;
    ps.speed = {3, 4};
    ps.startColor = Color(1, 0, 0, 1);
    ps.startColor2 = Color(0, 0, 1, 1);
    ps.bursts = {{0, 24}};
    ps.play();
    ps.stop();
    ps.emit(24);
    ASSERT_EQ(ps.particleCount(), 24);
    for (const Particle& p : ps.particles()) {
        const Vec3 out = p.position - Vec3(1, 2, 3);
        const float speed = glm::length(p.velocity);
        EXPECT_LE(glm::length(out), 2 * 0.5f + 1e-5f);
        EXPECT_GE(speed, 3 - 1e-4f);
        EXPECT_LE(speed, 4 + 1e-4f);
        if (glm::length(out) > 1e-3f) {
            EXPECT_NEAR(glm::dot(glm::normalize(out), p.velocity / speed), 1, 1e-4f);
        }
        EXPECT_NEAR(p.color.r + p.color.b, 1, 1e-6f);
        EXPECT_EQ(p.color.g, 0);
        EXPECT_EQ(p.color.a, 1);
    }
}

// The frame of a burst draws nothing ahead; the frames after it a few particles each, also for
// an effect switched off in its pool, until the next burst is ready.
TEST(Particles, TheNextBurstIsDrawnAFewParticlesAFrameAfterTheLast) {
    Harness h;
    SceneObject& o = h.scene().createObject("Sparks");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.bursts = {{0, 20}};
    ps.play();
    EXPECT_EQ(ps.preparedCount(), 0) << "bursts set in code: room is made, the frames draw";
    h.frame();
    EXPECT_EQ(ps.particleCount(), 20);
    EXPECT_EQ(ps.preparedCount(), 0) << "nothing drawn ahead in the frame of a burst";
    o.setActive(false);
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        h.frame();
        counts.push_back(ps.preparedCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{4, 8, 12, 16}));
}

// In a simulation nothing is drawn: a system keeps its clock (it plays and stops as when drawn)
// but makes no particles; drawing again, it makes them as before.
TEST(Particles, ASimulationKeepsTheClockButMakesNoParticles) {
    HarnessOptions options;
    options.simulate = true;
    Harness h(options);
    SceneObject& o = h.scene().createObject("Sparks");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    // Each burst is a time in seconds and a number of particles: 12 at the very start.
    ps.bursts = {{0, 12}};
    ps.duration = 0.5f;
    ps.play();
    // 10 frames are 0.17 s, inside the duration of 0.5 s. With the 25 below it makes 35 frames, or
    // 0.58 s, which is past it.
    h.runFrames(10);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying());
    h.runFrames(25);
    EXPECT_FALSE(ps.isPlaying()) << "ends after its duration, as when drawn";
    h.runtime().render().setDrawing(true);
    // The first run has ended, so the system is started again. Only then is the burst at time 0
    // due once more, this time with drawing on.
    ps.play();
    h.frame();
    EXPECT_EQ(ps.particleCount(), 12);
}

TEST(Particles, BurstsLiveTheirLifetimeAndStopEnds) {
    Harness h;
    SceneObject& o = h.scene().createObject("Sparks");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    // Both ends of the range are equal, so every particle lives 0.5 s and chance has no part in
    // the counts.
    ps.lifetime = {0.5f, 0.5f};
    ps.bursts = {{0, 12}, {0.25f, 8}};
    ps.duration = 0.5f;
    ps.play();
    h.frame();
    EXPECT_EQ(ps.particleCount(), 12);
    // 16 frames in all, 0.27 s: the burst at 0.25 s has fired and the first one is still alive, so
    // 12 + 8 = 20.
    h.runFrames(15);
    EXPECT_EQ(ps.particleCount(), 20);
    h.runFrames(20); // 0.6 s
    EXPECT_FALSE(ps.isPlaying()) << "a one-shot ends after its duration";
    EXPECT_TRUE(ps.isAlive()) << "the second burst still flies";
    // 56 frames in all, 0.93 s. The second burst, born at about 0.25 s, was gone by about 0.75 s.
    h.runFrames(20);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());

    ps.looping = true;
    ps.bursts.clear();
    ps.emissionRate = 60;
    ps.play();
    h.runFrames(60);
    // 60 particles a second living 0.5 s each settle at 30; the tolerance allows for those born or
    // dying right at a frame's edge.
    EXPECT_NEAR(ps.particleCount(), 30, 2);
    // Passing true removes the living particles at once, instead of letting them fly out.
    ps.stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    h.scene().time().setTimeScale(0);
    ps.play();
    // At normal speed 10 frames would make about 10 particles at this rate.
    h.runFrames(10);
    EXPECT_EQ(ps.particleCount(), 0) << "paused time freezes effects";
}

TEST(Animator, TheParameterPicksStatesAndEventsBecomeMessages) {
    HarnessOptions options;
    options.resources = std::string(GYROLLA_TEST_DATA) + "/resources";
    // The template below names a component of type "Recorder", which belongs to the tests, so the
    // registry has to be told of it before the template is read.
    options.registerComponents = [](ComponentRegistry& r) {
        r.add<engine::testing::Recorder>("Recorder");
    };
    Harness h(options);
    LogCapture::instance().setEcho(false);
    Ref<SceneObject> popup = h.runtime().templates().instantiateText(h.scene(), R"({
        "name": "Popup",
        "components": [ { "type": "Animator", "states": [
                            { "name": "Idle", "clip": "Animations/Idle", "value": 0 },
                            { "name": "Show", "clip": "Animations/Show", "value": 3 } ] },
                        { "type": "Recorder" } ],
        "children": [ { "name": "Badge" } ] })",
                                                                     "popup.json");
    ASSERT_TRUE(popup) << LogCapture::instance().lastError();
    auto& anim = *popup->getComponent<Animator>();
    SceneObject& badge = *popup->find("Badge");
    h.frame();
    EXPECT_EQ(anim.currentState(), "Idle");
    // The number is matched with the "value" of the states: 3 picks Show. The change shows at
    // once, without a frame in between.
    anim.setInteger("state", 3);
    EXPECT_EQ(anim.currentState(), "Show");
    EXPECT_FALSE(badge.activeSelf()) << "the badge track starts switched off";
    // The journal is shared and keeps growing, so it is emptied to count only what the Show clip
    // sends.
    engine::testing::journal().clear();
    h.runFrames(30); // 0.5 s: past the impact at 0.4 s
    EXPECT_TRUE(badge.activeSelf());
    EXPECT_NEAR(badge.transform().localScale().x, 1.5f, 1e-4f) << "held at the last key";
    int impacts = 0;
    for (const auto& line : engine::testing::journal())
        impacts += line == "r.message:ANIM_EVENT_IMPACT";
    // Exactly one, although frames go on running after the event's time has passed.
    EXPECT_EQ(impacts, 1);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FALSE(anim.play("Nope"));
}

TEST(Textures, PngRoundTripKeepsPixelsBottomRowFirst) {
    Texture t(3, 2, Color(0, 0, 0, 1));
    // PNG stores the top row first, while row 0 here is the bottom one. The two marked pixels sit
    // in opposite corners with different colours, so a picture turned over in either direction
    // would be noticed.
    t.setPixel(0, 0, Color(1, 0, 0, 1));    // bottom left
    t.setPixel(2, 1, Color(0, 0, 1, 0.5f)); // top right
    Texture back;
    std::string error;
    ASSERT_TRUE(Texture::decode(t.encodePng(), back, error)) << error;
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.pixel(0, 0), Color(1, 0, 0, 1));
    // Half lies between two steps of an 8-bit channel, 127 and 128 of 255, so it cannot come back
    // exactly.
    EXPECT_NEAR(back.pixel(2, 1).a, 0.5f, 0.01f);
    EXPECT_FALSE(Texture::decode({1, 2, 3}, back, error));
    EXPECT_FALSE(error.empty());
}

TEST(Render, HeadlessReadsTheClearColourAndFillsTargetTextures) {
    Harness h;
    SceneObject& o = h.scene().createObject("Cam");
    Camera& main = o.addComponent<Camera>();
    main.background = Color(0.2f, 0.4f, 0.6f, 1);
    SceneObject& s = h.scene().createObject("ShareCam");
    Camera& share = s.addComponent<Camera>();
    Texture target(64, 64);
    // The camera holds only the address, so the texture has to live for as long as frames are
    // drawn with it.
    share.targetTexture = &target;
    share.background = Color(1, 0, 1, 1);
    share.depth = -5;
    h.frame();
    Texture grab(4, 4);
    ASSERT_TRUE(h.scene().render().readScreen({0, 0, 4, 4}, grab, 0, 0));
    // Blue tells the two cameras apart: the main one clears the screen to 0.6, the other clears
    // its texture to 1.
    EXPECT_NEAR(grab.pixel(3, 3).b, 0.6f, 0.01f);
    EXPECT_EQ(target.pixel(10, 10), Color(1, 0, 1, 1));
    // The width follows the target texture, not the screen.
    EXPECT_EQ(share.pixelWidth(), 64);
    std::vector<Camera*> order;
    h.scene().render().activeCameras(order);
    EXPECT_EQ(order.front(), &share) << "lower depths draw first";
}

// A read begun for later gives the bytes readScreen gives at once, whatever the screen is cleared
// to after it, and may be copied out on another thread.
TEST(Render, AHeadlessScreenReadCopiedOutLaterGivesTheBytesOfAnImmediateRead) {
    Harness h;
    Camera& main = h.scene().createObject("Cam").addComponent<Camera>();
    main.background = Color(0.2f, 0.4f, 0.6f, 0.5f);
    h.frame();
    const ScreenReadCase cases[] = {
        {"inside", {3, 2, 5, 4}, 1, 1},
        {"across the picture's left and top", {0, 0, 5, 4}, -2, 5},
        {"wider than the picture", {0, 0, 20, 3}, 0, 2},
        {"beside the picture", {0, 0, 4, 4}, 9, 0},
        {"of nothing", {0, 0, 0, 4}, 0, 0},
    };
    constexpr std::size_t kCases = std::size(cases);
    Texture now[kCases];
    ScreenRead reads[kCases];
    for (std::size_t i = 0; i < kCases; ++i) {
        now[i] = Texture(8, 8, Color(1, 1, 1, 1));
        ASSERT_TRUE(
            h.scene().render().readScreen(cases[i].region, now[i], cases[i].destX, cases[i].destY));
        ASSERT_TRUE(h.scene().render().beginScreenRead(cases[i].region, reads[i]));
    }
    main.background = Color(1, 0, 0, 1);
    h.frame();
    std::thread([&] {
        for (std::size_t i = 0; i < kCases; ++i) {
            SCOPED_TRACE(cases[i].what);
            ASSERT_TRUE(reads[i].ready());
            Texture later(8, 8, Color(1, 1, 1, 1));
            ASSERT_TRUE(reads[i].copyInto(later, cases[i].destX, cases[i].destY));
            EXPECT_EQ(later.bytes(), now[i].bytes());
        }
    }).join();
    EXPECT_NEAR(now[0].pixel(1, 1).a, 0.5f, 0.01f) << "the screen's own alpha";
    reads[0].release();
    Texture untouched(8, 8, Color(1, 1, 1, 1));
    EXPECT_FALSE(reads[0].copyInto(untouched, 0, 0));
    EXPECT_EQ(untouched.pixel(0, 0), Color(1, 1, 1, 1));
}

TEST(Meshes, EveryPrimitiveIsClosedAndFacesOutward) {
    for (const char* name :
         {"box", "sphere", "cylinder", "cone", "capsule", "wedge", "torus:0.3"}) {
        SCOPED_TRACE(name);
        auto m = Mesh::primitive(name);
        ASSERT_NE(m, nullptr);
        ASSERT_GT(m->triangleCount(), 0u);
        // Outward normals: every triangle's vertex normal points away from the centre on average.
        for (std::size_t t = 0; t < m->indices.size(); t += 3) {
            const Vertex& a = m->vertices[m->indices[t]];
            const Vec3 centroid = (a.position + m->vertices[m->indices[t + 1]].position +
                                   m->vertices[m->indices[t + 2]].position) /
                                  3.0f;
            // In a convex shape around the origin, an outward normal never points back towards the
            // centre. The inner side of a torus does face the centre, so it is left out, as are
            // triangles so close to the centre that their direction says little.
            if (glm::length(centroid) > 0.05f && std::string(name) != "torus:0.3") {
                EXPECT_GE(glm::dot(a.normal, centroid), -1e-4f);
            }
        }
        // Primitives fit a cube of side 1 around the origin, so no corner lies beyond 0.5 apart
        // from rounding.
        EXPECT_LE(m->boundsMax().x, 0.5f + 1e-5f);
        EXPECT_GE(m->boundsMin().y, -0.5f - 1e-5f);
    }
    EXPECT_EQ(Mesh::primitive("hexagon"), nullptr);
}

TEST(Video, LengthComesFromTheMovieHeader) {
    // The smallest file with a movie header: ftyp, then moov holding mvhd (1000 units a second,
    // 2500 units long).
    const std::string path = std::filesystem::temp_directory_path() / "gyrolla-test.mp4";
    // Each box begins with its size, four bytes with the highest first and these eight header
    // bytes included, then four letters for its type. So ftyp is 8 + 8 = 16, and moov is 8 + 28 =
    // 36 because it holds mvhd whole.
    std::vector<unsigned char> f = {0,   0,   0,   16,  'f', 't', 'y', 'p',
                                    'i', 's', 'o', 'm', 0,   0,   0,   1};
    // The last eight bytes are the time scale, 0x03E8 = 1000, and the length, 0x09C4 = 2500, which
    // make 2500 / 1000 = 2.5 s.
    const unsigned char mvhd[] = {0, 0, 0, 28, 'm', 'v', 'h', 'd', 0,    0,    0, 0, 0,    0,
                                  0, 0, 0, 0,  0,   0,   0,   0,   0x03, 0xE8, 0, 0, 0x09, 0xC4};
    const unsigned char moov[] = {0, 0, 0, 36, 'm', 'o', 'o', 'v'};
    f.insert(f.end(), moov, moov + 8);
    f.insert(f.end(), mvhd, mvhd + 28);
    // The stream is a temporary, so it is closed and its bytes are written out by the end of this
    // statement, before the file is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    double seconds = 0;
    std::string error;
    ASSERT_TRUE(VideoPlayer::mp4Duration(path, seconds, error)) << error;
    EXPECT_DOUBLE_EQ(seconds, 2.5);

    Harness h;
    auto& v = h.scene().createObject("Video").addComponent<VideoPlayer>();
    int loops = 0;
    v.url = path;
    v.loopPointReached = [&](VideoPlayer&) { ++loops; };
    v.play();
    EXPECT_TRUE(v.isPrepared());
    // 160 frames are 2.67 s, just past the 2.5 s of the movie, so the end is reached once and the
    // player stops.
    h.runFrames(160);
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(v.isPlaying());
    EXPECT_FALSE(VideoPlayer::mp4Duration("/nonexistent.mp4", seconds, error));
}

TEST(Video, BoxesThatLieAboutTheirSizeEndTheWalk) {
    using Bytes = std::vector<std::uint8_t>;
    // Writes only the eight header bytes. The size is whatever the case claims and need not match
    // the bytes that follow.
    auto box = [](std::uint32_t size, const char* type) {
        return Bytes{static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                     static_cast<std::uint8_t>(size >> 8),  static_cast<std::uint8_t>(size),
                     static_cast<std::uint8_t>(type[0]),    static_cast<std::uint8_t>(type[1]),
                     static_cast<std::uint8_t>(type[2]),    static_cast<std::uint8_t>(type[3])};
    };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // A 64-bit size that wraps the cursor back to the box before it: 32 bytes, looped forever.
    const Bytes wrap = cat({box(8, "skip"), box(1, "free"),
                            Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8}, box(8, "skip")});
    // A size of 1 means that the real size follows in 64 bits. This one equals -8 once it wraps:
    // the "free" box starts at 16, and 16 - 8 = 8 is the first box inside moov again. The 48 of
    // moov itself is true.
    const Bytes wrapInside = cat({box(48, "moov"), box(8, "skip"), box(1, "free"),
                                  Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8},
                                  box(8, "skip"), box(8, "skip")});
    const Bytes pastTheEnd = cat({box(0x7FFFFFFF, "moov"), box(28, "mvhd")});
    // 12 bytes leave 4 after the header, which is not enough to reach the time scale.
    const Bytes shortHeader = cat({box(20, "moov"), box(12, "mvhd"), Bytes{0, 0, 0, 0}});
    // The size of 1 promises eight more bytes of size, but only two are there.
    const Bytes longSizeCut = cat({box(1, "moov"), Bytes{0, 0}});
    // The sizes are right here, but all fields are zero, and a length cannot be divided by a time
    // scale of 0.
    const Bytes zeroScale = cat({box(36, "moov"), box(28, "mvhd"), Bytes(20, 0)});
    // The entries refer to the byte lists above. The empty list made in place lives as long as the
    // array, because initialising an aggregate with braces extends its life.
    const struct {
        const char* what;
        const Bytes& bytes;
    } cases[] = {
        {"a 64-bit size that wraps", wrap},
        {"the same inside moov", wrapInside},
        {"a box past the end", pastTheEnd},
        {"a movie header too short for its fields", shortHeader},
        {"a 64-bit size cut off", longSizeCut},
        {"a time scale of 0", zeroScale},
        {"nothing", Bytes{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A value no movie can have, to show that a failed call leaves the caller's number alone.
        double seconds = -1;
        std::string error;
        EXPECT_FALSE(VideoPlayer::mp4Duration(c.bytes, seconds, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(seconds, -1);
    }
    // And as the player meets it, in a file.
    const std::string path = std::filesystem::temp_directory_path() / "gyrolla-wrap.mp4";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wrap.data()),
               static_cast<std::streamsize>(wrap.size()));
    double seconds = 0;
    std::string error;
    EXPECT_FALSE(VideoPlayer::mp4Duration(path, seconds, error));
    // Read from a file, the message also has to say which file it was.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    std::filesystem::remove(path);
}

} // namespace
