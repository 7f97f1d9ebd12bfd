/*
 * Turns the first touch, or the mouse on a desktop, into presses of one collider. Each frame maps
 * the pointer into the world, asks physics which collider lies there, and compares the answer with
 * isRollOverStateOn: a new hit starts a press, a lost one ends it. Notifications and the click go
 * out only with touchEventsEnabled set, while the pressed look does not depend on it. Creation
 * finds the collider and lists the area; the camera and the resting scale are taken at start, so
 * presses need both steps done.
 */
#include "menu/clMenuTouchComponent.h"

#include <algorithm>

#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clSwipeControl.h"
#include "presentation/clMainCamera.h"
#include "presentation/clMenuCamera.h"
#include "sound/clSoundManager.h"

namespace {

constexpr float cROLLOVER_FACTOR = 1.1f;

std::vector<engine::Ref<clMenuTouchComponent>> gLiveAreas;

} // namespace

const std::vector<engine::Ref<clMenuTouchComponent>>& clMenuTouchComponent::LiveAreas() {
    // Entries can outlive their component, so empty ones are dropped before the list is handed
    // out. The caller gets the shared list itself: creating or destroying an area while looping
    // over it invalidates the loop.
    std::erase_if(gLiveAreas, [](const engine::Ref<clMenuTouchComponent>& r) { return !r; });
    return gLiveAreas;
}

void clMenuTouchComponent::readTemplate(engine::TemplateReader& r) {
    // keys: useGameCamera (false), isInputEnabled (true), rolloverEnabled (true),
    // rollOverType (0 SCALE, 1 TEXTURE), touchEventsEnabled (false), touchDownNotification (""),
    // touchUpNotification (""), touchNotificationHash (""), touchNotificationHash2 (""),
    // soundOnTouchDown (true), touchDownSoundID (0)
    useGameCamera = r.flag("useGameCamera", false);
    isInputEnabled = r.flag("isInputEnabled", true);
    rolloverEnabled = r.flag("rolloverEnabled", true);
    // Any number other than 1 falls back to SCALE.
    rollOverType = r.integer("rollOverType", 0) == 1 ? RollOverType::TEXTURE : RollOverType::SCALE;
    touchEventsEnabled = r.flag("touchEventsEnabled", false);
    touchDownNotification = r.text("touchDownNotification", "");
    touchUpNotification = r.text("touchUpNotification", "");
    touchNotificationHash = r.text("touchNotificationHash", "");
    touchNotificationHash2 = r.text("touchNotificationHash2", "");
    soundOnTouchDown = r.flag("soundOnTouchDown", true);
    touchDownSoundID = r.integer("touchDownSoundID", 0);
}

void clMenuTouchComponent::onCreate() {
    // Found at creation rather than at start, so that a SetInputEnabled call made between the two
    // already reaches the collider.
    collider = object().getComponent<engine::BoxCollider2D>();
    gLiveAreas.emplace_back(this);
}

void clMenuTouchComponent::onStart() {
    // Popups add their buttons and then fill in the names in code, so the camera and the look at
    // rest are taken here rather than at creation.
    pCamera = nullptr;
    if (useGameCamera) {
        if (clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript)
            pCamera = clGameRefs::pMainCamera->pScript->mCamera();
    } else {
        pCamera = clMenuCamera::mRegistered();
    }
    if (!pCamera) engine::logError("No Menu Camera Found!");

    isRollOverStateOn = false;
    pOriginalScale = transform().localScale();
    pRolloverScale = pOriginalScale * cROLLOVER_FACTOR;
    requestWasByMouseClick = false;
    lastTouchPosition = engine::Vec2(-5000.0f, 5000.0f);
    previousInputEnableState = isInputEnabled;
    ApplyColliderState();
}

void clMenuTouchComponent::onDestroy() {
    std::erase_if(gLiveAreas, [this](const engine::Ref<clMenuTouchComponent>& r) {
        return !r || r.get() == this;
    });
}

// Two calls in a row lose the older value: from true, SetInputEnabled(false) remembers true, a
// second SetInputEnabled(false) remembers false, and RestorePreviousInputState then leaves the
// area off.
void clMenuTouchComponent::SetInputEnabled(bool state) {
    previousInputEnableState = isInputEnabled;
    isInputEnabled = state;
    ApplyColliderState();
}

void clMenuTouchComponent::RestorePreviousInputState() {
    isInputEnabled = previousInputEnableState;
    ApplyColliderState();
}

void clMenuTouchComponent::ApplyColliderState() {
    // Code that writes isInputEnabled directly leaves the collider as it was until a call here
    // brings the two together again.
    if (collider) collider->setEnabled(isInputEnabled);
}

bool clMenuTouchComponent::ScreenToWorld(const engine::Vec2& screen, engine::Vec2& world) const {
    if (!pCamera) return false;
    world = engine::Vec2(pCamera->screenToWorldPoint(engine::Vec3(screen, 0.0f)));
    return true;
}

