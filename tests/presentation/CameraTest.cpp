#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "conductor/GameSetup.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/templates/Texture.h"
#include "presentation/clAutoDestructParticleSystem.h"
#include "presentation/clEffectPool.h"
#include "presentation/clMainCamera.h"
#include "presentation/clMenuCamera.h"
#include "presentation/clWatermarkBlender.h"

namespace {

engine::HarnessOptions screen(int w, int h) {
    engine::HarnessOptions o;
    o.width = w;
    o.height = h;
    return o;
}

// The start scene's two cameras on a screen of the given size.
struct Cameras {
    // Component types are registered before the templates that name them are instantiated, and the
    // static game state is reset because it outlives the harness of an earlier test. The closing
    // frame lets both cameras run once before a test reads them.
    explicit Cameras(int w, int h) : harness(screen(w, h)) {
        engine::LogCapture::instance().setEcho(false);
        gyrolla::registerGameComponents(harness.runtime());
        clGameRefs::mClear();
        clGameData::pPaused = false;
        auto& t = harness.runtime().templates();
        main = t.instantiate(harness.scene(), "Scenes/Start/MainCamera")
                   ->getComponentInChildren<clMainCamera>();
        t.instantiate(harness.scene(), "Scenes/Start/MenuCamera");
        harness.frame();
    }
    engine::Harness harness;
    // Owned by the scene inside harness, so it is valid only as long as this struct lives.
    clMainCamera* main = nullptr;
};

TEST(MainCamera, FieldOfViewAndGrabFollowTheScreen) {
    struct Case {
        int w, h;
        float fov;
        int grab;
        bool tall;
    };
    // The 600x1000 and 480x800 rows have the same shape, 0.6, and so the same 58 degrees, yet
    // different grabs: the view follows the ratio, while the grab follows the width in pixels.
    const Case cases[] = {
        {1080, 1920, 61, 512, false}, // 9:16
        {600, 1000, 58, 512, false},  // 3:5
        {640, 960, 53, 512, false},   // 2:3
        {768, 1024, 53, 512, false},  // 3:4
        {480, 800, 58, 256, false},   // narrower than 512: the small grab
        {1080, 2340, 72, 512, true},  // 9:19.5 keeps the template's 72 and is a tall screen
        {1080, 2160, 72, 512, true},  // 9:18
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The screen size is fixed when the harness is built, so each case needs cameras of its
        // own.
        Cameras cams(c.w, c.h);
        ASSERT_NE(cams.main, nullptr);
        EXPECT_FLOAT_EQ(cams.main->mCamera()->fieldOfView, c.fov);
        EXPECT_EQ(cams.main->mSharePictureGrab()->width(), c.grab);
        EXPECT_EQ(clMenuCamera::isIphoneX, c.tall);
        // A tall screen sees a little more of the menus, never a magnified corner of them.
        EXPECT_FLOAT_EQ(cams.harness.scene()
                            .find("MenuCamera")
                            ->getComponent<engine::Camera>()
                            ->orthographicSize,
                        c.tall ? 560.0f : 512.0f);
    }
}

TEST(MainCamera, GlidesToTheGameViewInSixTenthsOfASecondAndWaitsWhilePaused) {
    Cameras cams(768, 1024);
    clMainCamera& cam = *cams.main;
    EXPECT_EQ(cam.transform().localPosition(), clMainCamera::cMENU_POS);
    // Pausing comes before the move is requested, so the request has to survive 20 paused frames
    // without using up any of its time.
    clGameData::pPaused = true;
    cam.mSetCtrlToMove();
    cams.harness.runFrames(20);
    EXPECT_EQ(cam.transform().localPosition(), clMainCamera::cMENU_POS) << "no glide while paused";
    clGameData::pPaused = false;
    // Six tenths of a second are 36 frames. After 35, about 0.583 s, the camera must still be
    // moving; the next one ends the glide. Had the paused frames counted, it would have ended
    // sooner.
    cams.harness.runFrames(35);
    EXPECT_EQ(cam.mPrgCtrl(), clMainCamera::enPrgCtrl::Move);
    cams.harness.runFrames(1);
    EXPECT_EQ(cam.mPrgCtrl(), clMainCamera::enPrgCtrl::Idle);
    const engine::Vec3 p = cam.transform().localPosition();
    EXPECT_NEAR(glm::distance(p, clMainCamera::cGAME_POS), 0, 1e-4);
    EXPECT_NEAR(cam.transform().localEulerAngles().x, clMainCamera::cGAME_ROT.x, 1e-2);
    // No frame runs between the reset and the check: the camera has to jump back at once, not
    // glide.
    cam.mReset();
    EXPECT_EQ(cam.transform().localPosition(), clMainCamera::cMENU_POS);
}

TEST(MainCamera, GrabsOnceWithTheWatermarkOverTheTopRows) {
    Cameras cams(768, 1024);
    clMainCamera& cam = *cams.main;
    cam.mRequestGrabScreen();
    cam.mRequestGrabScreen(); // twice before one render: one grab
    cams.harness.frame();
    engine::Texture* grab = cam.mSharePictureGrab();
    // The headless screen answers with the camera's clear colour; the watermark sits on top.
    const engine::Color sky = cam.mCamera()->background;
    // Row 5 lies near the bottom, since y counts upwards, and so shows plain sky. The next check
    // stays in column 256 and changes only the row, so a difference comes from the height alone.
    EXPECT_NEAR(grab->pixel(5, 5).b, sky.b, 0.01f);
    EXPECT_NE(grab->pixel(256, 511), grab->pixel(256, 5)) << "the top rows carry the watermark";

    // The blend itself: background + (watermark - background) × watermark alpha, on the colour;
    // the picture stays opaque.
    engine::Texture back(4, 4, engine::Color(0, 0, 1, 1));
    // Two rows of mark on four of picture cover rows 2 and 3. At (1,3) red becomes 0 + (1 - 0) ×
    // 0.25 = 0.25 and blue 1 + (0 - 1) × 0.25 = 0.75. The tolerance allows for channels being
    // stored as bytes.
    engine::Texture mark(4, 2, engine::Color(1, 0, 0, 0.25f));
    clMainCamera::mAddWatermark(back, &mark);
    EXPECT_NEAR(back.pixel(1, 3).r, 0.25f, 0.01f);
    EXPECT_NEAR(back.pixel(1, 3).b, 0.75f, 0.01f);
    EXPECT_EQ(back.pixel(1, 3).a, 1.0f) << "a shared picture has no see-through corner";
    EXPECT_EQ(back.pixel(1, 1), engine::Color(0, 0, 1, 1)) << "rows below the watermark untouched";
}

// The watermark blended a pixel at a time through colours, as it first was: the bulk blend on the
// bytes must give the same bytes, rounding and all.
engine::Texture BlendedPixelByPixel(engine::Texture aBackground, const engine::Texture& aMark) {
    const int h = std::min(aMark.height(), aBackground.height());
    for (int x = 0; x < aBackground.width(); ++x)
        for (int j = 0; j < h; ++j) {
            // Lines the top of the mark up with the top of the picture when the mark is no taller:
            // 24 rows under a mark of 16 give y = 8 + j, so rows 8 to 23 are blended.
            const int y = aBackground.height() - aMark.height() + j;
            // A mark narrower than the picture starts at its left edge; the columns beyond its
            // width keep their colour.
            if (y < 0 || x >= aMark.width()) continue;
            const engine::Color w = aMark.pixel(x, j);
            const engine::Color b = aBackground.pixel(x, y);
            engine::Color mixed = b + (w - b) * engine::clamp01(w.a);
            // The blend above runs over all four channels, so the picture's own alpha has to be
            // put back.
            mixed.a = b.a;
            aBackground.setPixel(x, y, mixed);
        }
    // The picture came in by value, so the caller's texture is unchanged and can still go through
    // the bulk blend.
    return aBackground;
}

TEST(MainCamera, TheWatermarkBlendGivesTheSameBytesAsBlendingColourByColour) {
    struct stCase {
        int pBackW, pBackH, pMarkW, pMarkH;
    };
    // Narrower and shorter, the same size, wider, taller than the picture.
    for (const stCase& c : {stCase{16, 24, 16, 16}, stCase{16, 16, 16, 16}, stCase{9, 20, 16, 5},
                            stCase{16, 6, 12, 10}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.pBackW << "x" << c.pBackH << " under " << c.pMarkW << "x" << c.pMarkH);
        // Every byte value in every channel, against alphas from none to full.
        engine::Texture back(c.pBackW, c.pBackH), mark(c.pMarkW, c.pMarkH);
        std::vector<std::uint8_t>& b = back.mutableBytes();
        // The term i / 256 matters. A channel comes up every fourth byte, so i * 7 alone moves it
        // in steps of 28 and reaches just 64 values. Shifting each block of 256 bytes by one fills
        // the gaps, and the 1024 bytes of a 16x16 picture bring every value to every channel.
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
        std::vector<std::uint8_t>& m = mark.mutableBytes();
        // Every fourth byte is an alpha, 37 times the pixel's number modulo 256: pixel 1 gets 37,
        // pixel 7 gets 3. As 37 is odd, the 256 pixels of a 16x16 mark have each alpha once.
        for (std::size_t i = 0; i < m.size(); ++i)
            m[i] = static_cast<std::uint8_t>(i % 4 == 3 ? (i / 4) * 37 % 256 : i * 13 + 5);
        // These are the alphas of the first two pixels, set to none and full so that even the
        // small marks contain both ends.
        m[3] = 0;
        m[7] = 255;
        // Has to come before mAddWatermark, which changes back in place.
        const engine::Texture expected = BlendedPixelByPixel(back, mark);
        // Read after the bytes are filled, so that a rise can come only from the blend.
        const std::uint32_t version = back.version();
        clMainCamera::mAddWatermark(back, &mark);
        EXPECT_EQ(back.bytes(), expected.bytes());
        EXPECT_GT(back.version(), version) << "marked for upload";
    }
}

// The blend as it was done on floats: each byte as its channel (byte / 255), the sum in float,
// rounded half up through double.
std::uint8_t BlendedOnFloats(int aUnder, int aMark, int aAlpha) {
    const float under = static_cast<float>(aUnder) / 255.0f,
                mark = static_cast<float>(aMark) / 255.0f,
                alpha = static_cast<float>(aAlpha) / 255.0f;
    const float mixed = std::clamp(under + (mark - under) * alpha, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(static_cast<double>(mixed * 255.0f) + 0.5);
}

TEST(MainCamera, TheBlendOnIntegersGivesTheFloatBlendsByteForEveryUnderMarkAndAlpha) {
    // Per alpha, one picture of every (under, mark) pair: under along the row, mark up the column.
    engine::Texture back(256, 256), mark(256, 256);
    long long mismatches = 0;
    std::string first;
    for (int alpha = 0; alpha < 256; ++alpha) {
        std::uint8_t* b = back.mutableBytes().data();
        std::uint8_t* w = mark.mutableBytes().data();
        for (int m = 0; m < 256; ++m)
            for (int u = 0; u < 256; ++u, b += 4, w += 4) {
                // Red is the pair itself, green and blue the pair the other way round and its
                // mirror.
                const int unders[3] = {u, m, 255 - u}, marks[3] = {m, u, 255 - m};
                for (int k = 0; k < 3; ++k) {
                    b[k] = static_cast<std::uint8_t>(unders[k]);
                    w[k] = static_cast<std::uint8_t>(marks[k]);
                }
                b[3] = 255;
                w[3] = static_cast<std::uint8_t>(alpha);
            }
        engine::Texture blended = back;
        clMainCamera::mAddWatermark(blended, &mark);
        const std::vector<std::uint8_t>& under = back.bytes();
        const std::vector<std::uint8_t>& over = mark.bytes();
        const std::vector<std::uint8_t>& got = blended.bytes();
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The colour blended, the alpha kept.
            const std::uint8_t want =
                i % 4 == 3 ? under[i] : BlendedOnFloats(under[i], over[i], alpha);
            if (got[i] == want) continue;
            if (mismatches++ == 0)
                first = "under " + std::to_string(under[i]) + " mark " + std::to_string(over[i]) +
                        " alpha " + std::to_string(alpha) + ": " + std::to_string(got[i]) +
                        " for " + std::to_string(want);
        }
    }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

// The screen's square as the headless frame grabs it, with the watermark laid on in the frame.
engine::Texture WatermarkedInTheFrame(Cameras& aCams) {
    engine::Texture expected(512, 512, aCams.main->mCamera()->background);
    clMainCamera::mAddWatermark(expected,
                                aCams.harness.runtime().assets().texture("Textures/Watermark"));
    return expected;
}

TEST(MainCamera, TheGrabsWatermarkIsBlendedAfterItsFrameIntoTheSameBytes) {
    Cameras cams(768, 1024);
    clMainCamera& cam = *cams.main;
    clWatermarkBlender& blender = *cam.mBlender();
    ASSERT_TRUE(blender.mThreaded());
    const engine::Texture expected = WatermarkedInTheFrame(cams);

    // Held: the frames of the grab and after it go on without the blend.
    blender.mHold(true);
    cam.mRequestGrabScreen();
    cams.harness.frame();
    EXPECT_TRUE(cam.mGrabBlending()) << "the grab is read, its blend not done";
    EXPECT_EQ(blender.mCanvas().pixel(5, 5), engine::Color(0, 0, 0, 1))
        << "the frame of the grab filled the canvas itself";
    cams.harness.runFrames(3);
    EXPECT_TRUE(cam.mGrabBlending()) << "a frame takes a finished blend only";
    EXPECT_FALSE(blender.mFinished());
    // Asking waits for the blend (and lets the held thread go).
    EXPECT_TRUE(cam.mHasGrab());
    EXPECT_FALSE(cam.mGrabBlending());
    EXPECT_EQ(cam.mSharePictureGrab()->bytes(), expected.bytes());

    // Not held: the first frame after the thread is done takes the picture, unasked.
    const std::uint32_t version = cam.mSharePictureGrab()->version();
    cam.mRequestGrabScreen();
    EXPECT_FALSE(cam.mHasGrab());
    cams.harness.frame();
    while (!blender.mFinished()) std::this_thread::yield();
    cams.harness.frame();
    EXPECT_FALSE(cam.mGrabBlending());
    EXPECT_GT(cam.mSharePictureGrab()->version(), version) << "marked for upload";
    EXPECT_TRUE(cam.mHasGrab());
    EXPECT_EQ(cam.mSharePictureGrab()->bytes(), expected.bytes()) << "the canvas reused";

    // A request while a blend waits takes that picture first, then grabs again.
    blender.mHold(true);
    cam.mRequestGrabScreen();
    cams.harness.frame();
    cam.mRequestGrabScreen();
    EXPECT_FALSE(cam.mGrabBlending());
    EXPECT_FALSE(cam.mHasGrab());
    cams.harness.frame();
    EXPECT_TRUE(cam.mHasGrab());
    EXPECT_EQ(cam.mSharePictureGrab()->bytes(), expected.bytes());
}

// A headless renderer whose reads keep their rows back until let, as a graphics card does for a
// frame or more. Rows given back are overwritten, as a reused buffer would be.
class LateRows : public engine::HeadlessRenderer {
public:
    bool arrived = false;
    int released = 0;
    bool beginScreenRead(const engine::RectInt& aRegion, engine::ScreenRead& aRead) override {
        engine::Texture now(aRegion.width, aRegion.height);
        readScreen(aRegion, now, 0, 0);
        pRows = now.bytes();
        arrived = false;
        aRead.setWaiting(*this, 0, 0, 0, aRegion.width, aRegion.height);
        return true;
    }
    void pollScreenRead(engine::ScreenRead& aRead, bool aWait) override {
        if (arrived || aWait)
            aRead.setRows(pRows.data(), static_cast<std::size_t>(aRead.width()) * 4, false);
    }
    void releaseScreenRead(engine::ScreenRead&) override {
        ++released;
        std::fill(pRows.begin(), pRows.end(), std::uint8_t{0xCD});
    }

private:
    std::vector<std::uint8_t> pRows;
};

TEST(MainCamera, AGrabsRowsThatComeFramesLaterMakeTheSamePicture) {
    Cameras cams(768, 1024);
    clMainCamera& cam = *cams.main;
    engine::Render& render = cams.harness.scene().render();
    LateRows late;
    render.setRenderer(&late);
    const engine::Texture expected = WatermarkedInTheFrame(cams);

    // The frames go on while the rows are away; the first after they come hands them on.
    cam.mRequestGrabScreen();
    cams.harness.runFrames(3);
    EXPECT_TRUE(cam.mGrabBlending());
    EXPECT_FALSE(cam.mBlender()->mFinished()) << "blended before the rows came";
    late.arrived = true;
    cams.harness.frame();
    for (int i = 0; i < 10000 && !cam.mBlender()->mFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cams.harness.frame();
    EXPECT_FALSE(cam.mGrabBlending());
    EXPECT_EQ(late.released, 1) << "the rows are given back once the picture is taken";
    EXPECT_EQ(cam.mSharePictureGrab()->bytes(), expected.bytes());

    // Asking before they come waits for them.
    cam.mRequestGrabScreen();
    cams.harness.frame();
    EXPECT_TRUE(cam.mGrabBlending());
    EXPECT_TRUE(cam.mHasGrab());
    EXPECT_EQ(late.released, 2);
    EXPECT_EQ(cam.mSharePictureGrab()->bytes(), expected.bytes());
    render.setRenderer(&cams.harness.backend().renderer());
}

// A small screen's grab is 256 pixels across, the watermark 512: it is shrunk to the grab's width
// so that the whole mark shows, not its left half.
TEST(MainCamera, ASmallScreensGrabCarriesTheWholeWatermarkShrunkToItsWidth) {
    // The shrinking: each pixel the alpha-weighted average of those it covers.
    engine::Texture mark(4, 2, engine::Color(0, 0, 0, 0));
    for (int y = 0; y < 2; ++y) {
        mark.setPixel(0, y, engine::Color(1, 0, 0, 1)); // opaque red beside a clear pixel
        mark.setPixel(2, y, engine::Color(0, 0, 1, 1));
        mark.setPixel(3, y, engine::Color(0, 0, 1, 1));
    }
    mark.apply();
    const engine::Texture half = clMainCamera::mShrunkWatermark(mark, 2);
    ASSERT_EQ(half.width(), 2);
    ASSERT_EQ(half.height(), 1);
    EXPECT_EQ(half.pixel(0, 0), engine::Color(1, 0, 0, 128 / 255.0f)) << "red, half covered";
    EXPECT_EQ(half.pixel(1, 0), engine::Color(0, 0, 1, 1));

    Cameras cams(480, 800);
    clMainCamera& cam = *cams.main;
    cam.mRequestGrabScreen();
    cams.harness.frame();
    ASSERT_TRUE(cam.mHasGrab());
    const engine::Texture* full = cams.harness.runtime().assets().texture("Textures/Watermark");
    ASSERT_GT(full->width(), 256);
    engine::Texture expected(256, 256, cam.mCamera()->background);
    const engine::Texture shrunk = clMainCamera::mShrunkWatermark(*full, 256);
    clMainCamera::mAddWatermark(expected, &shrunk);
    EXPECT_EQ(cam.mSharePictureGrab()->bytes(), expected.bytes());
    engine::Texture leftHalf(256, 256, cam.mCamera()->background);
    clMainCamera::mAddWatermark(leftHalf, full);
    EXPECT_NE(cam.mSharePictureGrab()->bytes(), leftHalf.bytes());
}

TEST(MainCamera, DestroyingTheCameraWhileItsGrabIsBlendedIsSafe) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "the blend not started" : "the blend under way");
        Cameras cams(768, 1024);
        const engine::Ref<clMainCamera> cam(cams.main);
        cam->mBlender()->mHold(held);
        cam->mRequestGrabScreen();
        cams.harness.frame();
        cams.harness.scene().destroy(cam->object());
        cams.harness.frame();
        EXPECT_FALSE(cam) << "gone, its thread stopped";
    }
}

