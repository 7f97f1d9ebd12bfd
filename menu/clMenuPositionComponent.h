#pragma once
// A pivot: slides a panel between its hidden and showing places on the spring of its own
// object. Screens spring their pivots in and out; the places are authored for a 0.7496617
// aspect and stretched in x for other screens when useWorldPosition is set.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
}
class clSpring2D;

class clMenuPositionComponent : public engine::Component {
public:
    // The aspect ratio the menu layouts were authored on.
    static constexpr float AUTHORED_ASPECT = 0.7496617f;

    // The panel springs from wherever it is, after springDelay_ seconds of game time.
    void SpringToShowingPosition(float springDelay_);
    void SpringToHiddenPosition(float springDelay_);
    // Both snaps keep the showing z.
    void SnapToShowingPosition();
    void SnapToHiddenPosition();
    bool IsIdle() const { return !processingSpring; }
    bool IsNearEnough() const;
    // The object stays put until the next spring or snap.
    void ChangeShowingPosition(const engine::Vec3& newPos);
    void ChangeHiddenPosition(const engine::Vec3& newPos);
    void RecalculateOriginalPositions();
    void UpdateWorkingTimePositionVariables();

    const engine::Vec2& WorkingShowingPosition() const { return pWorkingShowingPosition; }
    const engine::Vec2& WorkingHiddenPosition() const { return pWorkingHiddenPosition; }

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onFrame() override;
    // Stretched places follow the new shape: a panel at rest moves to its place at once, a
    // springing one springs on towards the new place.
    void onScreenResize() override;

    engine::Ref<engine::Camera> pCamera;        // its aspect ratio scales the places
    bool processingSpring = false;              // the spring is being stepped
    engine::Ref<clSpring2D> springComponent;    // on this object
    bool useGameCamera = false;                 // main camera instead of the menu camera
    bool useWorldPosition = false;              // stretch x with the camera's aspect ratio
    bool isHidding = false;                     // start at the hidden place
    engine::Vec3 showingPosition{0.0f};         // local, as authored
    engine::Vec3 hiddenPosition{0.0f};          // local, as authored
    float pOriginalShowingOffset = 0;           // authored showing x
    float pOriginalHiddingOffset = 0;           // authored hidden x
    engine::Vec2 pWorkingShowingPosition{0.0f}; // after aspect scaling
    engine::Vec2 pWorkingHiddenPosition{0.0f};  // after aspect scaling
    bool showSceneViewGizmos = true;            // editor markers only
    bool debugShow = false;                     // one-shot request
    bool debugHide = false;                     // one-shot request
    float springDelay = 0;                      // seconds still to wait

private:
    bool pTowardsShowing = false; // the place the panel last sprang or snapped to
    void mPlaceAtSpring();
    engine::Vec2 mWorking(const engine::Vec3& aAuthored, float aAuthoredX) const;
};
