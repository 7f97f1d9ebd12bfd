#pragma once
// The shop's carousel: a row (or column) of equal blocks that the player drags with one finger.
// On release it flings on by a number of blocks that grows with the speed of the swipe and glides
// to rest exactly on a block. Blocks shrink and vanish with their distance from the centre, and
// the carousel tells which block is centred. While a finger holds it, the carousel claims the
// input lock, so the menu's buttons ignore that finger and the drag survives passing over them.
//
// The blocks hang under an internal "Cursor" object: moving the cursor moves them all. A cursor
// position of minus a block's slot centres that block.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider2D;
class Camera;
class SceneObject;
} // namespace engine

// Marks one block of a carousel and keeps its slot. The shop's products derive from it.
class clSwipeControlBlock : public engine::Component {
public:
    // Keys: showSceneViewGizmos (true). Derived blocks read theirs and then call this.
    void readTemplate(engine::TemplateReader& r) override;

    bool showSceneViewGizmos = true;     // editor markers only
    std::int32_t index = 0;              // its place in the carousel's list
    engine::Vec2 blockSize{1.0f};        // given by the carousel when appended
    engine::Vec3 originalPosition{0.0f}; // its slot under the cursor
};

class clSwipeControl : public engine::Component {
public:
    enum SCALE_MODE : std::int32_t { SCALE_DEFAULT = 0, SCALE_BORDER = 1, SCALE_NONE = 2 };

    // Whether a carousel holds the finger. A carousel that is gone, switched off or hidden holds
    // nothing, and the grip is cleared with it.
    static bool SwipeControlHasInputLock();

    // Glides to the block; out-of-range indices are ignored.
    void TravelToBlockIndex(std::int32_t idx);
    // Jumps to the block at once; out-of-range indices are ignored.
    void SnapToBlockIndex(std::int32_t idx);
    // The block closest to the carousel's own position along the axis; ties go to the lower
    // index; -1 without blocks.
    std::int32_t GetNearestIndex() const;
    std::int32_t GetActiveIndex() const { return activeIndex; }

    // A new empty block object "SwipeBlock<count>" at the end; null if it could not be made.
    clSwipeControlBlock* AppendBlock();
    // An existing object that carries a block component, at the end; null (and an error line)
    // for a missing object, one without the component, or a block already in the list.
    clSwipeControlBlock* AppendCustomBlock(engine::SceneObject* vGo);

    // Lays the slots out again and works out the cursor's range from them and the hints.
    void UpdateBlockOffsets();
    // Shrinks, hides and shows the blocks by their distance from the centre.
    void UpdateBlockScales();
    // The position held within the range plus the over-swipe tolerance; a cap kills the momentum.
    engine::Vec3 CapCursorPositionVector(engine::Vec3 cursorPos);

