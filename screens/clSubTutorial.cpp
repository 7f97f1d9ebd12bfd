/*
 * Poses the tutorial hand and reveals the got-it button as the scripted tutorial calls the hooks,
 * then reports the button press to the game manager as the end of the tutorial. The template fills
 * the references, and onCreate publishes the screen through instance and sets the starting pose.
 * The willDie latch closes on the first press and from then on stops the pose hooks and further
 * presses. References are checked before use, so a template without one of them loses just that
 * part.
 */
#include "screens/clSubTutorial.h"

#include <nlohmann/json.hpp>

#include "conductor/clEngine.h"
#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clMenuPositionComponent.h"
#include "profile/clLocStrings.h"
#include "sound/clSoundManager.h"

namespace {

constexpr float cMAIN_PIVOT_DELAY = 0.0f;

// The scripted tutorial has already offered its button (this screen came back after a pause).
bool mDriverShowedButton() {
    const clEngine* engine = clGameRefs::pEngine && clGameRefs::pEngine->pScript
                                 ? clGameRefs::pEngine->pScript.get()
                                 : nullptr;
    // Both tests are needed: the flag counts only while the engine object is still in its tutorial
    // state.
    return engine && engine->mPrgCtrl() == clEngine::enPrgCtrl::Tutorial &&
           engine->mTutorialState().pShowButton;
}

} // namespace

void clSubTutorial::readTemplate(engine::TemplateReader& r) {
    clSubMenu::readTemplate(r);
    pMainPivot = r.component<clMenuPositionComponent>("pMainPivot");
    tutorialAnimator = r.component<engine::Animator>("tutorialAnimator");
    txtLocGotIt = r.component<engine::TextMesh>("txtLocGotIt");
    locTxtTouchToSteer = r.component<engine::TextMesh>("locTxtTouchToSteer");
    btOK = r.object("btOK");
}

void clSubTutorial::onCreate() {
    instance = engine::Ref<clSubTutorial>(this);
    willDie = false;
    // Hiding comes first, because the last step of onCreate may show the button again.
    if (engine::SceneObject* button = btOK.get()) button->setActive(false);
    if (engine::TextMesh* t = txtLocGotIt.get())
        t->setText(clLocStrings::mText(clLocStrings::cLST_TUTORIAL_GOT_IT));
    mSetAnimState(cANIM_STATE_START);
    // The driver offers its button only once; a tutorial screen that comes back after a pause
    // must not leave the player without it.
    if (mDriverShowedButton()) mShowButton();
}

void clSubTutorial::onDestroy() {
    // A newer tutorial screen may already have taken the place.
    if (instance.get() == this) instance = {};
}

// The pose hooks and onCreate all go through here, so a missing animator is handled in one place.
void clSubTutorial::mSetAnimState(int aState) {
    if (engine::Animator* a = tutorialAnimator.get()) a->setInteger(cANIM_PARAMETER, aState);
}

// [SECTION] Hooks of the scripted tutorial

void clSubTutorial::mPlayerStops() {
    // After the got-it press a late hook must neither change the pose nor play the tap.
    if (willDie) return;
    mSetAnimState(cANIM_STATE_HOLD);
    if (clSoundManager* sound = clGameRefs::pSoundManager.get())
        sound->mPlaySound(clGameDefs::cSOUND_CLICK_TAP);
}

void clSubTutorial::mPlayerMoves() {
    if (willDie) return;
    mSetAnimState(cANIM_STATE_MOVING);
}

void clSubTutorial::mShowButton() {
    if (engine::SceneObject* button = btOK.get()) button->setActive(true);
}

// [SECTION] Springs and observers

void clSubTutorial::SpringInComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get())
        p->SpringToShowingPosition(cMAIN_PIVOT_DELAY);
}

void clSubTutorial::SpringOutComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(cMAIN_PIVOT_DELAY);
}

void clSubTutorial::RegisterObservers() {
    // The name has to match the row in cHandlers, and UnRegisterObservers has to remove the same
    // one.
    clNotificationCenter::AddObserver(*this, "NTF_GO_GAME_BTN");
}

void clSubTutorial::UnRegisterObservers() {
    clNotificationCenter::RemoveObserver(*this, "NTF_GO_GAME_BTN");
}

// [SECTION] Handlers

void clSubTutorial::NTF_GO_GAME_BTN(const clNotification& n) {
    (void)n;
    // A second press must not end the tutorial twice.
    if (willDie) return;
    if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mEventTutorialEnd();
    // Set last, so mWillDie still answers false while mEventTutorialEnd runs; it is set even
    // without a game manager.
    willDie = true;
}

void clSubTutorial::DescribeState(nlohmann::json& j) const {
    j["willDie"] = willDie;
    const engine::Animator* a = tutorialAnimator.get();
    // -1 stands for a missing animator and cannot be mistaken for a pose, whose values are 0, 1
    // and 3.
    j["pTutorialAnimState"] = a ? a->getInteger(cANIM_PARAMETER) : -1;
    j["animatorState"] = a ? a->currentState() : "";
    const engine::SceneObject* button = btOK.get();
    j["buttonShown"] = button && button->activeSelf();
    const engine::TextMesh* cue = locTxtTouchToSteer.get();
    j["locTxtTouchToSteer"] = cue ? cue->text() : "";
}
