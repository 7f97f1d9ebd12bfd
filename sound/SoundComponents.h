#pragma once
// The sound subsystem's component types, under the names its templates use.
#include "engine/templates/ComponentRegistry.h"

void registerSoundComponents(engine::ComponentRegistry& r);
