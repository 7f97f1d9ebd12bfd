#pragma once
// The long-lived root of the play field: one folder object per element type, under which actors,
// projectiles and particle effects are parented. Lives for the whole process; its particle folder
// is emptied between runs.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

class clPlayfield : public engine::Component {
public:
    // The folder objects, each set on the template.
    class clTransform {
    public:
        engine::Ref<engine::SceneObject> pPlayers;
        engine::Ref<engine::SceneObject> pPlatforms;
        engine::Ref<engine::SceneObject> pItems;
        engine::Ref<engine::SceneObject> pSpecials;
        engine::Ref<engine::SceneObject> pBarriers;
        engine::Ref<engine::SceneObject> pHazards;
        engine::Ref<engine::SceneObject> pEnemies;
        engine::Ref<engine::SceneObject> pProps;
        engine::Ref<engine::SceneObject> pProjectiles;
        engine::Ref<engine::SceneObject> pParticles;
    };

    // The folder for an element type code (clGameDefs); null for any other code.
    engine::Transform* mGetParentFolder(std::int32_t aType) const;
    void mEnabled(bool aEnabled);
    // Destroys every particle effect left from the run.
    void mReset();

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;

    engine::Transform* pTransform = nullptr; // own transform, lives as long as this
    clTransform pFolder;
};
