/*
 * SetUp opens a muted window, builds a runtime on it and lets the derived fixture register its
 * component types. A test then fills scene() with its actors, adds the sun and the ground if it
 * wants them, and calls frame() to run one engine frame and get its picture back. The runtime
 * works on the backend by reference, so it is created after the backend and destroyed before it.
 * The static game references and the warm-up flag outlive a test, which is why both SetUp and
 * TearDown set them.
 */
#pragma once
// A play-field scene drawn by the real window backend on SDL's offscreen driver, for the picture
// tests of the vehicles and the turrets: the game's sun, a ground plane, a captured frame.
// Set GYROLLA_WINDOW_PICTURES to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"

// Abstract: a derived fixture supplies registerKinds() and pictureFamily(), both called from
// SetUp.
class PlayfieldWindowFixture : public ::testing::Test {
protected:
    static constexpr engine::Color kSky{0.33f, 0.71f, 0.86f, 1.0f};
    static constexpr engine::Color kGround{0.40f, 0.42f, 0.47f, 1.0f};

    // The family's component types, and the prefix of its picture files.
    virtual void registerKinds(engine::ComponentRegistry& aRegistry) = 0;
    // Also ends the name of the save folder, so it must be fit for a file name.
    virtual const char* pictureFamily() const = 0;

    void SetUp() override {
        using namespace engine;
        LogCapture::instance().setEcho(false);
        LogCapture::instance().reset();
        clGameRefs::mClear();
        clMonoBase::pWarmUpDone = true; // actors stay where they are put
        WindowOptions w;
        w.width = 768;
        w.height = 1024;
        w.vsync = false;
        w.mute = true;
        std::string error;
        backend_ = createSdlBackend(w, error);
        // The skip leaves SetUp at once with no runtime. GoogleTest still calls TearDown, where
        // resetting the empty pointers does nothing.
        if (!backend_) GTEST_SKIP() << "no window can be made here: " << error;
        RuntimeOptions options;
        options.resources = GYROLLA_RESOURCE_DIR;
        options.saveFolder = std::filesystem::temp_directory_path() /
                             (std::string("gyrolla-window-") + pictureFamily());
        runtime_ = std::make_unique<Runtime>(*backend_, options);
        ASSERT_TRUE(runtime_->ok());
        // The registry belongs to the runtime, so the types can be added only now, and must be
        // before a test builds objects that use them.
        registerKinds(runtime_->registry());
        ground_.shader = Shader::Lit;
        ground_.setColor("_MainColor", kGround);
    }
    void TearDown() override {
        runtime_.reset();
        backend_.reset();
        clMonoBase::pWarmUpDone = false;
        clGameRefs::mClear();
    }

    engine::Scene& scene() { return runtime_->scene(); }

    // The capture has to be asked for before the frame it should catch is begun. Each call also
    // runs the runtime for one frame, so the scene may move on between two pictures; the time step
    // is left as beginFrame() gives it.
    engine::Texture frame(const std::string& aName) {
        engine::Texture picture;
        backend_->captureNextFrame(&picture);
        engine::FrameInput in;
        backend_->beginFrame(in);
        runtime_->frame(in);
        backend_->endFrame();
        if (const char* folder = std::getenv("GYROLLA_WINDOW_PICTURES")) {
            std::string error;
            engine::Platform::writeFile(std::filesystem::path(folder) /
                                            (std::string(pictureFamily()) + "." + aName + ".png"),
                                        picture.encodePng(), error);
        }
        return picture;
    }

    // The game's sun.
    void addSun() {
        engine::SceneObject& o = scene().createObject("Sun");
        // Tilted and turned, so that faces of different directions are lit differently.
        o.transform().setEulerAngles({50, 30, 0});
        auto& l = o.addComponent<engine::Light>();
        l.color = engine::Color(1.0f, 0.97f, 0.92f, 1.0f);
        l.intensity = 1.0f;
    }

    void addGround(const engine::Vec3& aCentre, float aSize) {
        engine::SceneObject& o = scene().createObject("Ground");
        o.transform().setPosition(aCentre);
        // aSize is the side length in world units and the "plane" mesh is taken to be 10 units
        // wide: a size of 40 gives a scale of 4 on x and z.
        o.transform().setLocalScale(engine::Vec3(aSize / 10.0f, 1.0f, aSize / 10.0f));
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.setMesh(runtime_->assets().mesh("plane"));
        // The renderer is given the address of the fixture's own material, so all grounds of a
        // test share it. TearDown drops the runtime, and the renderers with it, while the material
        // still exists.
        r.setSharedMaterial(&ground_);
    }

    std::unique_ptr<engine::Backend> backend_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::Material ground_;
};