TEST(Effects, AnEffectRemovesItselfOnceEveryParticleSystemHasDied) {
    engine::Harness h;
    engine::LogCapture::instance().setEcho(false);
    gyrolla::registerGameComponents(h.runtime());
    for (const char* name : {"CollectGem", "SpawnGem", "ExplodeGem", "PlayerHit", "ProjectileHit",
                             "EnemyHit", "MenuRewardCollect"}) {
        SCOPED_TRACE(name);
        // Built straight from the template and not through clEffectPool, so the finished effect is
        // destroyed and this reference turns empty, which is what runUntil waits for below.
        engine::Ref<engine::SceneObject> fx =
            h.runtime().templates().instantiate(h.scene(), std::string("Particles/PAR_") + name);
        ASSERT_TRUE(fx) << engine::LogCapture::instance().lastError();
        h.frame();
        EXPECT_GT(fx->getComponentInChildren<engine::ParticleSystem>()->particleCount(), 0)
            << "a burst at once";
        EXPECT_TRUE(h.runUntil([&] { return !fx; }, 240)) << "gone within four seconds";
    }
    // A looping effect lives until its loop is killed, then runs out.
    engine::Ref<engine::SceneObject> loop = h.runtime().templates().instantiateText(h.scene(), R"({
        "components": [ { "type": "clAutoDestructParticleSystem", "particles": [ { "particleSystem": "@Fire#ParticleSystem" } ] } ],
        "children": [ { "name": "Fire", "components": [ { "type": "ParticleSystem", "looping": true, "rate": 30 } ] } ] })",
                                                                                    "loop.json");
    ASSERT_TRUE(loop);
    auto* auto_ = loop->getComponent<clAutoDestructParticleSystem>();
    // Set before the first frame, so the entry never counts as one that may end by itself. The 300
    // frames that follow are five seconds, longer than the four a finished effect is given to go.
    auto_->particles[0].autoDestruct = false;
    h.runFrames(300);
    EXPECT_TRUE(loop) << "an entry that does not auto-destruct keeps the effect";
    auto_->KillLoop();
    auto_->KillLoop(); // the second call changes nothing
    EXPECT_TRUE(h.runUntil([&] { return !loop; }, 240));
}

