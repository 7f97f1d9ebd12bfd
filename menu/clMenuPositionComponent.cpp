/*
 * Moves a panel by copying a spring's position to the object's transform. Creation picks a camera,
 * works out the two places in use and snaps to one of them. After that a spring request only sets
 * the spring's P0, the target, and raises processingSpring; onFrame then waits out the delay,
 * steps the spring and places the object at p1, its present position. The authored vectors reach
 * the spring through mWorking, so a change to their x or y counts only once
 * UpdateWorkingTimePositionVariables has run.
 */
#include "menu/clMenuPositionComponent.h"

#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clSpring2D.h"
#include "presentation/clMainCamera.h"
#include "presentation/clMenuCamera.h"

void clMenuPositionComponent::readTemplate(engine::TemplateReader& r) {
    // keys: useGameCamera (false), useWorldPosition (false), isHidding (false),
    //       showingPosition ([0, 0, 0]), hiddenPosition ([0, 0, 0]), showSceneViewGizmos (true),
    //       debugShow (false), debugHide (false)
    useGameCamera = r.flag("useGameCamera", false);
    useWorldPosition = r.flag("useWorldPosition", false);
    isHidding = r.flag("isHidding", false);
    showingPosition = r.vec3("showingPosition", engine::Vec3(0.0f));
    hiddenPosition = r.vec3("hiddenPosition", engine::Vec3(0.0f));
    showSceneViewGizmos = r.flag("showSceneViewGizmos", true);
    debugShow = r.flag("debugShow", false);
    debugHide = r.flag("debugHide", false);
}

void clMenuPositionComponent::onCreate() {
    engine::Camera* camera = nullptr;
    if (useGameCamera) {
        if (clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript)
            camera = clGameRefs::pMainCamera->pScript->mCamera();
    } else {
        camera = clMenuCamera::mRegistered();
    }
    pCamera = engine::Ref<engine::Camera>(camera);
    // Without a camera the panel still works: mWorking then returns the authored x and y
    // unstretched and does not read the x copies left unset here.
    if (!camera)
        engine::logError("No menu Camera Found!");
    else
        RecalculateOriginalPositions();
    UpdateWorkingTimePositionVariables();

    processingSpring = false;
    springComponent = engine::Ref<clSpring2D>(object().getComponent<clSpring2D>());
    if (!springComponent) engine::logError("No spring component attached!");

    // The position is written directly first because a snap moves nothing when the object has no
    // spring. With a spring, the snap that follows puts the showing z in place of the z written
    // here, for the hidden place too.
    if (isHidding) {
        transform().setLocalPosition(
            {pWorkingHiddenPosition.x, pWorkingHiddenPosition.y, hiddenPosition.z});
        SnapToHiddenPosition();
    } else {
        transform().setLocalPosition(
            {pWorkingShowingPosition.x, pWorkingShowingPosition.y, showingPosition.z});
        SnapToShowingPosition();
    }
}

// The delay runs on game time, so a spring asked for during a pause waits for the pause to end;
// the spring itself runs on its own paused step.
void clMenuPositionComponent::onFrame() {
    if (processingSpring) {
        // A delay of 0.05 at 0.02 a frame leaves 0.03, then 0.01, then falls below zero, and the
        // spring takes its first step in that third frame. processingSpring stays set meanwhile,
        // so IsIdle is false during the wait.
        if (springDelay > 0) {
            springDelay -= scene().time().deltaTime();
            if (springDelay >= 0) return;
            springDelay = 0;
        }
        if (clSpring2D* spring = springComponent.get()) {
            spring->Process();
            mPlaceAtSpring();
            if (spring->IsIdle()) processingSpring = false;
        } else {
            processingSpring = false;
        }
    }
    if (debugHide) {
        debugHide = false;
        SpringToHiddenPosition(0);
    }
    if (debugShow) {
        debugShow = false;
        SpringToShowingPosition(0);
    }
}

