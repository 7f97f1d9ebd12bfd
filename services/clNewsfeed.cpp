/*
 * Runs the main-menu newsfeed widget as a small state machine stepped once per frame, and the
 * newsfeed popup as a notification-driven dialog. The widget leaves Null when it starts, polls the
 * news manager in Idle, starts the video in Show and then watches for taps in Input; a video that
 * will not play sends it back to Null. The popup puts a stored picture into its template and
 * passes its button's notification on. Both reach the store page through the shared news manager
 * reference, which may be empty, so each use checks it first.
 */
#include "services/clNewsfeed.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "core/clAuxFunctions.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/VideoPlayer.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Texture.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuTouchComponent.h"
#include "presentation/clMenuCamera.h"
#include "services/clNewsManager.h"

namespace {
constexpr const char* cSUMMARY_SECTION = "clNewsfeed";
// The menus are laid out in pixels of the 768 x 1024 screen: a view 10 units high is 1024 of
// them.
constexpr float cMENU_UNIT = 102.4f;
} // namespace

// [SECTION] Widget

void clNewsfeed::readTemplate(engine::TemplateReader& r) {
    // keys: pRoot, pVideoPlayer, pCaption, pMainPivot, pVideoSprite
    pRoot = r.object("pRoot");
    pVideoPlayer = r.component<engine::VideoPlayer>("pVideoPlayer");
    pCaption = r.component<engine::TextMesh>("pCaption");
    pMainPivot = r.component<clMenuPositionComponent>("pMainPivot");
    pVideoSprite = r.component<engine::SpriteRenderer>("pVideoSprite");
}

void clNewsfeed::onCreate() {
    // This component owns the texture; the sprite and the player only borrow raw pointers to it.
    pVideoTexture = std::make_unique<engine::Texture>(16, 9, engine::Color(0.05f, 0.06f, 0.1f, 1));
    pVideoTexture->name = "newsfeed video";
    if (engine::SpriteRenderer* s = pVideoSprite.get()) s->sprite = pVideoTexture.get();
    if (engine::VideoPlayer* v = pVideoPlayer.get()) {
        v->targetTexture = pVideoTexture.get();
        v->isLooping = true;
    }
    // Hidden, and no taps, until there is something to show.
    if (engine::SceneObject* root = pRoot.get()) root->setActive(false);
    if (auto* c = object().getComponent<engine::BoxCollider2D>()) c->setEnabled(false);
    // The callback captures this, so onDestroy has to remove the section before the component goes
    // away.
    engine::StateSummary::instance().add(cSUMMARY_SECTION,
                                         [this](nlohmann::json& j) { mDescribe(j); });
}

void clNewsfeed::onDestroy() {
    engine::StateSummary::instance().remove(cSUMMARY_SECTION);
    // The player may outlive this component, and the texture is freed with it, so the borrowed
    // pointer is cleared here.
    if (engine::VideoPlayer* v = pVideoPlayer.get()) v->targetTexture = nullptr;
}

void clNewsfeed::onStart() {
    pPrgCtrl = enPrgCtrl::Idle;
}

void clNewsfeed::onFrame() {
    switch (pPrgCtrl) {
    case enPrgCtrl::Idle:
        mIdle();
        break;
    case enPrgCtrl::Show:
        mShow();
        break;
    case enPrgCtrl::Input:
        mInput();
        break;
    case enPrgCtrl::Null:
        break;
    }
}

