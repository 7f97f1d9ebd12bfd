#include "presentation/clFadeShadow.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuColorFader.h"
#include "menu/clMenuManager.h"

engine::Ref<clFadeShadow> clFadeShadow::Lay(engine::Scene& aScene, const std::string& aTemplate,
                                            float aDepth) {
    engine::Ref<engine::SceneObject> o = aScene.templates().instantiate(aScene, aTemplate);
    if (!o) return {}; // the template's own error line says why
    engine::Transform& t = o->transform();
    t.setPosition(t.position() + engine::Vec3(0.0f, 0.0f, aDepth));
    engine::Ref<clFadeShadow> shadow(o->getComponent<clFadeShadow>());
    if (!shadow) {
        engine::logError("clFadeShadow: the shadow template has no clFadeShadow: " + aTemplate);
        aScene.destroy(*o);
    }
    return shadow;
}

void clFadeShadow::readTemplate(engine::TemplateReader& r) {
    fader = r.component<clMenuColorFader>("fader");
}

void clFadeShadow::onStart() {
    // Under the manager, so that it outlives the screen or popup that laid it until its fade ends.
    if (clMenuManager* manager = clMenuManager::GetInstance())
        transform().setParent(&manager->transform(), true);
    currentState = STATE_FADE_IN;
    if (fader) fader->FadeIn(false);
}

void clFadeShadow::onFrame() {
    // Without a fader there is nothing to wait for: each state passes at once.
    const bool faderIdle = !fader || fader->IsIdle();
    switch (currentState) {
    case STATE_FADE_IN:
        if (faderIdle) currentState = STATE_IDLE;
        break;
    case STATE_IDLE:
        if (fadeOutWasRequested) {
            if (fader) fader->FadeOut(false);
            currentState = STATE_FADE_OUT;
        }
        break;
    case STATE_FADE_OUT:
        if (faderIdle) {
            currentState = STATE_WAIT_DIE;
            // Unscaled: a shadow closed during a pause still goes.
            scene().schedule(*this, cDIE_DELAY, engine::TimeKind::Unscaled,
                             [this] { scene().destroy(object()); });
        }
        break;
    default:
        break;
    }
}