TEST(Effects, AFinishedEffectWaitsSwitchedOffAndIsReusedAsBuilt) {
    engine::Harness h;
    engine::LogCapture::instance().setEcho(false);
    gyrolla::registerGameComponents(h.runtime());
    const char* path = "Particles/PAR_CollectGem";
    engine::Ref<engine::SceneObject> first = clEffectPool::Acquire(h.scene(), path);
    ASSERT_TRUE(first);
    // A pooled effect signals its end by switching off, so the wait looks at activeSelf and not at
    // the reference.
    ASSERT_TRUE(h.runUntil([&] { return !first->activeSelf(); }, 240)) << "it ends by itself";
    EXPECT_TRUE(first) << "kept, not destroyed";
    EXPECT_EQ(clEffectPool::Waiting(h.scene(), path), 1u);

    engine::Ref<engine::SceneObject> again = clEffectPool::Acquire(h.scene(), path);
    EXPECT_EQ(again.get(), first.get()) << "the waiting one, not a new build";
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(clEffectPool::Waiting(h.scene(), path), 0u);
    h.frame();
    EXPECT_GT(again->getComponentInChildren<engine::ParticleSystem>()->particleCount(), 0)
        << "it bursts again";

    // A second one while the first is out is a new build; both come back.
    engine::Ref<engine::SceneObject> other = clEffectPool::Acquire(h.scene(), path);
    // The pool was empty when this one was asked for, because its single effect is still out;
    // handing that out twice would make one burst cut into another.
    EXPECT_NE(other.get(), again.get());
    EXPECT_TRUE(h.runUntil([&] { return clEffectPool::Waiting(h.scene(), path) == 2; }, 240));

    // Destroyed while waiting (the playfield's reset does that): a fresh one is built.
    h.scene().destroy(*first);
    h.scene().destroy(*other);
    h.frame();
    engine::Ref<engine::SceneObject> fresh = clEffectPool::Acquire(h.scene(), path);
    // Had the pool handed out one of the two destroyed effects, the reference would be empty and
    // the test would stop here.
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->activeSelf());
}

