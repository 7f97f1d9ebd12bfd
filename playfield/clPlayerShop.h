#pragma once
// A ball model in the shop, the unlock popup or the share picture: it wears its ball's material
// when the ball is owned and the theme's grey while it is locked.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class MeshRenderer;
}

class clPlayerShop : public engine::Component {
public:
    // The ball's own material from the theme manager.
    void mSetUnlocked();
    // The theme manager's grey.
    void mSetLocked();

    // Keys: pRenderer ("@Path#MeshRenderer"; the first renderer on the object when left out),
    // ballID (0).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;

    engine::Ref<engine::MeshRenderer> pRenderer;
    std::int32_t ballID = 0;
};
