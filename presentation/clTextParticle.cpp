/*
 * Shows a text, counts its time from activation and destroys its own scene object when lifeTime is
 * reached.
 */
#include "presentation/clTextParticle.h"

#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clMenuColorFader.h"

void clTextParticle::ActivateWithText(std::string_view theText) {
    // Text and fader are both optional; the state turns active without them, so the object still
    // expires.
    if (txtText) txtText->setText(theText);
    currentState = STATE_ACTIVE;
    if (colorFader) colorFader->FadeIn(false);
}

void clTextParticle::readTemplate(engine::TemplateReader& r) {
    lifeTime = r.number("lifeTime", 1);
    txtText = r.component<engine::TextMesh>("txtText");
    colorFader = r.component<clMenuColorFader>("colorFader");
}

void clTextParticle::onStart() {
    elapsedTime = 0;
}

void clTextParticle::onFrame() {
    if (currentState != STATE_ACTIVE) return;
    elapsedTime += scene().time().deltaTime();
    if (elapsedTime >= lifeTime) {
        // Set first, so any further frame step returns early.
        currentState = STATE_DEAD;
        scene().destroy(object());
    }
}
