/*
 * Binds the screens' component types to the names by which templates ask for them, and resets the
 * state that the screens keep for a whole launch. Each string is a lookup key that repeats the
 * class name, so renaming a class here means changing the templates too.
 */
#include "screens/ScreenComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/clKRVMission.h"
#include "screens/clPopupMissionReward.h"
#include "screens/clSubDebugConsole.h"
#include "screens/clSubGameOver.h"
#include "screens/clSubMain.h"
#include "screens/clSubOptions.h"
#include "screens/clSubPause.h"
#include "screens/clSubShop.h"
#include "screens/clSubTutorial.h"
#include "screens/clSubVictory.h"

void registerScreenComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clSubMain>("clSubMain");
    aRegistry.add<clSubOptions>("clSubOptions");
    aRegistry.add<clSubTutorial>("clSubTutorial");
    aRegistry.add<clSubPause>("clSubPause");
    aRegistry.add<clSubVictory>("clSubVictory");
    aRegistry.add<clSubDebugConsole>("clSubDebugConsole");
    aRegistry.add<clWgtLevelBlock>("clWgtLevelBlock");
    aRegistry.add<clSubGameOver>("clSubGameOver");
    aRegistry.add<clKRVMission>("clKRVMission");
    aRegistry.add<clPopupMissionReward>("clPopupMissionReward");
    aRegistry.add<clSubShop>("clSubShop");
    aRegistry.add<clKRVStoreProduct>("clKRVStoreProduct");
    aRegistry.add<clPopupFunnyUnlock>("clPopupFunnyUnlock");
    aRegistry.add<clUnlockBallPivot>("clUnlockBallPivot");
}

// Clears clSubGameOver's gift timer, gift turn and first-gift state. They are static, so they
// outlive the screen object and need this explicit reset.
void resetScreenLaunchState() {
    clSubGameOver::mResetLaunchState();
}