void clNewsfeed::mIdle() {
    clNewsManager* news = clGameRefs::pNewsManager.get();
    // Asked again every frame: with no manager, or nothing to show, the widget simply stays hidden
    // in Idle.
    if (!news || !news->mItsReady() || !news->mCanShow()) return;
    // Used when the menu camera is not there yet: the width of the layout screen.
    float viewWidth = 768;
    if (clGameRefs::pMenuCamera && clGameRefs::pMenuCamera->pScript)
        viewWidth = clGameRefs::pMenuCamera->pScript->mViewSize().pWidth;
    const bool tall = clMenuCamera::isIphoneX;
    const float edge = (tall ? cEDGE_OFFSET_TALL : cEDGE_OFFSET) * cMENU_UNIT;
    engine::Transform& t = object().transform();
    engine::Vec3 p = t.localPosition();
    // Only x changes; y and z keep their template values. With a width of 768 and the normal
    // offset, the edge is 0.95 * 102.4 = 97.28 and x becomes -(384 - 97.28) = -286.72.
    p.x = -(viewWidth * 0.5f - edge);
    t.setLocalPosition(p);
    // Nearer the edge the widget is smaller, so it keeps clear of it.
    if (tall) t.setLocalScale(engine::Vec3(cEDGE_OFFSET_TALL / cEDGE_OFFSET));
    if (engine::VideoPlayer* v = pVideoPlayer.get()) v->url = news->mGetVideoFilePath();
    if (engine::TextMesh* c = pCaption.get()) c->setText(news->mGetGameTitle());
    // onFrame has already chosen its case, so playback begins on the next frame, with the address
    // and caption in place.
    pPrgCtrl = enPrgCtrl::Show;
}

void clNewsfeed::mShow() {
    clNewsManager* news = clGameRefs::pNewsManager.get();
    engine::VideoPlayer* v = pVideoPlayer.get();
    if (v) v->play();
    // Shown counts as shown even when the file will not play, so the next start moves on
    // instead of fetching the same file again.
    if (news) news->mShow();
    // Judged right after play(), before anything is made visible, so a failed video never leaves
    // an empty frame on the menu.
    if (!v || !v->isPlaying()) {
        engine::logError("clNewsfeed: " + (v ? v->url : std::string("no video player")) +
                         " cannot be played; the newsfeed stays hidden");
        pVideoFailed = true;
        // No case of onFrame leads out of Null, so the failure is final for this widget and is
        // logged once.
        pPrgCtrl = enPrgCtrl::Null;
        return;
    }
    if (engine::SceneObject* root = pRoot.get()) root->setActive(true);
    // The collider sits on this component's own object and is switched separately from pRoot; both
    // come on together, so taps count only while the picture is visible.
    if (auto* c = object().getComponent<engine::BoxCollider2D>()) c->setEnabled(true);
    pPrgCtrl = enPrgCtrl::Input;
}

void clNewsfeed::mInput() {
    // Taps are ignored while the menu pivot is moving; a widget without a pivot takes them at any
    // time.
    if (pMainPivot && !pMainPivot->IsIdle()) return;
    const engine::Input& input = scene().input();
    if (input.touchCount() == 0) return;
    const engine::Touch& touch = *input.touch(0);
    // Only the frame in which the finger lands counts, otherwise a held finger would open the page
    // again on every frame.
    if (touch.phase != engine::TouchPhase::Began) return;
    const engine::Camera* camera = clMenuCamera::mRegistered();
    if (!camera) return;
    const engine::Vec2 world(camera->screenToWorldPoint(engine::Vec3(touch.position, 0.0f)));
    // A member rather than a local, so the list's memory is reused from tap to tap.
    pHits.clear();
    scene().physics().overlapPointAll2D(world, engine::kAllLayers, pHits);
    for (const engine::BoxCollider2D* c : pHits) {
        // The query covers all layers, so colliders of other objects under the finger are passed
        // over by name.
        if (c->object().name() != object().name()) continue;
        if (clNewsManager* news = clGameRefs::pNewsManager.get()) news->mOpenStorePage();
        break; // one tap opens the page once
    }
}

// Every reference may be empty here; missing parts are reported as empty text, false or zero.
void clNewsfeed::mDescribe(nlohmann::json& j) const {
    j["pPrgCtrl"] = mName(pPrgCtrl);
    const engine::SceneObject* root = pRoot.get();
    j["shown"] = root && root->activeSelf();
    j["caption"] = pCaption ? pCaption->text() : std::string();
    const engine::VideoPlayer* v = pVideoPlayer.get();
    j["video"] = {{"url", v ? v->url : std::string()},
                  {"playing", v && v->isPlaying()},
                  {"time", v ? v->time() : 0.0},
                  {"length", v ? v->length() : 0.0},
                  {"failed", pVideoFailed}};
    j["localPosition"] = {object().transform().localPosition().x,
                          object().transform().localPosition().y};
}

