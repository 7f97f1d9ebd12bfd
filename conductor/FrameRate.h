#pragma once
// Asks for the game's frame rate at start.
#include "engine/scene/Component.h"

class FrameRate : public engine::Component {
public:
    void onCreate() override;
};
