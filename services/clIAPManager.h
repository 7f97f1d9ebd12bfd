#pragma once
// The in-app purchase manager: registered for the screens to find, with no purchases yet.
#include "engine/scene/Component.h"

class clIAPManager : public engine::Component {
public:
    void onCreate() override;
};
