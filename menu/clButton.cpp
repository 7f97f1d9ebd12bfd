/*
 * Turns the first touch or the left mouse button into a press state, a scale change and callbacks.
 * onStart must run first, as it finds the camera and chooses the one input source that mInput will
 * read. Each poll hit-tests the pointer through mPointInArea, then goes to mSetInputControl for a
 * real press or release, or to mReset for an abandoned one.
 */
#include "menu/clButton.h"

#include "core/clGameData.h"
#include "engine/input/Input.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "presentation/clMenuCamera.h"

void clButton::onStart() {
    pTransform = &transform();
    pCamera = clMenuCamera::mRegistered();
    pControl.pType = scene().input().deviceKind() == engine::DeviceKind::Desktop
                         ? enControlType::Mouse
                         : enControlType::Touch;
    pControl.pState = enControlState::Null;
    // Overrides whatever mEnabled set before the start.
    pEnabled = true;
}

// State and scale change before the callbacks run, so a callback that reads mControl sees the new
// state. The specific callback comes before mOnEvent.
void clButton::mSetInputControl(enControlState aState) {
    switch (aState) {
    case enControlState::Null:
        mReset();
        return;
    case enControlState::Down:
        if (pControl.pState == enControlState::Down) return;
        pControl.pState = enControlState::Down;
        mApplySprites();
        if (mOnEventDown) mOnEventDown();
        if (mOnEvent) mOnEvent(enControlState::Down);
        return;
    case enControlState::Up:
        // Up counts only after Down, so a release that began elsewhere stays silent.
        if (pControl.pState != enControlState::Down) return;
        pControl.pState = enControlState::Up;
        mApplySprites();
        if (mOnEventUp) mOnEventUp();
        if (mOnEvent) mOnEvent(enControlState::Up);
        return;
    }
}

void clButton::mReset() {
    pControl.pState = enControlState::Null;
    mApplySprites();
}

bool clButton::mPointInArea(const engine::Vec3& aPoint) const {
    if (!pCamera) return false;
    const engine::BoxCollider2D* own = object().getComponent<engine::BoxCollider2D>();
    const engine::Vec3 world = pCamera->screenToWorldPoint(aPoint);
    // The physics query must return this very collider; if it returns another one at that point,
    // the button does not count as hit.
    return own && scene().physics().overlapPoint2D(engine::Vec2(world)) == own;
}

void clButton::mApplySprites() {
    // No transform is held until onStart has run.
    if (!pTransform) return;
    pTransform->setLocalScale(pControl.pState == enControlState::Down ? cBUTTON_PRESS_STATE_SCALE
                                                                      : cBUTTON_NORMAL_STATE_SCALE);
}

void clButton::mInput() {
    if (!pEnabled || !clGameData::pGame.pRunning) return;
    const engine::Input& input = scene().input();
    switch (pControl.pType) {
    case enControlType::Null:
        return;
    case enControlType::Touch: {
        if (input.touchCount() == 0) return;
        const engine::Touch& t = *input.touch(0);
        const engine::Vec3 point(t.position, 0.0f);
        if (t.phase == engine::TouchPhase::Began) {
            if (pControl.pState != enControlState::Down && mPointInArea(point))
                mSetInputControl(enControlState::Down);
        } else if (t.phase == engine::TouchPhase::Moved) {
            // Sliding off cancels for good: the state is Null, so sliding back and lifting inside
            // ends in mReset, not Up.
            if (pControl.pState != enControlState::Null && !mPointInArea(point)) mReset();
        } else if (t.phase == engine::TouchPhase::Ended) {
            if (mPointInArea(point) && pControl.pState == enControlState::Down)
                mSetInputControl(enControlState::Up);
            else
                mReset();
        }
        return;
    }
    case enControlType::Mouse: {
        const engine::Vec3 point(input.mousePosition(), 0.0f);
        if (input.mouseButtonDown(0)) {
            if (mPointInArea(point))
                mSetInputControl(enControlState::Down);
            else
                mReset();
        }
        // Tested separately from the press, and after it, so a click that starts and ends within
        // one poll still gives Down, then Up.
        if (input.mouseButtonUp(0)) {
            if (mPointInArea(point) && pControl.pState == enControlState::Down)
                mSetInputControl(enControlState::Up);
            else
                mReset();
        }
        return;
    }
    }
}
