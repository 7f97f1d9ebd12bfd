#pragma once
// The whole game booted in a real window on SDL's offscreen driver, for the picture tests of the
// menus, the shop and the newsfeed: a save folder of each test's own (ctest runs the tests of one
// program side by side), frames of 1/60 s of game time however fast the window draws them, and
// captured pictures. Set GYROLLA_WINDOW_PICTURES to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "conductor/GameSetup.h"
#include "core/clGameRefs.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runtime.h"
#include "engine/templates/Texture.h"

class GameWindowFixture : public ::testing::Test {
protected:
    // `aFamily` names the save folder and prefixes the kept pictures ("shop" -> shop.start.png).
    explicit GameWindowFixture(std::string aFamily) : family_(std::move(aFamily)) {}

    // What the save folder holds before the game starts: an earlier launch's files.
    virtual void prepareSaveFolder(const std::filesystem::path& /*aFolder*/) {}

    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        clGameRefs::mClear();
        save_ = std::filesystem::temp_directory_path() /
                ("gyrolla-" + family_ + "-pictures-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(save_);
        std::filesystem::create_directories(save_);
        prepareSaveFolder(save_);
        if (HasFatalFailure()) return;

        engine::WindowOptions w;
        w.width = pWidth;
        w.height = pHeight;
        w.vsync = false;
        w.mute = true;
        std::string error;
        backend_ = engine::createSdlBackend(w, error);
        if (!backend_) GTEST_SKIP() << "no window can be made here: " << error;
        engine::RuntimeOptions options;
        options.resources = GYROLLA_RESOURCE_DIR;
        options.saveFolder = save_;
        runtime_ = std::make_unique<engine::Runtime>(*backend_, options);
        ASSERT_TRUE(runtime_->ok());
        runtime_->platform().setPicturesFolder(save_ / "Pictures");
        ASSERT_TRUE(gyrolla::startGame(*runtime_)) << engine::LogCapture::instance().lastError();
    }
    void TearDown() override {
        runtime_.reset();
        backend_.reset();
        clGameRefs::mClear();
        std::filesystem::remove_all(save_);
    }

    // Frames of 1/60 s of game time; the events go into the first of them, and the last one is
    // captured into `aCapture` when given.
    void run(int aFrames, engine::Texture* aCapture = nullptr,
             std::vector<engine::InputEvent> aEvents = {}) {
        for (int i = 0; i < aFrames; ++i) {
            if (aCapture && i == aFrames - 1) backend_->captureNextFrame(aCapture);
            engine::FrameInput in;
            backend_->beginFrame(in);
            in.dt = 1.0 / 60.0;
            if (i == 0) in.events.insert(in.events.end(), aEvents.begin(), aEvents.end());
            runtime_->frame(in);
            backend_->endFrame();
        }
    }
    void keep(const engine::Texture& aPicture, const std::string& aName) const {
        if (const char* folder = std::getenv("GYROLLA_WINDOW_PICTURES")) {
            std::string error;
            engine::Platform::writeFile(std::filesystem::path(folder) /
                                            (family_ + "." + aName + ".png"),
                                        aPicture.encodePng(), error);
        }
    }
    // The last of `aFrames` frames, kept under `aName` when pictures are kept.
    engine::Texture picture(const std::string& aName, int aFrames,
                            std::vector<engine::InputEvent> aEvents = {}) {
        engine::Texture t;
        run(aFrames, &t, std::move(aEvents));
        keep(t, aName);
        return t;
    }
    // A point of the 768 x 1024 virtual screen (from the bottom left) in a captured picture.
    static engine::Color at(const engine::Texture& aPicture, float aX, float aY) {
        return aPicture.pixel(
            static_cast<int>(aX / 768.0f * static_cast<float>(aPicture.width())),
            static_cast<int>(aY / 1024.0f * static_cast<float>(aPicture.height())));
    }

    int pWidth = 768, pHeight = 1024; // the window's size
    std::filesystem::path save_;
    std::unique_ptr<engine::Backend> backend_;
    std::unique_ptr<engine::Runtime> runtime_;

private:
    std::string family_;
};
