/*
 * Ties each menu component type to the name that templates use for it. The function keeps no state
 * and only fills the registry it is handed, so it has to run before a template naming one of these
 * types is built.
 */
#include "menu/MenuComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "menu/clMenuColorFader.h"
#include "menu/clMenuGauge.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuOffsetComponent.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuScaler.h"
#include "menu/clPopupKinds.h"
#include "menu/clPopupManager.h"
#include "menu/clSpring2D.h"

void registerMenuComponents(engine::ComponentRegistry& aRegistry) {
    // Type and string are separate arguments, so the compiler does not notice if a renamed class
    // and its name drift apart.
    aRegistry.add<clSpring2D>("clSpring2D");
    aRegistry.add<clMenuPositionComponent>("clMenuPositionComponent");
    aRegistry.add<clMenuScaler>("clMenuScaler");
    aRegistry.add<clMenuColorFader>("clMenuColorFader");
    aRegistry.add<clMenuOffsetComponent>("clMenuOffsetComponent");
    aRegistry.add<clMenuGauge>("clMenuGauge");
    aRegistry.add<clMenuManager>("clMenuManager");
    aRegistry.add<clPopupManager>("clPopupManager");
    aRegistry.add<clPopupOk>("clPopupOk");
    aRegistry.add<clPopupYesNo>("clPopupYesNo");
    aRegistry.add<clPopupYesNoCancel>("clPopupYesNoCancel");
    aRegistry.add<clPopupNoButtons>("clPopupNoButtons");
    aRegistry.add<clPopupEarnedStars>("clPopupEarnedStars");
}
