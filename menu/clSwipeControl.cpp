#include "menu/clSwipeControl.h"

// [SECTION] Blocks and template values
// [SECTION] Object start
// [SECTION] Queries and requests
// [SECTION] Layout, range and scales
// [SECTION] The frame step

#include <algorithm>
#include <array>
#include <cmath>

#include "core/clNotificationCenter.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "menu/MenuEnumNames.h"
#include "menu/clMenuManager.h"

namespace {

using Mode = clSwipeControl::SCALE_MODE;

// clang-format off
constexpr std::array<std::pair<std::string_view, Mode>, 3> cSCALE_MODE_NAMES{{
    {"SCALE_DEFAULT", Mode::SCALE_DEFAULT},
    {"SCALE_BORDER",  Mode::SCALE_BORDER},
    {"SCALE_NONE",    Mode::SCALE_NONE},
}};
// clang-format on

constexpr float cTUNED_SCREEN_HEIGHT = 768.0f;  // the drag ratio is tuned for this height
constexpr float cACTIVE_INDEX_INTERVAL = 0.05f; // seconds between activeIndex refreshes
constexpr float cMIN_DIVISOR = 0.0001f;         // stands in for a zero distance or frame time
constexpr const char* cLAYER_NAME = "SwipeControl";
constexpr const char* cMENU_CAMERA_OBJECT = "/MenuCamera";

float SafeDivisor(float v) {
    return v == 0 ? cMIN_DIVISOR : v;
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Halfway values go to the even neighbour, so a fling of exactly 2.5 blocks moves on by 2.
std::int32_t RoundHalfToEven(float v) {
    const float lower = std::floor(v);
    const float frac = v - lower;
    auto whole = static_cast<std::int32_t>(lower);
    if (frac > 0.5f || (frac == 0.5f && whole % 2 != 0)) ++whole;
    return whole;
}

} // namespace

// [SECTION] Blocks and template values

void clSwipeControlBlock::readTemplate(engine::TemplateReader& r) {
    showSceneViewGizmos = r.flag("showSceneViewGizmos", true);
}

void clSwipeControl::readTemplate(engine::TemplateReader& r) {
    // keys: listed above the declaration in the header, with their defaults
    verticalControl = r.flag("verticalControl", false);
    isInputEnabled = r.flag("isInputEnabled", true);
    touchEventsEnabled = r.flag("touchEventsEnabled", false);
    touchDownNotification = r.text("touchDownNotification", "");
    touchUpNotification = r.text("touchUpNotification", "");
    blockSize = r.vec2("blockSize", engine::Vec2(1.0f));
    blockSpacing = r.vec2("blockSpacing", engine::Vec2(0.0f));
    overSwipeTolerance = r.number("overSwipeTolerance", 1);
    screenToSwipeRatio = r.number("screenToSwipeRatio", 0.01f);
    momentumDecay = r.number("momentumDecay", 0.85f);
    momentumAcc = r.number("momentumAcc", 0.0001f);
    momentumIndexFlingMultiplier = r.number("momentumIndexFlingMultiplier", 0.005f);
    autoControlMaxSpeed = r.number("autoControlMaxSpeed", 7);
    autoControlAccelFactor = r.number("autoControlAccelFactor", 0.5f);
    autoControlSnapDistance = r.number("autoControlSnapDistance", 0.008f);
    scaleMode = readMenuEnum<Mode>(r, "scaleMode", SCALE_DEFAULT, cSCALE_MODE_NAMES);
    scalePivotOffset = r.vec2("scalePivotOffset", engine::Vec2(0.0f));
    scaleDownDistance = r.number("scaleDownDistance", 4);
    scaleInvisibleDistance = r.number("scaleInvisibleDistance", 5);
    hintMinIndex = r.integer("hintMinIndex", 0);
    hintMaxIndex = r.integer("hintMaxIndex", 0);
    showSceneViewGizmos = r.flag("showSceneViewGizmos", true);
    poolActiveIndex = r.flag("poolActiveIndex", false);
    blocks.clear();
    for (const engine::Ref<engine::SceneObject>& ref : r.objects("blocks")) {
        engine::SceneObject* o = ref.get();
        if (!o) continue; // the reader has reported the bad reference
        clSwipeControlBlock* block = o->getComponent<clSwipeControlBlock>();
        if (!block) {
            engine::logError("Unable to get swipe control block script from object: " + o->name());
            continue;
        }
        blocks.emplace_back(block);
    }
}

// [SECTION] Object start

// Everything but the camera and the drag ratio is set up at creation, so that a screen that
// appends blocks and asks for a glide in its own start finds the cursor ready and keeps its glide.
void clSwipeControl::onCreate() {
    collider = engine::Ref<engine::BoxCollider2D>(object().getComponent<engine::BoxCollider2D>());
    isRollOverStateOn = false;
    cursorAutoControl = false;
    isIdle = true;

    engine::SceneObject& c = scene().createObject("Cursor", &transform());
    c.transform().setLocalPosition(engine::Vec3(0.0f));
    cursor = engine::Ref<engine::SceneObject>(&c);

    for (std::int32_t k = 0; k < Count(); ++k)
        if (clSwipeControlBlock* b = blocks[k].get()) Adopt(*b, k);
    UpdateBlockOffsets();

    poolActiveIndexIntervalAcc = 0;
    activeIndex = 0;

    const int layer = scene().layers().index(cLAYER_NAME);
    if (layer < 0) {
        // Without a layer of its own the carousel still works; a drag just stops where a button
        // covers it.
        engine::logError("No collision layer left for the swipe control");
        layerMaskSwipeControl = engine::kAllLayers;
    } else {
        object().setLayer(layer);
        layerMaskSwipeControl = engine::Layers::bit(layer);
    }
    lastKnownInstance = engine::Ref<clSwipeControl>(this);
}

void clSwipeControl::onStart() {
    pCamera = {};
    if (clMenuManager* m = clMenuManager::GetInstance(); m && m->pMenuCameraObject)
        pCamera = m->pMenuCameraObject;
    else if (engine::SceneObject* cam = scene().find(cMENU_CAMERA_OBJECT))
        pCamera = engine::Ref<engine::Camera>(cam->getComponent<engine::Camera>());
    if (!pCamera) engine::logError("No Menu Camera Found!");

    screenToSwipeRatio =
        screenToSwipeRatio * cTUNED_SCREEN_HEIGHT / static_cast<float>(scene().screenHeight());
    if (!collider)
        collider =
            engine::Ref<engine::BoxCollider2D>(object().getComponent<engine::BoxCollider2D>());
}

// [SECTION] Queries and requests

bool clSwipeControl::SwipeControlHasInputLock() {
    const clSwipeControl* c = lastKnownInstance.get();
    // A carousel that no longer steps would never let go of a finger it held.
    if (!c || c->destroying() || !c->isActiveAndEnabled() || !c->isInputEnabled) {
        swipeControlHasGrip = false;
        return false;
    }
    return swipeControlHasGrip;
}

void clSwipeControl::TravelToBlockIndex(std::int32_t idx) {
    if (!ValidIndex(idx)) return;
    cursorTargetPosition = -blocks[idx]->originalPosition;
    if (hintMaxIndex != 0 || hintMinIndex != 0) {
        float& t = Along(cursorTargetPosition);
        // Horizontally the range runs from cursorMin up to cursorMax, vertically the other way.
        const float lo = verticalControl ? cursorMax : cursorMin;
        const float hi = verticalControl ? cursorMin : cursorMax;
        const float held = std::clamp(t, std::min(lo, hi), std::max(lo, hi));
        if (held != t) {
            t = held;
            momentum = 0;
        }
    }
    cursorAutoControl = true;
    isIdle = false;
    autoControlCurrentSpeed = autoControlMaxSpeed;
}

void clSwipeControl::SnapToBlockIndex(std::int32_t idx) {
    if (!ValidIndex(idx)) return;
    cursorTargetPosition = -blocks[idx]->originalPosition;
    engine::Vec3 at(0.0f);
    Along(at) = Along(cursorTargetPosition);
    PlaceCursor(at);
    cursorAutoControl = false;
    momentum = 0;
}

std::int32_t clSwipeControl::GetNearestIndex() const {
    const float centre = Along(transform().position());
    std::int32_t nearest = -1;
    float best = 0;
    for (std::int32_t k = 0; k < Count(); ++k) {
        const clSwipeControlBlock* b = blocks[k].get();
        if (!b) continue;
        const float d = std::fabs(Along(b->transform().position()) - centre);
        if (nearest < 0 || d < best) {
            nearest = k;
            best = d;
        }
    }
    return nearest;
}

clSwipeControlBlock* clSwipeControl::AppendBlock() {
    engine::SceneObject& o = scene().createObject("SwipeBlock" + std::to_string(blocks.size()));
    o.addComponent<clSwipeControlBlock>();
    if (!o.getComponent<clSwipeControlBlock>()) {
        engine::logError("Unable to attach swipe control block script do block: " + o.name());
        return nullptr;
    }
    return AppendCustomBlock(&o);
}

clSwipeControlBlock* clSwipeControl::AppendCustomBlock(engine::SceneObject* vGo) {
    if (!vGo) {
        engine::logError("Cannot add a null object to the swipe control!");
        return nullptr;
    }
    clSwipeControlBlock* block = vGo->getComponent<clSwipeControlBlock>();
    if (!block) {
        engine::logError("Unable to get swipe control block script from object: " + vGo->name());
        return nullptr;
    }
    for (const engine::Ref<clSwipeControlBlock>& b : blocks)
        if (b.get() == block) {
            // A second entry would leave an empty slot where the block used to be.
            engine::logError("Swipe control block is already in the swipe control: " + vGo->name());
            return nullptr;
        }
    Adopt(*block, Count());
    blocks.emplace_back(block);
    UpdateBlockOffsets();
    return block;
}

void clSwipeControl::Adopt(clSwipeControlBlock& block, std::int32_t place) {
    block.blockSize = blockSize;
    block.index = place;
    if (cursor) block.transform().setParent(&cursor->transform(), false);
}

// [SECTION] Layout, range and scales

void clSwipeControl::UpdateBlockOffsets() {
    float run = 0;  // running slot position along the axis
    float step = 0; // step of the last block
    float last = 0; // slot of the last block
    for (const engine::Ref<clSwipeControlBlock>& ref : blocks) {
        clSwipeControlBlock* b = ref.get();
        const engine::Vec2 size = b ? b->blockSize : blockSize;
        step = verticalControl ? size.y + blockSpacing.y : size.x + blockSpacing.x;
        last = run;
        if (b) {
            const float z = b->transform().localPosition().z;
            const engine::Vec3 slot =
                verticalControl ? engine::Vec3(0, run, z) : engine::Vec3(run, 0, z);
            b->transform().setLocalPosition(slot);
            b->originalPosition = slot;
        }
        run += verticalControl ? -step : step;
    }

    const std::int32_t n = Count();
    cursorMax = 0;
    if (hintMinIndex > 0) {
        const auto m = static_cast<float>(std::min(hintMinIndex, n - 1));
        cursorMax = verticalControl ? step * m : -step * m;
    }
    if (n == 0) {
        cursorMin = 0;
    } else if (hintMaxIndex <= 0) {
        cursorMin = -last;
    } else {
        const auto d = static_cast<float>(hintMaxIndex < n - 1 ? hintMaxIndex + 1 : n);
        cursorMin = verticalControl ? -(run + step * d) : -(run - step * d);
    }

    // A carousel at rest settles again on the nearest slot of the new layout.
    if (isIdle && !isRollOverStateOn) {
        cursorAutoControl = false;
        momentum = 0;
    }
}

engine::Vec3 clSwipeControl::CapCursorPositionVector(engine::Vec3 cursorPos) {
    float& c = Along(cursorPos);
    const float before = c;
    if (verticalControl) {
        if (c < cursorMax - overSwipeTolerance) c = cursorMax - overSwipeTolerance;
        if (c > cursorMin + overSwipeTolerance) c = cursorMin + overSwipeTolerance;
    } else {
        if (c > cursorMax + overSwipeTolerance) c = cursorMax + overSwipeTolerance;
        if (c < cursorMin - overSwipeTolerance) c = cursorMin - overSwipeTolerance;
    }
    if (c != before) momentum = 0;
    return cursorPos;
}

void clSwipeControl::UpdateBlockScales() {
    const engine::Vec3 pivot = engine::Vec3(scalePivotOffset, 0.0f) + transform().position();
    const float down = scaleDownDistance;
    const float invisible = scaleInvisibleDistance;
    for (const engine::Ref<clSwipeControlBlock>& ref : blocks) {
        clSwipeControlBlock* b = ref.get();
        if (!b) continue;
        const float d = std::fabs(Along(pivot - b->transform().position()));
        if (d > invisible) {
            b->object().setActive(false);
            continue;
        }
        b->object().setActive(true);
        const float beyond = Clamp01(1 - (d - down) / SafeDivisor(invisible - down));
        switch (scaleMode) {
        case SCALE_DEFAULT:
            if (d > down)
                b->transform().setLocalScale(engine::Vec3(0.5f * beyond));
            else
                b->transform().setLocalScale(
                    engine::Vec3(0.5f + 0.5f * Clamp01(1 - d / SafeDivisor(down))));
            break;
        case SCALE_BORDER:
            b->transform().setLocalScale(engine::Vec3(d > down ? beyond : 1.0f));
            break;
        case SCALE_NONE:
            break;
        }
    }
}

// [SECTION] The frame step

bool clSwipeControl::HitsCarousel(const engine::Vec2& screen) const {
    if (!pCamera || !collider) return false;
    const engine::Vec2 world(pCamera->screenToWorldPoint(engine::Vec3(screen, 0.0f)));
    const engine::LayerMask mask = swipeControlHasGrip ? layerMaskSwipeControl : engine::kAllLayers;
    return scene().physics().overlapPoint2D(world, mask) == collider.get();
}

// Only differences between frames are used. Taking the point into the cursor's own frame would
// feed the cursor's last step back into the next delta, so a finger held still would keep
// nudging the carousel; the cursor's parent frame differs from it only by that offset.
engine::Vec2 clSwipeControl::PointerInCursorFrame(const engine::Vec2& screen) const {
    return engine::Vec2(transform().inverseTransformPoint(engine::Vec3(screen, 0.0f)));
}

void clSwipeControl::onFrame() {
    if (!isInputEnabled) return;

    const engine::Input& input = scene().input();
    engine::Vec2 p(0.0f);
    bool hit = false;
    bool ended = false;
    if (input.touchCount() > 0) {
        const engine::Touch& t = *input.touch(0);
        p = t.position;
        hit = HitsCarousel(p);
        ended = t.phase == engine::TouchPhase::Ended;
    }
    if (input.deviceKind() == engine::DeviceKind::Desktop && input.button("Fire1")) {
        p = input.mousePosition();
        hit = hit || HitsCarousel(p);
    }
    const engine::Vec2 q = PointerInCursorFrame(p);

    if (hit) {
        swipeControlHasGrip = true;
        if (!isRollOverStateOn) {
            isRollOverStateOn = true;
            cursorAutoControl = false;
            isIdle = false;
            lastScreenTouchPosition = q;
            if (touchEventsEnabled) Post(touchDownNotification);
        } else if (ended && touchEventsEnabled) {
            Post(touchUpNotification);
        }
    } else {
        isRollOverStateOn = false;
        swipeControlHasGrip = false;
    }

    // The frame that comes to rest still moves a little, so it updates the scales as well.
    const bool wasMoving = !isIdle;
    const float dt = scene().time().deltaTime();
    if (cursorAutoControl) {
        if (!isIdle) GlideStep(dt);
    } else if (isRollOverStateOn) {
        DragStep(q, dt);
    } else {
        ReleaseStep();
    }

    if (poolActiveIndex && !isIdle) {
        poolActiveIndexIntervalAcc += dt;
        if (poolActiveIndexIntervalAcc > cACTIVE_INDEX_INTERVAL) {
            poolActiveIndexIntervalAcc = 0;
            activeIndex = GetNearestIndex();
        }
    }
    if (wasMoving || !isIdle) UpdateBlockScales();
}

// Each frame covers the fraction speed × dt of what is left, and the speed grows while it glides.
// The fraction is held at one so that a long frame lands on the target instead of beyond it.
void clSwipeControl::GlideStep(float dt) {
    if (!cursor) return;
    engine::Vec3 c = cursor->transform().localPosition();
    float& along = Along(c);
    const float target = Along(cursorTargetPosition);
    along += (target - along) * std::min(autoControlCurrentSpeed * dt, 1.0f);
    bool arrived = false;
    if (std::fabs(target - along) < autoControlSnapDistance) {
        along = target;
        isIdle = true;
        arrived = true;
        // The fling is spent: a later tap on the resting carousel must not fling it again.
        momentum = 0;
    }
    c = CapCursorPositionVector(c);
    c.z = 0;
    PlaceCursor(c);
    if (arrived) activeIndex = GetNearestIndex();
    autoControlCurrentSpeed += autoControlAccelFactor * dt;
}

void clSwipeControl::DragStep(const engine::Vec2& q, float dt) {
    if (!cursor) return;
    const float delta =
        verticalControl ? q.y - lastScreenTouchPosition.y : q.x - lastScreenTouchPosition.x;
    engine::Vec3 c = cursor->transform().localPosition();
    Along(c) += delta * screenToSwipeRatio;
    momentum = (momentum + delta / SafeDivisor(dt) * momentumAcc) * momentumDecay;
    c = CapCursorPositionVector(c);
    c.z = 0;
    PlaceCursor(c);
    lastScreenTouchPosition = q;
}

// The fling: the faster the swipe, the more blocks it moves on; past either end it goes back to
// the end block.
void clSwipeControl::ReleaseStep() {
    const std::int32_t n = Count();
    const float c = cursor ? Along(cursor->transform().localPosition()) : 0.0f;
    std::int32_t target = 0;
    if (verticalControl) {
        if (c < cursorMax) {
            target = 0;
        } else if (c > cursorMin) {
            target = n - 1;
        } else {
            const std::int32_t k =
                RoundHalfToEven(std::fabs(momentum) * 10.0f * momentumIndexFlingMultiplier);
            target = GetNearestIndex() + (momentum > 0 ? k : -k);
        }
    } else {
        if (c > cursorMax) {
            target = 0;
        } else if (c < cursorMin) {
            target = n - 1;
        } else {
            const std::int32_t k = RoundHalfToEven(std::fabs(momentum) * 10.0f / 5.0f);
            target = GetNearestIndex() + (momentum < 0 ? k : -k);
        }
    }
    target = std::clamp(target, 0, std::max(n - 1, 0));
    TravelToBlockIndex(target);
    cursorAutoControl = true;
}

void clSwipeControl::PlaceCursor(engine::Vec3 local) {
    if (cursor) cursor->transform().setLocalPosition(local);
}

void clSwipeControl::Post(const std::string& name) {
    if (!name.empty()) clNotificationCenter::PostNotification(this, name);
}
