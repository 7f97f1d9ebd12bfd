/*
 * Dresses one renderer in either its ball's own material or the shared grey, asking the theme
 * manager at each call. Creation only finds the renderer, so the model keeps the look it came with
 * until one of the two setters runs.
 */
#include "playfield/clPlayerShop.h"

#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "presentation/clThemeManager.h"

namespace {

// A missing renderer or material leaves the current look in place.
void wear(const engine::Ref<engine::MeshRenderer>& aRenderer, engine::Material* aMaterial) {
    engine::MeshRenderer* r = aRenderer.get();
    if (!r || !aMaterial) return; // the theme manager has said which material is missing
    r->setSharedMaterial(aMaterial);
}

} // namespace

void clPlayerShop::readTemplate(engine::TemplateReader& r) {
    pRenderer = r.component<engine::MeshRenderer>("pRenderer");
    ballID = r.integer("ballID", 0);
}

void clPlayerShop::onCreate() {
    if (!pRenderer)
        pRenderer = engine::Ref<engine::MeshRenderer>(
            object().getComponentInChildren<engine::MeshRenderer>(true));
    // Logged once here, because wear later returns silently when there is no renderer.
    if (!pRenderer) engine::logError("clPlayerShop: no renderer on " + object().name());
}

void clPlayerShop::mSetUnlocked() {
    const clThemeManager* themes = clThemeManager::GetInstance();
    if (!themes) {
        // Without the game's themes (a tool, a test of one screen) the model keeps its own look.
        engine::logWarning("clPlayerShop::mSetUnlocked: no theme manager");
        return;
    }
    wear(pRenderer, themes->mPlayerMaterial(ballID));
}

void clPlayerShop::mSetLocked() {
    const clThemeManager* themes = clThemeManager::GetInstance();
    // Grey is tested here as well as in wear, so that its absence gets a warning.
    if (!themes || !themes->mGreyMaterial()) {
        engine::logWarning("clPlayerShop::mSetLocked: no grey material");
        return;
    }
    wear(pRenderer, themes->mGreyMaterial());
}
