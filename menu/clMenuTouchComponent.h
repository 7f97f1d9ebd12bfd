#pragma once
// A menu button: a 2D trigger collider on its object, pressed by the first finger or (on a
// desktop) the mouse. It grows while held, clicks, and turns presses into notifications that the
// screens and popups observe; the identifying strings tell a popup's observers which popup it was.
#include <cstdint>
#include <string>
#include <vector>

#include "core/clNotificationCenter.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider2D;
class Camera;
} // namespace engine

class clMenuTouchComponent : public engine::Component {
public:
    enum class RollOverType : std::int32_t { SCALE = 0, TEXTURE = 1 };

    // Remembers the current value for one level of undo.
    void SetInputEnabled(bool state);
    // Popups switch a screen's buttons off and then give them back what they had.
    void RestorePreviousInputState();

    // Where a screen point lands in the world through this area's camera.
    bool ScreenToWorld(const engine::Vec2& screen, engine::Vec2& world) const;
    // The query answers one collider, so where areas overlap only the first one found is hit.
    bool HitsArea(const engine::Vec2& world) const;
    // The collider's rectangle in screen pixels (min x, min y, width, height); false without a
    // camera or collider.
    bool ScreenRect(engine::Rect& out) const;

    // The live areas, in creation order (for the state summary and for tests that tap by name).
    static const std::vector<engine::Ref<clMenuTouchComponent>>& LiveAreas();

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // Full-screen overlays of our own that take every touch while they are up, one bit each
    // (an ad or the consent form, the leaderboard): no button under them answers.
    static constexpr std::uint32_t cOVERLAY_ADS = 1, cOVERLAY_LEADERBOARD = 2;
    static inline std::uint32_t sOverlays = 0;
    static inline const std::string HASHTABLE_STR = "dataStr";
    static inline const std::string HASHTABLE_STR2 = "dataStr2";

    bool useGameCamera = false;                        // map through the main camera
    engine::Camera* pCamera = nullptr;                 // maps screen points to the world
    engine::Vec3 pOriginalScale{1.0f};                 // local scale at object start
    engine::Vec3 pRolloverScale{1.1f};                 // the pressed look
    bool isInputEnabled = true;                        // mirrored into the collider
    bool previousInputEnableState = true;              // before the last SetInputEnabled
    bool rolloverEnabled = true;                       // show the pressed look
    RollOverType rollOverType = RollOverType::SCALE;   // TEXTURE leaves the scale alone
    bool isRollOverStateOn = false;                    // pressed now
    bool touchEventsEnabled = false;                   // post notifications and click
    std::string touchDownNotification;                 // empty: none
    std::string touchUpNotification;                   // empty: none
    std::string touchNotificationHash;                 // empty: notifications carry no data
    std::string touchNotificationHash2;                // travels with the first
    bool soundOnTouchDown = true;                      // click when the press starts
    std::int32_t touchDownSoundID = 0;                 // sound manager index
    bool requestWasByMouseClick = false;               // the press came from the mouse
    bool debugTouchUp = false;                         // one-shot touch-up (desktop only)
    engine::Vec2 lastTouchPosition{-5000.0f, 5000.0f}; // world point of the last hit

private:
    void PostTouchDown();
    void PostTouchUp();
    void Post(const std::string& name, bool withData);
    void ApplyColliderState();
    void ShowPressed(bool pressed);

    engine::BoxCollider2D* collider = nullptr; // on this object
};
