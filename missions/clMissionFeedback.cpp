/*
 * Runs the banner through showing, fading out and done, driven by onFrame. SetText lays out the
 * words and adapts the plate, onStart begins the fade-in and plays the sound, and the last step
 * schedules the removal of the object. A missing text, fader or sound manager is skipped, so an
 * incomplete template still runs to its end.
 */
#include "missions/clMissionFeedback.h"

#include <algorithm>

#include "core/clAuxFunctions.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clMenuColorFader.h"
#include "sound/clSoundManager.h"

void clMissionFeedback::readTemplate(engine::TemplateReader& r) {
    text = r.component<engine::TextMesh>("text");
    textFader = r.component<clMenuColorFader>("textFader");
    baseFader = r.component<clMenuColorFader>("baseFader");
}

void clMissionFeedback::SetText(const std::string& theText) {
    engine::TextMesh* t = text.get();
    if (!t) return;
    // The length is counted in bytes. "score 10 points" has 15 and stays on one line, while "10
    // gems in one run" has 18 and is wrapped.
    const bool wrap = static_cast<std::int32_t>(theText.size()) > cWRAP_FROM;
    t->setText(wrap ? clAuxFunctions::mBoxStringAtCharCountNoReturnAtTheEnd(cWRAP_AT, theText)
                    : theText);
    // Breaks are counted in the mesh's text after wrapping, so breaks already present in theText
    // count too. Two breaks mean three lines.
    const auto breaks = std::count(t->text().begin(), t->text().end(), '\n');
    if (breaks < 2) return;
    // Three lines or more: a taller plate, and both a little lower to stay centred on it.
    if (clMenuColorFader* base = baseFader.get()) {
        engine::Transform& plate = base->transform();
        engine::Vec3 s = plate.localScale();
        // Scale and shift build on the current values, so SetText is meant to run once per banner:
        // a second tall text would take the plate from 1.5 to 2.25 times its height.
        s.y *= cTALL_PLATE_SCALE;
        plate.setLocalScale(s);
        plate.setLocalPosition(plate.localPosition() -
                               plate.localRotation() * engine::Vec3(0, cTALL_SHIFT, 0));
    }
    engine::Transform& words = t->transform();
    words.setLocalPosition(words.localPosition() -
                           words.localRotation() * engine::Vec3(0, cTALL_SHIFT, 0));
}

void clMissionFeedback::onStart() {
    for (clMenuColorFader* f : {textFader.get(), baseFader.get()}) {
        if (!f) continue;
        // Starting from the faded-out state gives the fade-in its full way to go.
        f->SetFadedOut();
        f->FadeIn(false);
    }
    elapsedTime = 0;
    currentState = STATE_SHOWING;
    if (clSoundManager* sound = clGameRefs::pSoundManager.get())
        sound->mPlaySound(clGameDefs::cSOUND_MISSION_COMPLETED);
}

void clMissionFeedback::onFrame() {
    switch (currentState) {
    case STATE_SHOWING:
        elapsedTime += scene().time().deltaTime();
        // The time runs from onStart, so it includes the fade-in.
        if (elapsedTime <= cSHOW_TIME) return;
        for (clMenuColorFader* f : {textFader.get(), baseFader.get()})
            if (f) f->FadeOut(false);
        currentState = STATE_FADING_OUT;
        return;
    case STATE_FADING_OUT:
        // Only the text's fader is waited for; without one the banner moves on at once.
        if (textFader && !textFader->IsIdle()) return;
        // Leaving the fading state first means the removal is scheduled only once.
        currentState = STATE_DONE;
        scene().schedule(*this, cDESTROY_DELAY, engine::TimeKind::Scaled,
                         [this] { scene().destroy(object()); });
        return;
    default:
        return;
    }
}
