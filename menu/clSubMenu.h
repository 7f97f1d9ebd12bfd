#pragma once
// The base of every screen. The menu manager springs a screen in and registers its observers when
// it arrives, and springs it out and unregisters them when it leaves; a screen fills in the four
// hooks with its own pivots and notifications.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class clFadeShadow;

class clSubMenu : public engine::Component {
public:
    // Pivots to their showing places (each with its own delay); may attach a shadow.
    virtual void SpringInComponents() {}
    // Pivots to their hidden places; may remove the shadow.
    virtual void SpringOutComponents() {}
    virtual void RegisterObservers() {}
    virtual void UnRegisterObservers() {}

    // Lays the manager's shadow behind the panels (further along z), under the manager.
    void AttachShadow();
    // The shadow fades out and removes itself; it leaves with the screen's spring out rather
    // than with its destruction.
    void RemoveShadow();

    // For the state summary: the screen's class and whatever state it keeps.
    virtual std::string_view ClassName() const { return "clSubMenu"; }
    virtual void DescribeState(nlohmann::json& j) const { (void)j; }

    // Keys: pMenuName.
    void readTemplate(engine::TemplateReader& r) override;

    std::string pMenuName;                     // not used by the game
    engine::Ref<clFadeShadow> pShadowInstance; // laid by AttachShadow, or empty
};