    // Keys: verticalControl (false), isInputEnabled (true), touchEventsEnabled (false),
    // touchDownNotification (""), touchUpNotification (""), blockSize ([1, 1]),
    // blockSpacing ([0, 0]), overSwipeTolerance (1), screenToSwipeRatio (0.01),
    // momentumDecay (0.85), momentumAcc (0.0001), momentumIndexFlingMultiplier (0.005),
    // autoControlMaxSpeed (7), autoControlAccelFactor (0.5), autoControlSnapDistance (0.008),
    // scaleMode ("SCALE_DEFAULT", "SCALE_BORDER", "SCALE_NONE"), scalePivotOffset ([0, 0]),
    // scaleDownDistance (4), scaleInvisibleDistance (5), hintMinIndex (0), hintMaxIndex (0),
    // blocks (["@Path", ...] of objects with a block component), showSceneViewGizmos (true),
    // poolActiveIndex (false).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    bool verticalControl = false;                // the axis: y when true, else x
    bool isInputEnabled = true;                  // the whole frame step is skipped otherwise
    bool touchEventsEnabled = false;             // post the two names below
    std::string touchDownNotification;           // a grip starts; empty: none
    std::string touchUpNotification;             // the gripping touch ends on it; empty: none
    engine::Vec2 blockSize{1.0f};                // given to every block
    engine::Vec2 blockSpacing{0.0f};             // gap between blocks
    float overSwipeTolerance = 1;                // drag past either end by this much
    float screenToSwipeRatio = 0.01f;            // cursor units per pointer unit
    float momentumDecay = 0.85f;                 // per dragged frame
    float momentumAcc = 0.0001f;                 // weight of the pointer speed
    float momentumIndexFlingMultiplier = 0.005f; // fling factor of the vertical axis
    float autoControlMaxSpeed = 7;               // glide speed factor at the start
    float autoControlAccelFactor = 0.5f;         // its increase per second
    float autoControlSnapDistance = 0.008f;      // the glide snaps onto its target inside this
    SCALE_MODE scaleMode = SCALE_DEFAULT;        // how distance shrinks a block
    engine::Vec2 scalePivotOffset{0.0f};         // where block distances are measured from
    float scaleDownDistance = 4;                 // blocks shrink gently up to here
    float scaleInvisibleDistance = 5;            // and are switched off beyond
    std::int32_t hintMinIndex = 0;               // first reachable block; 0 for none
    std::int32_t hintMaxIndex = 0;               // blocks cut off the end; 0 for none
    std::vector<engine::Ref<clSwipeControlBlock>> blocks; // in order
    bool showSceneViewGizmos = true;                      // editor markers only
    engine::Ref<engine::Camera> pCamera;                  // the menu camera
    engine::Ref<engine::SceneObject> cursor;              // parent of every block
    bool isRollOverStateOn = false;                       // a pointer grips the carousel
    bool cursorAutoControl = false;                       // gliding to cursorTargetPosition
    bool isIdle = true;                                   // resting on a block
    float cursorMax = 0;                        // the first reachable block's cursor value
    float cursorMin = 0;                        // the last reachable block's cursor value
    engine::Vec2 lastScreenTouchPosition{0.0f}; // pointer of the previous dragged frame
    float momentum = 0;                         // swipe momentum
    engine::Vec3 cursorTargetPosition{0.0f};    // glide target of the cursor
    engine::Vec3 cursorTargetVelocity{0.0f};    // kept, not used
    float smoothDampVelocity = 0;               // kept, not used
    float autoControlCurrentSpeed = 0;          // glide speed factor now
    float poolActiveIndexIntervalAcc = 0;       // seconds since activeIndex was refreshed
    std::int32_t activeIndex = 0;               // the centred block
    bool poolActiveIndex = false;               // refresh activeIndex while moving
    static inline engine::Ref<clSwipeControl> lastKnownInstance; // the newest carousel
    static inline bool swipeControlHasGrip = false;              // a carousel holds the finger
    engine::LayerMask layerMaskSwipeControl = 0;                 // bit of the carousel's own layer

private:
    // The screen point lands on this carousel's own collider (only its layer while gripped).
    bool HitsCarousel(const engine::Vec2& screen) const;
    // The pointer in the cursor's frame, leaving out the cursor's own offset.
    engine::Vec2 PointerInCursorFrame(const engine::Vec2& screen) const;
    void GlideStep(float dt);
    void DragStep(const engine::Vec2& q, float dt);
    void ReleaseStep();
    // Block count as a signed index.
    std::int32_t Count() const { return static_cast<std::int32_t>(blocks.size()); }
    bool ValidIndex(std::int32_t idx) const { return idx >= 0 && idx < Count() && blocks[idx]; }
    float Along(const engine::Vec3& v) const { return verticalControl ? v.y : v.x; }
    float& Along(engine::Vec3& v) const { return verticalControl ? v.y : v.x; }
    void PlaceCursor(engine::Vec3 local);
    // Parents the block under the cursor and gives it its place and size.
    void Adopt(clSwipeControlBlock& block, std::int32_t place);
    void Post(const std::string& name);

    engine::Ref<engine::BoxCollider2D> collider; // on this object
};
