// The turrets and the shot as a player sees them, drawn by the real window backend on SDL's
// offscreen driver. Set GYROLLA_WINDOW_PICTURES to a folder to keep the pictures.
#include <gtest/gtest.h>

#include "tests/support/PlayfieldWindowFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"
#include "engine/templates/Templates.h"
#include "playfield/HazardComponents.h"
#include "playfield/clActorDefs.h"
#include "playfield/clHazard.h"
#include "playfield/clProjectile.h"
#include "presentation/clMainCamera.h"

namespace {

using namespace engine;

// Builds turrets and shots straight from their templates, without the dispenser or the pools, so a
// test decides where each one stands and which way it faces. Both factories hand back a reference
// into the scene, so the objects have to stay there until the picture is taken.
class HazardWindowTest : public PlayfieldWindowFixture {
protected:
    void registerKinds(ComponentRegistry& aRegistry) override {
        registerHazardComponents(aRegistry);
    }
    const char* pictureFamily() const override { return "Hazards"; }
    // A turret released on a route, moved to where the picture wants it, facing aAngle.
    clHazardKind& turret(int aKind, const Vec3& aPosition, float aAngle) {
        // aKind indexes the table without a bounds check, so callers must keep it between 0 and
        // cTYPE_COUNT - 1.
        const auto& def = clHazardDefs::cTYPES_DEF()[static_cast<std::size_t>(aKind)];
        Ref<SceneObject> o = runtime_->templates().instantiate(
            scene(), std::string(clHazardDefs::cASSET_PATH) + def.pAssetPath);
        // A throw, because gtest's fatal assertions need a void function and this one returns a
        // reference. gtest reports the exception as a failure of the running test.
        if (!o) throw std::runtime_error("no template for " + def.pName);
        auto* t = o->getComponent<clHazardKind>();
        t->mDefaults(clGameDefs::cGAME_ELEMENT_HAZARD, aKind, 0, 0.0f, 0.0f);
        t->pEnabled = false; // stays where it is put
        o->transform().setPosition(aPosition);
        o->transform().setRotation(quatFromEuler({0, aAngle, 0}));
        return *t;
    }
    clProjectile_A& shot(const Vec3& aPosition, const Vec3& aWay) {
        Ref<SceneObject> o =
            runtime_->templates().instantiate(scene(), "Game/Projectiles/Projectile_A");
        if (!o) throw std::runtime_error("no shot template");
        auto* s = o->getComponent<clProjectile_A>();
        o->transform().setPosition(aPosition);
        // The heading lives in the rotation alone. Both callers pass a way that is not of unit
        // length.
        o->transform().setRotation(lookRotation(aWay));
        return *s;
    }
    // Largest difference over red, green and blue. Turning the colours into Vec3 drops alpha, so
    // (0.2, 0.5, 0.9) against (0.25, 0.4, 0.9) gives 0.1 whatever their alphas are.
    static float difference(const Color& a, const Color& b) {
        const Vec3 d = glm::abs(Vec3(a) - Vec3(b));
        return std::max(d.r, std::max(d.g, d.b));
    }
};

// The four kinds side by side, seen from the front left a little from above, muzzles towards the
// camera's side, with a shot in flight over each.
TEST_F(HazardWindowTest, EveryTurretIsDrawnWithItsGunAndTheShotGlows) {
    addSun();
    std::vector<std::pair<Camera*, clHazardKind*>> cells;
    for (int kind = 0; kind < clHazardDefs::cTYPE_COUNT; ++kind) {
        // The spots lie at x = 0, 400, 800 and 1200 while each camera stands about 7 units from
        // its target, so a neighbour cannot fill another kind's cell.
        const Vec3 spot(400.0f * kind, 0.42f, 0.0f);
        addGround({spot.x, 0, 0}, 300.0f);
        clHazardKind& t = turret(kind, spot, 215.0f);
        shot(spot + Vec3(-2.6f, 2.6f, 0.6f), {-1, -0.3f, -1});
        SceneObject& o = scene().createObject("Camera");
        const Vec3 target = spot + Vec3(-0.5f, 1.0f, -0.8f);
        // The position has to be set before lookAt, which works out the rotation from where the
        // camera stands.
        o.transform().setPosition(target + Vec3(-5.6f, 3.4f, -2.8f));
        o.transform().lookAt(target);
        auto& camera = o.addComponent<Camera>();
        camera.fieldOfView = 45;
        camera.background = kSky;
        // Two columns and two rows of half the window each. The row uses integer division: kinds 0
        // and 1 get y = 0.5, kinds 2 and 3 get y = 0. A fifth kind would land at y = -0.5, outside
        // the window, and need a new layout.
        camera.viewport = {static_cast<float>(kind % 2) / 2,
                           1.0f - static_cast<float>(kind / 2 + 1) / 2, 0.5f, 0.5f};
        cells.push_back({&camera, &t});
    }
    const Texture picture = frame("Kinds");
    for (const auto& [camera, t] : cells) {
        SCOPED_TRACE(t->object().name());
        const RectInt cell = camera->pixelRect();
        // A pixel two in from the cell's corner is the reference that the rest of the cell is
        // compared with.
        const Color bare = picture.pixel(cell.x + 2, cell.y + 2);
        int covered = 0;
        for (int y = cell.y; y < cell.y + cell.height; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x)
                covered += difference(picture.pixel(x, y), bare) > 0.1f ? 1 : 0;
        // More than a twelfth of the cell must differ from the reference: a cell of 480 by 360 has
        // 172800 pixels and needs over 14400. EXPECT lets the other cells be judged too.
        EXPECT_GT(covered, cell.width * cell.height / 12) << "hardly anything drawn";
    }
    EXPECT_EQ(LogCapture::instance().errors(), 0u) << LogCapture::instance().lastError();
}

// The four corners from the game's own camera, every turret aiming at the ball on the loop.
TEST_F(HazardWindowTest, TurretsAtTheirCornersFromTheGameView) {
    addSun();
    addGround({20, 0, -5}, 120.0f);
    // The game camera's pose in the world: its game view under the camera rig.
    SceneObject& o = scene().createObject("Main Camera");
    o.transform().setPosition(Vec3(-6.56f, 14.8f, -4.03f) + clMainCamera::cGAME_POS);
    o.transform().setEulerAngles(clMainCamera::cGAME_ROT);
    auto& camera = o.addComponent<Camera>();
    camera.fieldOfView = clMainCamera::mFieldOfViewFor(768.0f / 1024.0f, 60.0f);
    camera.background = kSky;
    // The renderer gets a pointer to this local, so it has to live until frame() has drawn.
    Material ball;
    ball.setColor("_MainColor", Color(1.0f, 0.78f, 0.16f, 1));
    // A point on the circle of radius 8 around (19.8, -5), 0.6 radians along: about x = 15.28, z =
    // 1.60.
    const Vec3 at(19.8f - 8.0f * std::sin(0.6f), 0.42f, -5.0f + 8.0f * std::cos(0.6f));
    SceneObject& b = scene().createObject("Ball");
    b.transform().setPosition(at + Vec3(0, 0.77f, 0));
    b.transform().setLocalScale(Vec3(1.5f));
    auto& ballRenderer = b.addComponent<MeshRenderer>();
    ballRenderer.setMesh(runtime_->assets().mesh("sphere"));
    ballRenderer.setSharedMaterial(&ball);
    // The order pairs kinds with corners: kind n stands on corners[n].
    const Vec3 corners[] = {clHazard::cNODE_AA, clHazard::cNODE_BB, clHazard::cNODE_CC,
                            clHazard::cNODE_DD};
    std::vector<clHazardKind*> turrets;
    for (int kind = 0; kind < 4; ++kind) {
        // The angle of 0 lasts only until the next line turns the turret towards the ball.
        clHazardKind& t = turret(kind, corners[kind], 0.0f);
        t.transform().setRotation(lookRotation(at - corners[kind]));
        turrets.push_back(&t);
    }
    const Vec3 muzzle(clHazard::cNODE_DD.x, 2.0f, clHazard::cNODE_DD.z);
    // The shot hangs 45 % of the way from muzzle to ball, at a height of 2 * 0.55 + 0.42 * 0.45 =
    // 1.289.
    shot(glm::mix(muzzle, at, 0.45f), at - muzzle);
    const Texture picture = frame("GameView");
    for (clHazardKind* t : turrets) {
        SCOPED_TRACE(t->object().name());
        const Vec3 p = camera.worldToScreenPoint(t->transform().position() + Vec3(0, 1.0f, 0));
        // The pixel lookup needs a point inside the picture, whose last column is width - 1, so a
        // turret that projects outside the frame is passed over.
        if (p.x < 0 || p.y < 0 || p.x >= picture.width() || p.y >= picture.height()) continue;
        // One unit above the turret's position the picture must show something other than the
        // ground's colour.
        EXPECT_GT(difference(picture.pixel(static_cast<int>(p.x), static_cast<int>(p.y)), kGround),
                  0.05f)
            << "not drawn";
    }
    EXPECT_EQ(LogCapture::instance().errors(), 0u) << LogCapture::instance().lastError();
}

} // namespace
