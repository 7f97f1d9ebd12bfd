// The traffic as a player sees it: every vehicle template drawn by the real window backend on
// SDL's offscreen driver. Set GYROLLA_WINDOW_PICTURES to a folder to keep the pictures.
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
#include "engine/physics/Colliders.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"
#include "playfield/EnemyComponents.h"
#include "playfield/clActorDefs.h"
#include "playfield/clEnemyKinds.h"

namespace {

using namespace engine;

class EnemyWindowTest : public PlayfieldWindowFixture {
protected:
    void registerKinds(ComponentRegistry& aRegistry) override {
        registerEnemyComponents(aRegistry);
    }
    const char* pictureFamily() const override { return "Enemies"; }

    // A vehicle released onto a lane, then moved to where the picture wants it.
    clEnemyKind& vehicle(int aKind, int aLane, const Vec3& aPosition) {
        const auto& def = clEnemyDefs::cTYPES_DEF()[static_cast<std::size_t>(aKind)];
        Ref<SceneObject> o = runtime_->templates().instantiate(
            scene(), std::string(clEnemyDefs::cASSET_PATH) + def.pAssetPath);
        if (!o) throw std::runtime_error("no template for " + def.pName);
        auto* enemy = o->getComponent<clEnemyKind>();
        enemy->mDefaults(clGameDefs::cGAME_ELEMENT_ENEMY, aKind, aLane, 0.0f, 0.0f);
        o->transform().setPosition(aPosition);
        return *enemy;
    }

