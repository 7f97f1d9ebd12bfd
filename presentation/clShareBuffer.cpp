/*
 * Takes a square picture from the middle of the screen by a hand-off spread over frames. A request
 * switches the share camera's object on and raises a flag on it; the camera's after-render hook
 * makes the copy and marks it finished; the buffer's frame step polls that mark, publishes the
 * picture, hides camera and pivots and posts the notification. The pivot has to be enabled before
 * each request, because a finished grab hides them all. The store screenshot component works apart
 * from this, with its own flag from key release to after-render.
 */
#include "presentation/clShareBuffer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/clNotificationCenter.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Texture.h"
#include "playfield/clPlayerShop.h"
#include "presentation/clMainCamera.h"
#include "presentation/clThemeManager.h"

namespace {

constexpr const char* cSUMMARY = "clShareBuffer";
// The pivot keeps its size in screen pixels: 7 world units at 1136 pixels of height.
constexpr float cPIVOT_UNITS = 7.0f;
constexpr float cPIVOT_PIXELS = 1136.0f;
constexpr float cDRAWING_DEPTH = -2.0f; // before every other camera
constexpr const char* cSCREENSHOT_KEY = "a";
constexpr const char* cSCREENSHOT_FOLDER = "screenshots";

} // namespace

// [SECTION] The share camera

clShareBufferCamera::clShareBufferCamera() = default;
// Defined here because the unique_ptr member needs the complete engine::Texture to delete it, and
// the header only declares that class.
clShareBufferCamera::~clShareBufferCamera() = default;

void clShareBufferCamera::readTemplate(engine::TemplateReader& r) {
    sharePictureWaterMark =
        r.has("sharePictureWaterMark") ? r.texture("sharePictureWaterMark") : nullptr;
}

void clShareBufferCamera::onCreate() {
    cam = object().getComponent<engine::Camera>();
    if (cam)
        cam->depth = cDRAWING_DEPTH;
    else
        engine::logError("clShareBufferCamera: no camera on " + object().name());
    // Half the side of the square. The 512 square is taken only when both dimensions can hold it;
    // a 640 by 480 screen gives 128, so a square of 256.
    textureGrabRect = scene().screenWidth() < 512 || scene().screenHeight() < 512 ? 128 : 256;
    const int side = 2 * textureGrabRect;
    sharePictureGrab = std::make_unique<engine::Texture>(side, side, engine::Color(0, 0, 0, 1));
    // Without a texture the grab still runs through its states: onAfterRender skips the copy and
    // the buffer ends its wait with canShareImage false.
    if (!sharePictureGrab || sharePictureGrab->width() != side) {
        engine::logError("Unable to initialize texture for screen grabbing!");
        sharePictureGrab.reset();
        return;
    }
    sharePictureGrab->name = "share picture";
}

void clShareBufferCamera::RequestScreenGrab(bool addWatermark) {
    // The size grows with the screen height, which keeps world units per pixel constant: 1136
    // pixels give 7, 2272 give 14.
    if (cam)
        cam->orthographicSize =
            static_cast<float>(scene().screenHeight()) * cPIVOT_UNITS / cPIVOT_PIXELS;
    // Cleared before the new draw; a true left from the previous grab would end the buffer's wait
    // at once with the old picture.
    grabFinished = false;
    grabScreenRequestFlag = true;
    waterMarkRequestFlag = addWatermark;
}

