/*
 * Registers the touch components under their template names and adds a section on the live touch
 * areas to the state summary. The section is handed over as a function, so it reads the areas when
 * it is called and not at registration.
 */
#include "menu/TouchComponents.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/StateSummary.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "menu/clButton.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clSwipeControl.h"

namespace {

// Enough for a scenario to find a button on screen and tap its middle.
void describeTouchAreas(nlohmann::json& j) {
    // Set to an array first, so that with no live areas the section is an empty list and not null.
    j = nlohmann::json::array();
    for (const auto& ref : clMenuTouchComponent::LiveAreas()) {
        // Disabled areas are listed as well, told apart by their "active" value.
        const clMenuTouchComponent& a = *ref;
        nlohmann::json e = {{"name", a.object().name()},
                            {"active", a.isActiveAndEnabled()},
                            {"touchDownNotification", a.touchDownNotification},
                            {"touchUpNotification", a.touchUpNotification},
                            {"touchNotificationHash", a.touchNotificationHash},
                            {"touchNotificationHash2", a.touchNotificationHash2},
                            {"touchEventsEnabled", a.touchEventsEnabled},
                            {"isInputEnabled", a.isInputEnabled},
                            {"isRollOverStateOn", a.isRollOverStateOn},
                            {"useGameCamera", a.useGameCamera}};
        engine::Rect r;
        // The rectangle is used only when ScreenRect() succeeds; otherwise the key stays, with
        // null, so a reader can tell "no place on screen" from a real rectangle.
        if (a.ScreenRect(r))
            e["screenRect"] = {r.x, r.y, r.width, r.height};
        else
            e["screenRect"] = nullptr;
        j.push_back(std::move(e));
    }
}

} // namespace

void registerTouchComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clMenuTouchComponent>("clMenuTouchComponent");
    aRegistry.add<clButton>("clButton");
    aRegistry.add<clSwipeControl>("clSwipeControl");
    aRegistry.add<clSwipeControlBlock>("clSwipeControlBlock");
    engine::StateSummary::instance().add("clMenuTouchComponent", describeTouchAreas);
}
