#include "presentation/clMainCamera.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Texture.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clMainCamera::enPrgCtrl, {{clMainCamera::enPrgCtrl::Null, "Null"},
    {clMainCamera::enPrgCtrl::Idle, "Idle"}, {clMainCamera::enPrgCtrl::Move, "Move"}})
// clang-format on

namespace {
// clang-format off
struct stFovStep { float pAspect; float pFov; };
constexpr stFovStep cFOV_STEPS[] = {
    {0.56f, 61},  // 9:16
    {0.58f, 59},
    {0.60f, 58},  // 3:5
    {0.62f, 56},
    {0.66f, 53},  // 2:3
    {0.75f, 53},  // 3:4
};
// clang-format on
static_assert(std::size(cFOV_STEPS) == 6);
} // namespace

clMainCamera::clMainCamera() = default;
clMainCamera::~clMainCamera() = default;

float clMainCamera::mFieldOfViewFor(float aAspect, float aTemplateFov) {
    float fov = aTemplateFov;
    for (const stFovStep& s : cFOV_STEPS)
        if (aAspect >= s.pAspect) fov = s.pFov;
    return fov;
}

void clMainCamera::readTemplate(engine::TemplateReader& r) {
    // keys: pSharePictureWaterMark (texture path)
    pSharePictureWaterMark = r.texture("pSharePictureWaterMark");
    // Blended into the share picture on the CPU after the hit: decode it now, not then.
    if (pSharePictureWaterMark) pSharePictureWaterMark->ensureDecoded();
}

void clMainCamera::onCreate() {
    scene().time().setTargetFrameRate(clGameDefs::cTARGET_FRAME_RATE);
    std::vector<engine::Camera*> cameras;
    object().getComponents(cameras);
    pCamera = cameras.empty() ? nullptr : cameras[0];
    pHUDCamera = cameras.size() > 1 ? cameras[1] : nullptr;
    clGameRefs::pMainCamera = std::make_unique<clGenericHolder<clMainCamera>>();
    clGameRefs::pMainCamera->mAssign(object());
    pTextureGrabRect = scene().screenWidth() < 512 || scene().screenHeight() < 512 ? 128 : 256;
    pSharePictureGrab = std::make_unique<engine::Texture>(
        2 * pTextureGrabRect, 2 * pTextureGrabRect, engine::Color(0, 0, 0, 1));
    pSharePictureGrab->name = "share picture grab";
    pBlender = std::make_unique<clWatermarkBlender>(2 * pTextureGrabRect);
    if (pSharePictureWaterMark && pSharePictureWaterMark->width() > 2 * pTextureGrabRect)
        pFittedWaterMark = std::make_unique<engine::Texture>(
            mShrunkWatermark(*pSharePictureWaterMark, 2 * pTextureGrabRect));
    engine::StateSummary::instance().add("clMainCamera", [this](nlohmann::json& j) {
        const engine::Vec3 p = transform().localPosition();
        j["pPrgCtrl"] = pPrgCtrl;
        j["pTime"] = pTime;
        j["position"] = {p.x, p.y, p.z};
        j["fieldOfView"] = pCamera ? pCamera->fieldOfView : 0.0f;
    });
}

void clMainCamera::onDestroy() {
    engine::StateSummary::instance().remove("clMainCamera");
}

void clMainCamera::onStart() {
    mReset();
    if (pCamera) pTemplateFov = pCamera->fieldOfView;
    mApplyFieldOfView();
    pPrgCtrl = enPrgCtrl::Idle;
    pEnabled = true;
}

void clMainCamera::onScreenResize() {
    mApplyFieldOfView();
}

void clMainCamera::mApplyFieldOfView() {
    if (!pCamera) return;
    pCamera->fieldOfView = mFieldOfViewFor(pCamera->aspect(), pTemplateFov);
    if (pHUDCamera) {
        pHUDCamera->fieldOfView = pCamera->fieldOfView;
        pHUDCamera->nearClip = pCamera->nearClip;
        pHUDCamera->farClip = pCamera->farClip;
    }
}

void clMainCamera::mSetCtrlToMove() {
    pTime = 0;
    pPrgCtrl = enPrgCtrl::Move;
}

void clMainCamera::mSetCtrlToIdle() {
    pTime = 0;
    pPrgCtrl = enPrgCtrl::Idle;
}

void clMainCamera::mReset() {
    transform().setLocalPosition(cMENU_POS);
    transform().setLocalEulerAngles(cMENU_ROT);
    pTime = 0;
    pPrgCtrl = enPrgCtrl::Idle;
}

void clMainCamera::mSetGameView() {
    transform().setLocalPosition(cGAME_POS);
    transform().setLocalEulerAngles(cGAME_ROT);
    pTime = 0;
    pPrgCtrl = enPrgCtrl::Idle;
}

