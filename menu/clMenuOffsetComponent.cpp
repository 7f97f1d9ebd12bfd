/*
 * Pairs each translation with the flag, so the offset is never applied or undone twice running,
 * however often the screen is resized.
 */
#include "menu/clMenuOffsetComponent.h"

#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "presentation/clMenuCamera.h"

void clMenuOffsetComponent::readTemplate(engine::TemplateReader& r) {
    // keys: iPhoneX ([0, 0, 0])
    iPhoneX = r.vec3("iPhoneX", engine::Vec3(0.0f));
}

void clMenuOffsetComponent::onCreate() {
    if (clMenuCamera::isIphoneX) transform().translate(iPhoneX, engine::Space::Self);
    pShifted = clMenuCamera::isIphoneX;
}

void clMenuOffsetComponent::onScreenResize() {
    if (pShifted == clMenuCamera::isIphoneX) return;
    // The old flag gives the direction here, so it is updated only afterwards.
    transform().translate(pShifted ? -iPhoneX : iPhoneX, engine::Space::Self);
    pShifted = clMenuCamera::isIphoneX;
}
