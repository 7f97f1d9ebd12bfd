#include "menu/clPopup.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clPopupManager.h"
#include "presentation/clFadeShadow.h"

namespace {
// The shadow sits this far behind its popup: in front of the popup below, which is one unit
// further back.
constexpr float cSHADOW_DEPTH = 1.0f;
} // namespace

void clPopup::readTemplate(engine::TemplateReader& r) {
    // keys: pivot ("@Path#clMenuPositionComponent")
    pivot = r.component<clMenuPositionComponent>("pivot");
}

bool clPopup::FieldsPresent() const {
    return static_cast<bool>(pivot);
}

void clPopup::onCreate() {
    if (!FieldsPresent()) engine::logError("Null components found on popup: " + object().name());
}

void clPopup::onFrame() {
    if (!autoDismiss) return;
    autoDismissElapsedTime += scene().time().deltaTime();
    if (autoDismissElapsedTime < autoDismissTime) return;
    autoDismiss = false;
    if (clPopupManager* manager = managerRef.get()) manager->RequestDismissPopUp(popupID);
}

void clPopup::Cleanup() {
    WillCleanup();
    managerRef = {};
    if (clFadeShadow* shadow = shadowInstance.get()) shadow->RequestfadeOut();
}

void clPopup::SetZorder(float value) {
    zOrder = value;
    clMenuPositionComponent* p = pivot.get();
    if (!p) return;
    p->showingPosition.z = value;
    p->hiddenPosition.z = value;
    // The pivot would take the new depth at its next step; taking it now keeps the panel from
    // showing a frame at its template depth, in among the popup below.
    engine::Transform& t = p->transform();
    const engine::Vec3 at = t.localPosition();
    t.setLocalPosition({at.x, at.y, value});
}

void clPopup::AttachShadow() {
    clPopupManager* manager = managerRef.get();
    if (!manager || manager->pShadowPrefab.empty()) {
        engine::logWarning("clPopup::AttachShadow: no shadow template on the popup manager");
        return;
    }
    shadowInstance = clFadeShadow::Lay(scene(), manager->pShadowPrefab, zOrder + cSHADOW_DEPTH);
}

void clPopup::SetCoveredByNewerPopup(bool aCovered) {
    if (aCovered == covered) return;
    covered = aCovered;
    if (aCovered) {
        std::vector<clMenuTouchComponent*> areas;
        object().getComponentsInChildren(areas, true);
        for (clMenuTouchComponent* a : areas)
            if (a->isInputEnabled) {
                a->SetInputEnabled(false);
                coveredButtons.emplace_back(a);
            }
        return;
    }
    for (const engine::Ref<clMenuTouchComponent>& ref : coveredButtons)
        if (clMenuTouchComponent* a = ref.get()) a->SetInputEnabled(true);
    coveredButtons.clear();
}