// Warmed at load: bursts overlapping in play find spares waiting, burst like a fresh build, and go
// back to waiting out of the folder they fired in, so that clearing the folder between runs
// leaves them.
TEST(Effects, WarmedSparesServeOverlappingBurstsAndOutliveTheirFolder) {
    engine::Harness h;
    engine::LogCapture::instance().setEcho(false);
    gyrolla::registerGameComponents(h.runtime());
    const char* path = "Particles/PAR_ExplodeGem";
    // The number is how many should be waiting, not how many to add: asking for 2 with 3 already
    // there leaves 3, not 5.
    clEffectPool::Warm(h.scene(), path, 3);
    EXPECT_EQ(clEffectPool::Waiting(h.scene(), path), 3u);
    clEffectPool::Warm(h.scene(), path, 2);
    EXPECT_EQ(clEffectPool::Waiting(h.scene(), path), 3u) << "enough already: nothing built";
    h.frame();

    engine::SceneObject& folder = h.scene().createObject("Particles");
    // Counted after the warming and after the folder is made, so a single effect built in the loop
    // would raise the number.
    const std::size_t objects = h.scene().objectCount();
    std::vector<engine::Ref<engine::SceneObject>> fired;
    for (int i = 0; i < 3; ++i) {
        fired.push_back(clEffectPool::Acquire(h.scene(), path));
        ASSERT_TRUE(fired.back());
        fired.back()->transform().setParent(&folder.transform(), true);
    }
    EXPECT_EQ(h.scene().objectCount(), objects) << "three at once, none built";
    EXPECT_EQ(clEffectPool::Waiting(h.scene(), path), 0u);
    h.frame();
    for (const auto& fx : fired)
        EXPECT_GT(fx->getComponentInChildren<engine::ParticleSystem>()->particleCount(), 0);

    ASSERT_TRUE(h.runUntil([&] { return clEffectPool::Waiting(h.scene(), path) == 3; }, 240));
    // The effects were moved into the folder, so no children means that each left it when it
    // finished. This check does not stop the test: a spare still inside would be destroyed by the
    // loop below, and the last count would fall short of 3.
    EXPECT_EQ(folder.transform().childCount(), 0u);
    for (engine::Transform* child : folder.transform().children())
        h.scene().destroy(child->object());
    h.frame();
    EXPECT_EQ(clEffectPool::Waiting(h.scene(), path), 3u);
}