void clShareBufferCamera::onAfterRender(engine::Camera& aCamera) {
    // The hook is told which camera has drawn, so other cameras' draws must leave the request
    // pending.
    if (!grabScreenRequestFlag || &aCamera != cam) return;
    grabScreenRequestFlag = false;
    if (sharePictureGrab) {
        const int side = 2 * textureGrabRect;
        // On a 640 by 1136 screen with a half side of 256 the square starts at x 64, y 312 and is
        // 512 wide and high.
        const engine::RectInt square{scene().screenWidth() / 2 - textureGrabRect,
                                     scene().screenHeight() / 2 - textureGrabRect, side, side};
        scene().render().readScreen(square, *sharePictureGrab, 0, 0);
        sharePictureGrab->apply();
        if (waterMarkRequestFlag) {
            waterMarkRequestFlag = false;
            mAddWatermark(*sharePictureGrab, sharePictureWaterMark);
        }
    }
    // Raised even when there was no texture to fill, since the buffer's onFrame waits on this flag
    // alone.
    grabFinished = true;
}

engine::Texture& clShareBufferCamera::mAddWatermark(engine::Texture& background,
                                                    const engine::Texture* watermark) {
    return clMainCamera::mAddWatermark(background, watermark);
}

// [SECTION] The hand-off

void clShareBuffer::readTemplate(engine::TemplateReader& r) {
    shareCam = r.component<clShareBufferCamera>("shareCam");
    sharePivots = r.objects("sharePivots");
    objCharacterShop = r.object("objCharacterShop");
}

void clShareBuffer::onCreate() {
    instance = engine::Ref<clShareBuffer>(this);
    canShareImage = false;
    pivotWasSetup = false;
    currentState = eShareState::STATE_IDLE;
    ShowCamera(false);
    DisableAllSharePivots();
    // The callback holds this object's raw pointer, so onDestroy has to remove the entry under the
    // same key.
    engine::StateSummary::instance().add(cSUMMARY, [this](nlohmann::json& j) { describe(j); });
}

void clShareBuffer::onDestroy() {
    // A later buffer takes over the instance in its onCreate; the older one must then leave both
    // the reference and the summary entry alone.
    if (instance.get() != this) return;
    instance = {};
    engine::StateSummary::instance().remove(cSUMMARY);
}

void clShareBuffer::ShowCamera(bool aShown) {
    if (clShareBufferCamera* c = shareCam.get()) c->object().setActive(aShown);
}

// A model with a clPlayerShop gets the ball number and refreshes itself; otherwise the material is
// set on the renderer found under it, and a null material leaves the present one. The pivot is
// enabled in every case, even after the error line.
void clShareBuffer::SetupPivot_CharacterShare(std::int32_t charID) {
    if (engine::SceneObject* model = objCharacterShop.get()) {
        if (clPlayerShop* ball = model->getComponent<clPlayerShop>()) {
            ball->ballID = charID;
            ball->mSetUnlocked();
        } else if (engine::MeshRenderer* r =
                       model->getComponentInChildren<engine::MeshRenderer>(true)) {
            if (const clThemeManager* themes = clThemeManager::GetInstance())
                if (engine::Material* m = themes->mPlayerMaterial(charID)) r->setSharedMaterial(m);
        }
    } else {
        engine::logError("clShareBuffer::SetupPivot_CharacterShare: no ball model in the pivot");
    }
    EnableSharePivot(SHARE_PIVOT_CHARACTER_SHARE);
}

void clShareBuffer::EnableSharePivot(std::int32_t pivotID) {
    pivotWasSetup = true;
    // The pivot number is the index in the list, so at most one stays shown; a number with no
    // entry hides them all.
    for (std::size_t k = 0; k < sharePivots.size(); ++k)
        if (engine::SceneObject* p = sharePivots[k].get())
            p->setActive(static_cast<std::int32_t>(k) == pivotID);
}

void clShareBuffer::DisableAllSharePivots() {
    pivotWasSetup = false;
    for (const engine::Ref<engine::SceneObject>& ref : sharePivots)
        if (engine::SceneObject* p = ref.get()) p->setActive(false);
}

