#pragma once
// A headless scene with the menu toolkit registered and a menu camera of a chosen aspect, and a
// way to build an object from an inline template the way the screens' templates do.
#include <gtest/gtest.h>

#include <string>

#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"
#include "menu/MenuComponents.h"
#include "presentation/clMenuCamera.h"

class MenuBench {
public:
    explicit MenuBench(double aDt, float aCameraAspect = 0.75f) : h(options(aDt)) {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        engine::SceneObject& cam = h.scene().createObject("MenuCamera");
        cam.addComponent<engine::Camera>().setAspect(aCameraAspect);
        cam.addComponent<clMenuCamera>();
    }
    ~MenuBench() {
        clGameRefs::mClear();
        clMenuCamera::isIphoneX = false;
    }

    // The object built from one inline template; null (and a failed check) if it did not build.
    engine::SceneObject* build(const std::string& aJson) {
        engine::Ref<engine::SceneObject> o =
            h.runtime().templates().instantiateText(h.scene(), aJson, "menu test");
        EXPECT_TRUE(o) << engine::LogCapture::instance().lastError();
        return o.get();
    }

    void pause(bool aPaused) { h.scene().time().setTimeScale(aPaused ? 0.0f : 1.0f); }

    engine::Harness h;

private:
    static engine::HarnessOptions options(double aDt) {
        clGameRefs::mClear();
        engine::HarnessOptions o;
        o.dt = aDt;
        o.registerComponents = registerMenuComponents;
        return o;
    }
};
