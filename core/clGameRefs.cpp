#include "core/clGameRefs.h"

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
}
