#include "screens/clSubPause.h"

#include <nlohmann/json.hpp>

#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"

namespace {
// No delay: a delay runs on game time, which stands still while paused.
constexpr float cMAIN_PIVOT_DELAY = 0.0f;
} // namespace

void clSubPause::readTemplate(engine::TemplateReader& r) {
    clSubMenu::readTemplate(r);
    pMainPivot = r.component<clMenuPositionComponent>("pMainPivot");
}

void clSubPause::SpringInComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get())
        p->SpringToShowingPosition(cMAIN_PIVOT_DELAY);
    AttachShadow();
}

void clSubPause::SpringOutComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(cMAIN_PIVOT_DELAY);
    RemoveShadow();
}

void clSubPause::RegisterObservers() {
    clNotificationCenter::AddObserver(*this, "NTF_PAUSE");
    clNotificationCenter::AddObserver(*this, "NTF_GO_MENU_BTN");
}

void clSubPause::UnRegisterObservers() {
    clNotificationCenter::RemoveObserver(*this, "NTF_PAUSE");
    clNotificationCenter::RemoveObserver(*this, "NTF_GO_MENU_BTN");
}

void clSubPause::NTF_GO_MENU_BTN(const clNotification& n) {
    (void)n;
    if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mEventPauseBtMainMenu();
}

// The game manager observes "NTF_PAUSE" from its own start, so it has already answered this one
// when it arrives here: a game that is still paused was paused again by it, and nothing is done.
// The run state says both (only a tutorial run is in the Tutorial mode, until its end).
void clSubPause::NTF_PAUSE(const clNotification& n) {
    (void)n;
    if (clGameData::pPaused) return;
    if (clGameData::pGame.pMode != clGameData::enGameMode::Tutorial) return;
    // Replaces the game manager's clear request with the tutorial screen.
    if (clMenuManager* menu = clMenuManager::GetInstance()) {
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_TUTORIAL);
        pRestoredTutorial = true;
    }
}

void clSubPause::DescribeState(nlohmann::json& j) const {
    j["restoredTutorial"] = pRestoredTutorial;
}