const char* clNewsfeed::mName(enPrgCtrl aState) {
    switch (aState) {
    case enPrgCtrl::Null:
        return "Null";
    case enPrgCtrl::Idle:
        return "Idle";
    case enPrgCtrl::Show:
        return "Show";
    case enPrgCtrl::Input:
        return "Input";
    }
    return "?";
}

// [SECTION] Popup

void clPopupNewsfeed::readTemplate(engine::TemplateReader& r) {
    clPopup::readTemplate(r);
    newsFeedImage = r.component<engine::SpriteRenderer>("newsFeedImage");
    buttonA = r.component<clMenuTouchComponent>("buttonA");
    buttonB = r.component<clMenuTouchComponent>("buttonB");
}

bool clPopupNewsfeed::FieldsPresent() const {
    // The image's renderer is required even though the stored picture itself is optional.
    return clPopup::FieldsPresent() && newsFeedImage && buttonA && buttonB;
}

void clPopupNewsfeed::onCreate() {
    clPopup::onCreate();
    clNotificationCenter::AddObserver(*this, "NTF_BTN_GET_NOW");
    mApplyProfilePicture();
}

void clPopupNewsfeed::onDestroy() {
    clNotificationCenter::RemoveObserver(*this, "NTF_BTN_GET_NOW");
}

void clPopupNewsfeed::mApplyProfilePicture() {
    // Decoded into a local texture first, so a missing or broken file leaves both pPicture and the
    // template's image as they were.
    auto picture = std::make_unique<engine::Texture>(cPHOTO_SIZE, cPHOTO_SIZE);
    if (!mApplyProfilePicture(*picture)) return;
    // Ownership moves to the member before the renderer gets the raw pointer, so the texture
    // outlives this call.
    pPicture = std::move(picture);
    clAuxFunctions::mSetTextureOnSpriteRenderer(pPicture.get(), newsFeedImage.get());
    // The template's size is the room it has; the picture keeps its own proportions in it.
    if (engine::SpriteRenderer* s = newsFeedImage.get();
        s && pPicture->width() > 0 && pPicture->height() > 0) {
        const float aspect =
            static_cast<float>(pPicture->width()) / static_cast<float>(pPicture->height());
        // Shrinks one side and never enlarges. In a 3 x 3 space, a 512 x 256 picture (aspect 2)
        // gets height 3 / 2 = 1.5, while a 256 x 512 one (aspect 0.5) gets width 3 * 0.5 = 1.5.
        if (s->size.x / s->size.y > aspect)
            s->size.x = s->size.y * aspect;
        else
            s->size.y = s->size.x / aspect;
    }
}

bool clPopupNewsfeed::mApplyProfilePicture(engine::Texture& aTexture2D) {
    const std::string path = clAuxFunctions::mGetApplicationSavePath() + cPHOTO_FILENAME;
    // Having no stored picture is a normal case and is not logged; only a file that exists but
    // cannot be read or decoded is.
    if (!engine::Platform::fileExists(path)) return false;
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Decoding is tried only after a successful read, so error holds the message of the step that
    // failed.
    if (!engine::Platform::readFile(path, bytes, error) ||
        !engine::Texture::decode(bytes, aTexture2D, error)) {
        engine::logError("clPopupNewsfeed::mApplyProfilePicture: " + error);
        return false;
    }
    return true;
}

void clPopupNewsfeed::SetButtonANotification(const std::string& notificationName) {
    if (clMenuTouchComponent* b = buttonA.get()) {
        b->touchUpNotification = notificationName;
        // The popup's id travels with the notification as text, so a receiver can tell which
        // popup's button was released.
        b->touchNotificationHash = std::to_string(popupID);
    }
}

void clPopupNewsfeed::SetButtonBNotification(const std::string& notificationName) {
    if (clMenuTouchComponent* b = buttonB.get()) {
        b->touchUpNotification = notificationName;
        b->touchNotificationHash = std::to_string(popupID);
    }
}

// Reached through cHandlers by way of mNotify, for as long as the observer added in onCreate is
// registered.
void clPopupNewsfeed::NTF_BTN_GET_NOW(const clNotification& n) {
    (void)n;
    if (clNewsManager* news = clGameRefs::pNewsManager.get()) news->mOpenStorePage();
}