bool clMenuTouchComponent::HitsArea(const engine::Vec2& world) const {
    return collider && scene().physics().overlapPoint2D(world) == collider;
}

bool clMenuTouchComponent::ScreenRect(engine::Rect& out) const {
    if (!pCamera || !collider) return false;
    // A collider of size 4 by 2 with offset (1, 0) has local corners from (-1, -1) to (3, 1). All
    // four are mapped because rotation or a negative scale can make any of them the extreme one;
    // for a turned area the result is the enclosing upright rectangle.
    const engine::Vec2 half = collider->size() * 0.5f;
    engine::Vec2 lo(1e30f), hi(-1e30f);
    for (const engine::Vec2 corner :
         {engine::Vec2(-half.x, -half.y), engine::Vec2(half.x, -half.y),
          engine::Vec2(-half.x, half.y), engine::Vec2(half.x, half.y)}) {
        const engine::Vec3 world =
            transform().transformPoint(engine::Vec3(collider->offset() + corner, 0.0f));
        const engine::Vec2 screen(pCamera->worldToScreenPoint(world));
        lo = glm::min(lo, screen);
        hi = glm::max(hi, screen);
    }
    out = engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

void clMenuTouchComponent::onFrame() {
    // A finger that holds the shop's carousel must not press the buttons it passes over.
    if (!isInputEnabled || clSwipeControl::SwipeControlHasInputLock() || sOverlays != 0) return;

    const engine::Input& input = scene().input();
    const bool desktop = input.deviceKind() == engine::DeviceKind::Desktop;
    bool hit = false;
    bool ended = false;
    engine::Vec2 world;
    if (input.touchCount() > 0) {
        const engine::Touch& t = *input.touch(0);
        // ScreenToWorld has to come before HitsArea: it fills world, and when it fails for lack of
        // a camera world holds nothing usable. A cancelled touch counts as no hit, so it ends a
        // press without a touch-up.
        if (t.phase != engine::TouchPhase::Canceled && ScreenToWorld(t.position, world) &&
            HitsArea(world)) {
            hit = true;
            ended = t.phase == engine::TouchPhase::Ended;
            lastTouchPosition = world;
        }
    } else if (desktop && input.button("Fire1")) {
        // The window hands the mouse over as the first touch as well; reading the mouse only
        // when there is no touch keeps one click from pressing twice.
        if (ScreenToWorld(input.mousePosition(), world) && HitsArea(world)) {
            hit = true;
            requestWasByMouseClick = true;
            lastTouchPosition = world;
        }
    }
    // Posts without any press and even with touchEventsEnabled off, and sends the data strings
    // even when they are empty.
    if (desktop && debugTouchUp) {
        debugTouchUp = false;
        if (!touchUpNotification.empty()) Post(touchUpNotification, true);
    }

    if (hit) {
        // The touch-down goes out once per press, as later frames of the same hold find the flag
        // set. The touch phase is not asked for here, so a finger that slides onto the area
        // presses it too.
        if (!isRollOverStateOn) {
            isRollOverStateOn = true;
            ShowPressed(true);
            if (touchEventsEnabled) PostTouchDown();
        } else if (ended && touchEventsEnabled) {
            PostTouchUp();
        }
    } else if (isRollOverStateOn) {
        isRollOverStateOn = false;
        ShowPressed(false);
        // A finger posts its touch-up above, in its Ended phase, so one that slid off ends here
        // with none. The mouse has no such phase: its touch-up is posted on the first frame
        // without a hit, and tested at the last point that did hit.
        if (requestWasByMouseClick) {
            requestWasByMouseClick = false;
            if (touchEventsEnabled && HitsArea(lastTouchPosition)) PostTouchUp();
        }
    }
}

void clMenuTouchComponent::ShowPressed(bool pressed) {
    // Both scales are fixed at start and set outright, so repeated presses do not add up: a scale
    // of 2 goes to 2.2 and back to 2.
    if (rolloverEnabled && rollOverType == RollOverType::SCALE)
        transform().setLocalScale(pressed ? pRolloverScale : pOriginalScale);
}

void clMenuTouchComponent::PostTouchDown() {
    // The first string alone decides whether data is sent; a second string without the first stays
    // behind. The click below does not need a notification name.
    if (!touchDownNotification.empty()) Post(touchDownNotification, !touchNotificationHash.empty());
    if (soundOnTouchDown && clGameRefs::pSoundManager)
        clGameRefs::pSoundManager->mPlaySound(touchDownSoundID, false);
}

void clMenuTouchComponent::PostTouchUp() {
    if (!touchUpNotification.empty()) Post(touchUpNotification, !touchNotificationHash.empty());
}

void clMenuTouchComponent::Post(const std::string& name, bool withData) {
    if (!withData) {
        clNotificationCenter::PostNotification(this, name);
        return;
    }
    tNotificationData data;
    data[HASHTABLE_STR] = touchNotificationHash;
    data[HASHTABLE_STR2] = touchNotificationHash2;
    clNotificationCenter::PostNotification(this, name, std::move(data));
}