void clMainCamera::onFrame() {
    // The grab's rows go to the blend once they are there, and the first frame that finds the
    // blend done takes it (uploaded at the next draw).
    if (pBlender) {
        pBlender->mPoll();
        if (pBlender->mFinished()) mTakeGrab();
    }
    if (!pEnabled || clGameData::pPaused) return;
    switch (pPrgCtrl) {
    case enPrgCtrl::Move: {
        pTime += scene().time().deltaTime();
        const float t = std::clamp(pTime / cGLIDE_TIME, 0.0f, 1.0f);
        transform().setLocalPosition(cMENU_POS + (cGAME_POS - cMENU_POS) * t);
        // Normalised linear blend of the two orientations.
        const engine::Quat from = engine::quatFromEuler(cMENU_ROT),
                           to = engine::quatFromEuler(cGAME_ROT);
        const engine::Quat target = glm::dot(from, to) < 0 ? -to : to;
        transform().setLocalRotation(glm::normalize(from * (1 - t) + target * t));
        if (pTime / cGLIDE_TIME >= 1) {
            pTime = 0;
            pPrgCtrl = enPrgCtrl::Idle;
        }
        break;
    }
    case enPrgCtrl::Null:
    case enPrgCtrl::Idle:
        break;
    }
}

// Once the HUD is drawn too, when there is a HUD camera: the share picture shows the score.
void clMainCamera::onAfterRender(engine::Camera& aCamera) {
    if (!pGrabScreen || &aCamera != (pHUDCamera ? pHUDCamera : pCamera)) return;
    pGrabScreen = false;
    if (!pSharePictureGrab) return;
    const int side = 2 * pTextureGrabRect;
    const engine::RectInt square{scene().screenWidth() / 2 - pTextureGrabRect,
                                 scene().screenHeight() / 2 - pTextureGrabRect, side, side};
    // The screen must be read as it is now (the next frame draws over it), but its rows can come
    // later, and the copy out of them and the watermark are the blender thread's.
    if (pBlender->mBusy()) mTakeGrab();
    scene().render().beginScreenRead(square, pBlender->mRead());
    pBlender->mStart(mWaterMarkForGrab());
    pGrabbed = true;
}

void clMainCamera::mRequestGrabScreen() {
    // A blend still under way belongs to the grab before: its picture goes in first.
    mTakeGrab();
    pGrabScreen = true;
    pGrabbed = false;
}

void clMainCamera::mTakeGrab() const {
    // Finishing the blend is part of reading the picture, as a texture decodes on its first read.
    if (pBlender && pSharePictureGrab) pBlender->mTakeInto(*pSharePictureGrab);
}

bool clMainCamera::mHasGrab() const {
    if (pGrabbed) mTakeGrab();
    return pGrabbed;
}

engine::Texture* clMainCamera::mSharePictureGrab() const {
    mTakeGrab();
    return pSharePictureGrab.get();
}

engine::Texture clMainCamera::mShrunkWatermark(const engine::Texture& aWatermark, int aWidth) {
    const int w = aWatermark.width(), h = aWatermark.height();
    const int width = std::clamp(aWidth, 1, std::max(1, w));
    const int height = std::max(1, h * width / std::max(1, w));
    engine::Texture out(width, height);
    const std::vector<std::uint8_t>& from = aWatermark.bytes();
    std::vector<std::uint8_t>& to = out.mutableBytes();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The source pixels under this one: at least one.
            const int x0 = x * w / width, x1 = std::max(x0 + 1, (x + 1) * w / width);
            const int y0 = y * h / height, y1 = std::max(y0 + 1, (y + 1) * h / height);
            std::uint32_t colour[3] = {0, 0, 0}, alpha = 0, count = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p =
                        &from[(static_cast<std::size_t>(sy) * w + static_cast<std::size_t>(sx)) *
                              4];
                    for (int k = 0; k < 3; ++k) colour[k] += std::uint32_t{p[k]} * p[3];
                    alpha += p[3];
                    ++count;
                }
            std::uint8_t* q =
                &to[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4];
            for (int k = 0; k < 3; ++k)
                q[k] = static_cast<std::uint8_t>(alpha ? (colour[k] + alpha / 2) / alpha : 0);
            q[3] = static_cast<std::uint8_t>((alpha + count / 2) / count);
        }
    out.apply();
    return out;
}

engine::Texture& clMainCamera::mAddWatermark(engine::Texture& aBackground,
                                             const engine::Texture* aWatermark) {
    if (aWatermark && aWatermark->width() > 0)
        clWatermarkBlender::mBlend(aBackground.mutableBytes().data(), aBackground.width(),
                                   aBackground.height(), aWatermark->bytes().data(),
                                   aWatermark->width(), aWatermark->height());
    aBackground.apply();
    return aBackground;
}
