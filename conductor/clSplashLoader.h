#pragma once
// Keeps the splash on screen exactly as long as the loader exists.
#include "engine/scene/Component.h"

class clSplashLoader : public engine::Component {
public:
    void onFrame() override;
};