    static Color at(const Texture& aPicture, const Vec3& aScreen) {
        return aPicture.pixel(static_cast<int>(std::floor(aScreen.x)),
                              static_cast<int>(std::floor(aScreen.y)));
    }
    static float difference(const Color& a, const Color& b) {
        const Vec3 d = glm::abs(Vec3(a) - Vec3(b));
        return std::max(d.r, std::max(d.g, d.b));
    }
};

// Nine vehicles a picture, each in its own corner of the screen, seen a little from above: from
// the front left, the way the game camera sees traffic coming towards it, and from the back right.
TEST_F(EnemyWindowTest, EveryVehicleIsDrawnAndCastsItsShadow) {
    constexpr int kColumns = 3, kRows = 3;
    const struct {
        const char* name;
        Vec3 from; // camera direction from the vehicle
    } kViews[] = {{"Front", {-0.75f, 0.62f, -1.0f}}, {"Back", {0.75f, 0.62f, 1.0f}}};
    for (const auto& view : kViews)
        for (int sheet = 0; sheet * kColumns * kRows < clEnemyDefs::cTYPE_COUNT; ++sheet) {
            scene().clear();
            addSun();
            struct Shot {
                Camera* camera;
                clEnemyKind* enemy;
            };
            std::vector<Shot> shots;
            for (int cell = 0; cell < kColumns * kRows; ++cell) {
                const int kind = sheet * kColumns * kRows + cell;
                if (kind >= clEnemyDefs::cTYPE_COUNT) break;
                const Vec3 spot(400.0f * cell, 0.0f, 0.0f);
                addGround(spot, 300.0f);
                clEnemyKind& enemy = vehicle(kind, 3, spot); // lane 3: nose towards -z
                const auto* box = enemy.object().getComponent<BoxCollider>();
                const float size = std::max(box->size().z, 2.5f);
                SceneObject& o = scene().createObject("Camera");
                const Vec3 target = spot + Vec3(0, box->center().y * 0.8f, 0);
                o.transform().setPosition(target + view.from * (size * 1.05f + 1.5f));
                o.transform().lookAt(target);
                auto& camera = o.addComponent<Camera>();
                camera.fieldOfView = 40;
                camera.background = kSky;
                camera.viewport = {static_cast<float>(cell % kColumns) / kColumns,
                                   1.0f - static_cast<float>(cell / kColumns + 1) / kRows,
                                   1.0f / kColumns, 1.0f / kRows};
                shots.push_back({&camera, &enemy});
            }
            const Texture picture = frame(view.name + std::to_string(sheet));
            for (const Shot& s : shots) {
                SCOPED_TRACE(s.enemy->object().name());
                const RectInt cell = s.camera->pixelRect();
                // The far corner of the cell shows bare ground.
                const Color bare = picture.pixel(cell.x + 2, cell.y + 2);
                int covered = 0;
                for (int y = cell.y; y < cell.y + cell.height; ++y)
                    for (int x = cell.x; x < cell.x + cell.width; ++x)
                        covered += difference(picture.pixel(x, y), bare) > 0.1f ? 1 : 0;
                EXPECT_GT(covered, cell.width * cell.height / 12) << "hardly anything drawn";
                // Just beside the body on the side the camera sees, the shadow darkens the ground.
                const auto* box = s.enemy->object().getComponent<BoxCollider>();
                const float side = view.from.x < 0 ? -1.0f : 1.0f;
                const Vec3 beside = s.enemy->object().transform().position() +
                                    Vec3(side * (box->size().x * 0.5f + 0.1f), 0.0f, 0.0f);
                const Color shaded = at(picture, s.camera->worldToScreenPoint(beside));
                EXPECT_LT(shaded.r + shaded.g + shaded.b, bare.r + bare.g + bare.b - 0.15f)
                    << "no shadow beside the body";
            }
        }
    EXPECT_EQ(LogCapture::instance().errors(), 0u) << LogCapture::instance().lastError();
}

// Traffic on all four lanes seen from the game's own camera, around the loop and the ball.
TEST_F(EnemyWindowTest, TrafficOnEveryLaneFromTheGameView) {
    addSun();
    addGround({20, 0, -5}, 120.0f);
    SceneObject& o = scene().createObject("Main Camera");
    o.transform().setPosition({7.33f, 8.347031f, -20.0f});
    o.transform().setEulerAngles({40.73729f, 45.0f, 0.0f});
    auto& camera = o.addComponent<Camera>();
    camera.fieldOfView = 53;
    camera.background = kSky;
    // The loop the ball runs on, and the ball.
    Material loop, ball;
    loop.setColor("_MainColor", Color(1, 1, 1, 1));
    ball.setColor("_MainColor", Color(1.0f, 0.78f, 0.16f, 1));
    SceneObject& ring = scene().createObject("Loop");
    ring.transform().setPosition({19.8f, 0.01f, -5.0f});
    ring.transform().setLocalScale(Vec3(16.6f, 1.0f, 16.6f));
    auto& ringRenderer = ring.addComponent<MeshRenderer>();
    ringRenderer.setMesh(runtime_->assets().mesh("ring:0.95"));
    ringRenderer.setSharedMaterial(&loop);
    SceneObject& b = scene().createObject("Ball");
    b.transform().setPosition({19.8f - 8.0f, 0.5f, -5.0f});
    auto& ballRenderer = b.addComponent<MeshRenderer>();
    ballRenderer.setMesh(runtime_->assets().mesh("sphere"));
    ballRenderer.setSharedMaterial(&ball);

    // kind, lane, how far along the lane (0 start .. 1 end)
    const struct {
        int kind, lane;
        float along;
    } kTraffic[] = {
        {0, 0, 0.42f},  {25, 0, 0.22f}, {3, 0, 0.62f},  {18, 1, 0.5f},
        {12, 1, 0.62f}, {5, 2, 0.36f},  {15, 2, 0.58f}, {7, 3, 0.5f},
        {14, 3, 0.36f}, {9, 3, 0.68f},  {21, 1, 0.33f}, {13, 2, 0.18f},
    };
    std::vector<clEnemyKind*> traffic;
    for (const auto& t : kTraffic) {
        const auto& lane = clEnemy::cNODES[static_cast<std::size_t>(t.lane)];
        Vec3 p = lane.pStart;
        p[lane.pAxis] = glm::mix(lane.pStart[lane.pAxis], lane.pEnd[lane.pAxis], t.along);
        traffic.push_back(&vehicle(t.kind, t.lane, p));
    }
    const Texture picture = frame("GameView");
    for (clEnemyKind* enemy : traffic) {
        SCOPED_TRACE(enemy->object().name());
        const auto* box = enemy->object().getComponent<BoxCollider>();
        const Vec3 middle = camera.worldToScreenPoint(box->worldCenter());
        if (middle.x < 0 || middle.y < 0 || middle.x >= picture.width() ||
            middle.y >= picture.height())
            continue; // out of the view, as traffic often is
        EXPECT_GT(difference(at(picture, middle), kGround), 0.05f) << "not drawn";
    }
    EXPECT_EQ(LogCapture::instance().errors(), 0u) << LogCapture::instance().lastError();
}

} // namespace
