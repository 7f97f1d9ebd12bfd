/*
 * Ties the presentation component classes to the names by which templates ask for them, adding
 * each to the registry the caller passes in.
 */
#include "presentation/PresentationComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "presentation/clAutoDestructParticleSystem.h"
#include "presentation/clFadeShadow.h"
#include "presentation/clHUD.h"
#include "presentation/clMainCamera.h"
#include "presentation/clMenuCamera.h"
#include "presentation/clScreenFader.h"
#include "presentation/clShareBuffer.h"
#include "presentation/clTextParticle.h"
#include "presentation/clThemeManager.h"

// The string is the contract with the templates: renaming a class leaves them working as long as
// its string stays the same. A new component needs its own line here before a template can name
// it.
void registerPresentationComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clScreenFader>("clScreenFader");
    aRegistry.add<clMainCamera>("clMainCamera");
    aRegistry.add<clHUD>("clHUD");
    aRegistry.add<clMenuCamera>("clMenuCamera");
    aRegistry.add<CameraOverlay>("CameraOverlay");
    // This and the next four types are all declared in clAutoDestructParticleSystem.h.
    aRegistry.add<clAutoDestructParticleSystem>("clAutoDestructParticleSystem");
    aRegistry.add<clRotateOverTime>("clRotateOverTime");
    aRegistry.add<SimpleRotator>("SimpleRotator");
    aRegistry.add<clFPS>("clFPS");
    aRegistry.add<clDEBUG_DisableOnAwake>("clDEBUG_DisableOnAwake");
    aRegistry.add<clFadeShadow>("clFadeShadow");
    aRegistry.add<clTextParticle>("clTextParticle");
    aRegistry.add<clTheme>("clTheme");
    aRegistry.add<clThemeManager>("clThemeManager");
    aRegistry.add<clShareBuffer>("clShareBuffer");
    aRegistry.add<clShareBufferCamera>("clShareBufferCamera");
    aRegistry.add<clTakeStoreScreenshots>("clTakeStoreScreenshots");
}