void clShareBuffer::RequestGrabScreen(bool addWatermark, const std::string& notification) {
    // The return comes before anything is changed, so the waiting grab keeps its own notification
    // name and watermark choice.
    if (currentState != eShareState::STATE_IDLE) {
        engine::log("Error: already trying to grab a screen!");
        return;
    }
    if (!pivotWasSetup) engine::log("WARNING: DID YOU FORGET TO SETUP THE PIVOT BEFORE THE GRAB?");
    ShowCamera(true);
    canShareImage = false;
    if (clShareBufferCamera* c = shareCam.get()) c->RequestScreenGrab(addWatermark);
    notificationWhenDone = notification;
    currentState = eShareState::STATE_GRAB_WAIT;
}

void clShareBuffer::onFrame() {
    if (currentState != eShareState::STATE_GRAB_WAIT) return;
    clShareBufferCamera* c = shareCam.get();
    // Without a camera nothing will ever draw: the wait ends now, with no picture.
    if (c && !c->mGrabFinished()) return;
    if (c && c->mSharePictureGrab()) {
        // Borrowed from the camera, which owns the texture and reuses it: the next grab overwrites
        // this same picture in place.
        shareImage = c->mSharePictureGrab();
        shareImageRect = c->mTextureGrabRect();
        canShareImage = true;
    } else {
        canShareImage = false;
    }
    ShowCamera(false);
    DisableAllSharePivots();
    // Idle again, with pivots hidden, before the post: a receiver that runs during it can set up a
    // pivot and request the next grab without being refused or having its pivot hidden. An empty
    // name posts nothing.
    currentState = eShareState::STATE_IDLE;
    if (!notificationWhenDone.empty())
        clNotificationCenter::PostNotification(this, notificationWhenDone);
}

const char* clShareBuffer::mStateName(eShareState aState) {
    switch (aState) {
    case eShareState::STATE_IDLE:
        return "STATE_IDLE";
    case eShareState::STATE_GRAB_WAIT:
        return "STATE_GRAB_WAIT";
    }
    return "STATE_IDLE";
}

void clShareBuffer::describe(nlohmann::json& j) const {
    j["currentState"] = mStateName(currentState);
    j["canShareImage"] = canShareImage;
    j["pivotWasSetup"] = pivotWasSetup;
    j["shareImageRect"] = shareImageRect;
    // Before the first grab there is no picture and the summary shows 0 by 0.
    const int side = shareImage ? shareImage->width() : 0;
    j["lastPicture"] = {side, shareImage ? shareImage->height() : 0};
}

// [SECTION] Store screenshots

std::string clTakeStoreScreenshots::mScreenshotName(std::int32_t aID) {
    // 7 gives "screen_07" and 12 gives "screen_12".
    return (aID < 10 ? "screen_0" : "screen_") + std::to_string(aID);
}

void clTakeStoreScreenshots::onFrame() {
    if (scene().input().keyUp(cSCREENSHOT_KEY)) pPending = true;
}

// The finished scene is on the screen only once the last camera has drawn.
void clTakeStoreScreenshots::onAfterRender(engine::Camera& aCamera) {
    (void)aCamera;
    if (!pPending) return;
    pPending = false;
    // Counted up before use, so the first file of a run is number 1. A failed write uses up its
    // number too.
    ++DEBUG_storeScreenshotID;
    engine::Texture shot(scene().screenWidth(), scene().screenHeight(), engine::Color(0, 0, 0, 1));
    scene().render().readScreen({0, 0, shot.width(), shot.height()}, shot, 0, 0);
    const std::filesystem::path folder = scene().platform().saveFolder() / cSCREENSHOT_FOLDER;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    const std::filesystem::path file = folder / (mScreenshotName(DEBUG_storeScreenshotID) + ".png");
    // A folder error skips the write, and its message is the one logged; otherwise the text comes
    // from writeFile.
    if (ec || !engine::Platform::writeFile(file, shot.encodePng(), error))
        engine::logError("clTakeStoreScreenshots -> Exception: " + (ec ? ec.message() : error));
    else
        engine::log("clTakeStoreScreenshots: saved " + file.string());
}
