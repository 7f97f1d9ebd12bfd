/*
 * Looks up the loader's root object every frame and destroys its own object once it is gone.
 */
#include "conductor/clSplashLoader.h"

#include "engine/scene/Scene.h"

void clSplashLoader::onFrame() {
    if (!scene().find("/Loader")) scene().destroy(object());
}
