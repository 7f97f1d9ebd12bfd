#pragma once
// Shifts an object once at start on very tall screens, where the menu view is larger.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

class clMenuOffsetComponent : public engine::Component {
public:
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;

    engine::Vec3 iPhoneX{0.0f}; // along the object's own axes
};
