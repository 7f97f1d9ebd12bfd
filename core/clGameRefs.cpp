/*
 * Puts the static registry and the per-launch state back to empty. Resetting a holder frees just
 * the holder with its references; the scene object it points to is not destroyed here.
 */
#include "core/clGameRefs.h"

#include "menu/clMenuTouchComponent.h"
#include "services/clGameCenter.h"

void clGameRefs::mClear() {
    pMainCamera.reset();
    pMenuCamera.reset();
    pMenuManager.reset();
    pLoader.reset();
    pSoundManager.reset();
    pProfileManager.reset();
    pIAPManager.reset();
    pAdManager.reset();
    pPlayfield.reset();
    pGameManager.reset();
    pAssetManager.reset();
    pNewsManager.reset();
    pEngine.reset();
    pHUD.reset();
    // The singletons that belong to one launch.
    clGameCenter::mReset();
    clMenuTouchComponent::sOverlays = 0;
}
