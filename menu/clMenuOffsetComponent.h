#pragma once
// Shifts an object once at start on very tall screens, where the menu view is larger, and shifts
// it back or again when a window is resized across that line.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

class clMenuOffsetComponent : public engine::Component {
public:
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onScreenResize() override;

    engine::Vec3 iPhoneX{0.0f}; // along the object's own axes

private:
    bool pShifted = false; // the offset is applied now
};
