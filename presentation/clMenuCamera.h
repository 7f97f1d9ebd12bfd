#pragma once
// The orthographic camera of the menus: it measures its view and flags very tall screens, which
// several menu parts then shift for.
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"

#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

class clMenuCamera : public engine::Component {
public:
    enum class enAR : std::int32_t { Square = 0, Wide = 1 };
    struct stViewSizeInfo {
        float pWidth = 0, pHeight = 0; // world units
    };

    // Set when the main camera's aspect is at most 0.51.
    static inline bool isIphoneX = false;
    static constexpr float cTALL_SCREEN_ASPECT = 0.51f;
    // The menus are laid out one world unit to a pixel of the 768 x 1024 virtual screen (size
    // 512); a very tall screen sees 1120 units of height instead, so the layouts keep clear of
    // its notch and rounded corners.
    static constexpr float cTALL_SCREEN_SIZE = 560.0f;

    void mSetViewSize();
    const stViewSizeInfo& mViewSize() const { return pViewSize; }
    engine::Camera* mCamera() const { return pCamera; }
    // The camera of the menu camera the game registered; null before it is made.
    static engine::Camera* mRegistered();

    void onCreate() override;
    void onScreenResize() override;

private:
    bool pEnabled = true;              // not used by any behaviour
    float pTemplateSize = 512;         // the orthographic size before the tall-screen change
    engine::Camera* pCamera = nullptr; // on this object
    stViewSizeInfo pViewSize;
    enAR pAR = enAR::Square; // declared, not used
};

// Sizes quads so that they exactly fill the view of the camera on the same object.
class CameraOverlay : public engine::Component {
public:
    void ProcessUpdate();

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onScreenResize() override { ProcessUpdate(); }

private:
    engine::Ref<engine::SceneObject> theQuad; // from the template
    std::vector<engine::Ref<engine::SceneObject>> quads;
};
