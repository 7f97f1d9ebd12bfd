/*
 * Fills the mission widget from two sources: the mission's definition gives the text and the
 * target, and its slot in clMissionSystem gives the progress and the done mark. SetParameters
 * writes the result into the text meshes, the gauge and the collect object, and Describe reads it
 * back from those same objects, so the summary reports what is on display.
 */
#include "screens/clKRVMission.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/clAuxFunctions.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clMenuGauge.h"
#include "missions/clMissionDefs.h"
#include "missions/clMissionSystem.h"

void clKRVMission::readTemplate(engine::TemplateReader& r) {
    spriteBase = r.component<engine::SpriteRenderer>("spriteBase");
    spritePercentageBase = r.component<engine::SpriteRenderer>("spritePercentageBase");
    txtMissionDesc = r.component<engine::TextMesh>("txtMissionDesc");
    txtPercentage = r.component<engine::TextMesh>("txtPercentage");
    missionCollect = r.object("missionCollect");
    if (r.has("progressGauge")) progressGauge = r.component<clMenuGauge>("progressGauge");
}

// One number serves as mission id and slot index. A mission without a definition leaves the widget
// as it was, apart from the two ids, and returns before the slot array is indexed.
void clKRVMission::SetParameters(std::int32_t missionID_) {
    missionID = missionSlotID = missionID_;
    const clMissionDefs::stMissionDefinition* d = clMissionDefs::mDefinition(missionID_);
    if (!d) return;
    const clMissionDefs::stMissionData& slot =
        clMissionSystem::missionSlots[static_cast<std::size_t>(missionID_)];

    const std::string text = clMissionDefs::mMissionText(missionID_);
    // A text of 30 characters stays as it is; one of 31 is broken into lines of 28.
    if (engine::TextMesh* t = txtMissionDesc.get())
        t->setText(static_cast<std::int32_t>(text.size()) > cWRAP_FROM
                       ? clAuxFunctions::mBoxStringAtCharCountNoReturnAtTheEnd(cWRAP_AT, text)
                       : text);

    const bool done = slot.missionDone == 1;
    std::int32_t count = 0, target = 0; // a completed mission's hidden count reads "0/0"
    if (engine::TextMesh* t = txtPercentage.get()) t->object().setActive(!done);
    if (engine::SceneObject* collect = missionCollect.get()) collect->setActive(done);
    if (!done) {
        count = slot.executedAmount;
        // A target of 0 counts as 1, so an open mission never divides by zero below.
        target = d->targetAmount == 0 ? 1 : d->targetAmount;
    }
    if (engine::TextMesh* t = txtPercentage.get())
        t->setText(std::to_string(count) + "/" + std::to_string(target));
    // 7 of 30 fills about 0.23 of the gauge. A completed mission arrives here with target 0 and
    // gets a full gauge.
    if (clMenuGauge* gauge = progressGauge.get())
        gauge->SetValue(target > 0 ? static_cast<float>(count) / static_cast<float>(target) : 1.0f);
}

void clKRVMission::Describe(nlohmann::json& j) const {
    j["missionID"] = missionID;
    const engine::TextMesh* desc = txtMissionDesc.get();
    const engine::TextMesh* count = txtPercentage.get();
    const engine::SceneObject* collect = missionCollect.get();
    j["txtMissionDesc"] = desc ? desc->text() : "";
    j["txtPercentage"] = count ? count->text() : "";
    j["percentageShown"] = count && count->object().activeSelf();
    j["collectShown"] = collect && collect->activeSelf();
}
