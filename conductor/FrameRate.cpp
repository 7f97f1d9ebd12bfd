/*
 * Sets the scene clock's target frame rate when the component is created.
 */
#include "conductor/FrameRate.h"

#include "core/clGameDefs.h"
#include "engine/scene/Scene.h"

void FrameRate::onCreate() {
    scene().time().setTargetFrameRate(clGameDefs::cTARGET_FRAME_RATE);
}