void clMenuPositionComponent::onScreenResize() {
    if (!useWorldPosition) return;
    UpdateWorkingTimePositionVariables();
    const engine::Vec2 place = pTowardsShowing ? pWorkingShowingPosition : pWorkingHiddenPosition;
    clSpring2D* spring = springComponent.get();
    if (!spring) return;
    // The new target is enough for a spring that is running or waiting out its delay. At rest
    // onFrame no longer steps it, so p1 and the transform have to be moved here as well.
    spring->SetP0(place);
    if (processingSpring) return;
    spring->SetP1(place);
    mPlaceAtSpring();
}

// P1 is left alone, so a panel turned round halfway starts from where it is. A new call replaces
// both the target and any delay still running.
void clMenuPositionComponent::SpringToShowingPosition(float springDelay_) {
    pTowardsShowing = true;
    springDelay = springDelay_;
    if (clSpring2D* spring = springComponent.get()) spring->SetP0(pWorkingShowingPosition);
    processingSpring = true;
}

void clMenuPositionComponent::SpringToHiddenPosition(float springDelay_) {
    pTowardsShowing = false;
    springDelay = springDelay_;
    if (clSpring2D* spring = springComponent.get()) spring->SetP0(pWorkingHiddenPosition);
    processingSpring = true;
}

void clMenuPositionComponent::SnapToShowingPosition() {
    pTowardsShowing = true;
    if (clSpring2D* spring = springComponent.get()) {
        spring->SetP0(pWorkingShowingPosition);
        spring->SetP1(pWorkingShowingPosition);
    }
    // The panel counts as busy after a snap until a later onFrame clears this flag.
    processingSpring = true;
    mPlaceAtSpring();
}

void clMenuPositionComponent::SnapToHiddenPosition() {
    pTowardsShowing = false;
    if (clSpring2D* spring = springComponent.get()) {
        spring->SetP0(pWorkingHiddenPosition);
        spring->SetP1(pWorkingHiddenPosition);
    }
    processingSpring = true;
    mPlaceAtSpring();
}

bool clMenuPositionComponent::IsNearEnough() const {
    const clSpring2D* spring = springComponent.get();
    return spring && spring->IsInsideNearRadius();
}

void clMenuPositionComponent::ChangeShowingPosition(const engine::Vec3& newPos) {
    // The x copy is refreshed first because mWorking stretches the copy, not the vector. The
    // spring's target stays as it was, but a new z is picked up by the next mPlaceAtSpring.
    showingPosition = newPos;
    RecalculateOriginalPositions();
    UpdateWorkingTimePositionVariables();
}

void clMenuPositionComponent::ChangeHiddenPosition(const engine::Vec3& newPos) {
    hiddenPosition = newPos;
    RecalculateOriginalPositions();
    UpdateWorkingTimePositionVariables();
}

void clMenuPositionComponent::RecalculateOriginalPositions() {
    pOriginalShowingOffset = showingPosition.x;
    pOriginalHiddingOffset = hiddenPosition.x;
}

void clMenuPositionComponent::UpdateWorkingTimePositionVariables() {
    pWorkingShowingPosition = mWorking(showingPosition, pOriginalShowingOffset);
    pWorkingHiddenPosition = mWorking(hiddenPosition, pOriginalHiddingOffset);
}

engine::Vec2 clMenuPositionComponent::mWorking(const engine::Vec3& aAuthored,
                                               float aAuthoredX) const {
    const engine::Camera* camera = pCamera.get();
    if (!useWorldPosition || !camera) return {aAuthored.x, aAuthored.y};
    // An authored x of 3 at an aspect of 0.5625 becomes 3 * 0.5625 / 0.7496617, about 2.25; y is
    // not scaled.
    return {aAuthoredX * camera->aspect() / AUTHORED_ASPECT, aAuthored.y};
}

void clMenuPositionComponent::mPlaceAtSpring() {
    const clSpring2D* spring = springComponent.get();
    if (!spring) return;
    transform().setLocalPosition({spring->p1.x, spring->p1.y, showingPosition.z});
}
