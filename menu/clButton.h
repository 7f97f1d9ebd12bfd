#pragma once
// A self-contained button that reports through callbacks; its owner polls it once per frame, and
// it only listens while a run is in progress.
#include <cstdint>
#include <functional>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

class clButton : public engine::Component {
public:
    enum class enControlType : std::int32_t { Null = 0, Mouse = 1, Touch = 2 };
    enum class enControlState : std::int32_t { Null = 0, Down = 1, Up = 2 };
    struct stControl {
        enControlType pType = enControlType::Null;
        enControlState pState = enControlState::Null;
    };

    static constexpr engine::Vec3 cBUTTON_NORMAL_STATE_SCALE{1.0f, 1.0f, 1.0f};
    static constexpr engine::Vec3 cBUTTON_PRESS_STATE_SCALE{1.1f, 1.1f, 1.0f};

    // One poll of the finger or the mouse.
    void mInput();
    void mEnabled(bool aEnabled) { pEnabled = aEnabled; }
    // Down and Up fire their callbacks only on a real change; Null is silent.
    void mSetInputControl(enControlState aState);
    // Whether the screen point lands on this button's own collider.
    bool mPointInArea(const engine::Vec3& aPoint) const;
    void mApplySprites();
    const stControl& mControl() const { return pControl; }

    void onStart() override;

    std::function<void()> mOnEventDown;           // optional
    std::function<void()> mOnEventUp;             // optional
    std::function<void(enControlState)> mOnEvent; // optional, with the new state

private:
    // An abandoned press: back to rest without a word to the owner.
    void mReset();

    bool pEnabled = true;
    engine::Transform* pTransform = nullptr; // own
    engine::Camera* pCamera = nullptr;       // the menu camera
    stControl pControl;
};
