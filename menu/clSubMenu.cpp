/*
 * Gives a screen its backdrop shadow: AttachShadow lays one from the menu manager's template and
 * keeps a reference, through which RemoveShadow later asks it to fade.
 */
#include "menu/clSubMenu.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuManager.h"
#include "presentation/clFadeShadow.h"

namespace {
// Far enough behind every panel of a screen.
constexpr float cSHADOW_DEPTH = 10.0f;
} // namespace

void clSubMenu::readTemplate(engine::TemplateReader& r) {
    pMenuName = r.text("pMenuName", "");
}

void clSubMenu::AttachShadow() {
    clMenuManager* manager = clMenuManager::GetInstance();
    // Without a manager or template the screen goes unshadowed and pShadowInstance stays as it
    // was.
    if (!manager || manager->SubMenuShadowPrefab.empty()) {
        engine::logWarning("clSubMenu::AttachShadow: no shadow template on the menu manager");
        return;
    }
    pShadowInstance = clFadeShadow::Lay(scene(), manager->SubMenuShadowPrefab, cSHADOW_DEPTH);
}

void clSubMenu::RemoveShadow() {
    // The reference is empty if nothing was attached, and the call then does nothing.
    if (clFadeShadow* shadow = pShadowInstance.get()) shadow->RequestfadeOut();
}
