/*
 * Sizes the orthographic menu view and fits quads to a camera's view. The menu camera measures its
 * extent at creation and on each resize, judging tallness by the registered main camera's aspect,
 * or its own while none is registered. The overlay fits its quad at those same two moments, so
 * later camera changes need another ProcessUpdate.
 */
#include "presentation/clMenuCamera.h"

#include <cmath>

#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"
#include "presentation/clMainCamera.h"

void clMenuCamera::onCreate() {
    pCamera = object().getComponent<engine::Camera>();
    if (pCamera) pTemplateSize = pCamera->orthographicSize;
    // The holder gets the object found by name, which need not be this one; with none found, the
    // registration stays as it was.
    if (engine::SceneObject* named = scene().find("MenuCamera")) {
        clGameRefs::pMenuCamera = std::make_unique<clGenericHolder<clMenuCamera>>();
        clGameRefs::pMenuCamera->mAssign(*named);
    }
    mSetViewSize();
}

engine::Camera* clMenuCamera::mRegistered() {
    return clGameRefs::pMenuCamera && clGameRefs::pMenuCamera->pScript
               ? clGameRefs::pMenuCamera->pScript->mCamera()
               : nullptr;
}

// A window that changes shape may cross into or out of the very tall screens.
void clMenuCamera::onScreenResize() {
    // mSetViewSize only ever enlarges the size, so without this restore a window leaving the tall
    // shape would keep 560, and a tall one would be measured from 560.
    if (pCamera) pCamera->orthographicSize = pTemplateSize;
    mSetViewSize();
}

void clMenuCamera::mSetViewSize() {
    if (!pCamera) return;
    pViewSize.pHeight = 2 * pCamera->orthographicSize;
    pViewSize.pWidth = pViewSize.pHeight * pCamera->aspect();
    // Very tall screens (9:18 and taller) get a larger menu view.
    engine::Camera* main = clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript
                               ? clGameRefs::pMainCamera->pScript->mCamera()
                               : nullptr;
    const float aspect = main ? main->aspect() : pCamera->aspect();
    const bool wasTall = isIphoneX;
    // 9:18 gives 0.5 and counts as tall; 9:16 gives 0.5625 and does not.
    isIphoneX = aspect <= cTALL_SCREEN_ASPECT;
    if (isIphoneX) {
        if (!wasTall) engine::log("iPhone X detected");
        pCamera->orthographicSize = cTALL_SCREEN_SIZE;
    }
}

void CameraOverlay::readTemplate(engine::TemplateReader& r) {
    // keys: theQuad ("@Path" of the quad to fit)
    theQuad = r.object("theQuad");
}

void CameraOverlay::onCreate() {
    quads.clear();
    if (theQuad) quads.push_back(theQuad);
    ProcessUpdate();
}

void CameraOverlay::ProcessUpdate() {
    engine::Camera* camera = object().getComponent<engine::Camera>();
    if (!camera || quads.empty()) return;
    for (const auto& ref : quads) {
        engine::SceneObject* q = ref.get();
        if (!q) continue;
        engine::Transform& t = q->transform();
        if (camera->orthographic) {
            // Size 512 on a 768 x 1024 screen gives a scale of 768 by 1024.
            const float h = 2 * camera->orthographicSize;
            t.setLocalScale({static_cast<float>(scene().screenWidth()) /
                                 static_cast<float>(scene().screenHeight()) * h,
                             h, 1});
            continue;
        }
        t.lookAt(t.position() + transform().forward());
        float d = glm::distance(t.position(), transform().position());
        if (d < camera->nearClip) {
            // The quad already faces the camera's way, so its own z leads forward: from the
            // camera's position it lands 1.1 near distances ahead.
            t.translate(engine::Vec3(0, 0, 1.1f * camera->nearClip), engine::Space::Self);
            d = glm::distance(t.position(), transform().position());
        }
        // With a 60 degree field at distance 10, h is about 11.55.
        const float h = 2 * d * std::tan(camera->fieldOfView * engine::kDegToRad * 0.5f);
        t.setLocalScale({h * camera->aspect(), h, 1});
    }
}