TEST(Effects, AKilledLoopComesBackLoopingFromItsPool) {
    engine::Harness h;
    engine::LogCapture::instance().setEcho(false);
    gyrolla::registerGameComponents(h.runtime());
    // A looping effect as the templates make them, loaded through the pool.
    engine::Ref<engine::SceneObject> loop = h.runtime().templates().instantiateText(h.scene(), R"({
        "components": [ { "type": "clAutoDestructParticleSystem", "particles": [ { "particleSystem": "@Fire#ParticleSystem", "autoDestruct": false } ] } ],
        "children": [ { "name": "Fire", "components": [ { "type": "ParticleSystem", "looping": true, "rate": 30 } ] } ] })",
                                                                                    "loop.json");
    ASSERT_TRUE(loop);
    auto* fx = loop->getComponent<clAutoDestructParticleSystem>();
    // The path is set by hand because this effect was built from text. With it the effect is
    // switched off at its end, where the looping one in the earlier test was destroyed.
    fx->pooledPath = "Test/Loop";
    h.runFrames(5);
    fx->KillLoop();
    ASSERT_TRUE(h.runUntil([&] { return !loop->activeSelf(); }, 240));
    ASSERT_TRUE(loop);
    loop->setActive(true);
    // Whatever KillLoop changed to let the effect run out has to be undone here; the checks below
    // expect looping and the rate of 30 that the template gave.
    fx->Restart();
    auto* fire = loop->getComponentInChildren<engine::ParticleSystem>();
    EXPECT_TRUE(fire->looping);
    EXPECT_FLOAT_EQ(fire->emissionRate, 30.0f);
    // Five seconds, more than the four in which the killed loop had to end, so a loop that was
    // still dying would have switched off by now.
    h.runFrames(300);
    EXPECT_TRUE(loop->activeSelf()) << "looping again: it lives until killed";
}

} // namespace
