#pragma once
// The results screen's mission widget: the active mission's text and either its progress
// ("7/30", with a gauge) or, once it is complete, the collect button. A passive view: it changes
// only when the results screen calls SetParameters.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class TextMesh;
} // namespace engine
class clMenuGauge;

class clKRVMission : public engine::Component {
public:
    static constexpr std::int32_t cWRAP_FROM = 30; // longer texts are wrapped
    static constexpr std::int32_t cWRAP_AT = 28;   // at this many characters a line

    // Shows mission missionID_ (slot = mission id).
    void SetParameters(std::int32_t missionID_);

    // For the state summary.
    void Describe(nlohmann::json& j) const;

    // Keys: spriteBase, spritePercentageBase ("@Path#SpriteRenderer"), txtMissionDesc,
    // txtPercentage ("@Path#TextMesh"), missionCollect ("@Path"), progressGauge
    // ("@Path#clMenuGauge", optional).
    void readTemplate(engine::TemplateReader& r) override;

    std::int32_t missionID = -1;
    std::int32_t missionSlotID = -1;
    engine::Ref<engine::SpriteRenderer> spriteBase; // background plates, not changed
    engine::Ref<engine::SpriteRenderer> spritePercentageBase;
    engine::Ref<engine::TextMesh> txtMissionDesc;    // the mission's text
    engine::Ref<engine::TextMesh> txtPercentage;     // done "/" target
    engine::Ref<engine::SceneObject> missionCollect; // shown for a completed mission
    engine::Ref<clMenuGauge> progressGauge;          // done / target, beside the count
};
