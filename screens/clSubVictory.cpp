/*
 * Runs the results count-up as a small state machine that onFrame steps: wait for the pivot to
 * rest, pick a field, raise its number, pick the next, and go idle after the last. onStart takes
 * the targets from the game data and pScore, so the owner has to fill pScore before then. Labels,
 * value texts, targets and shown values are parallel arrays that share currentFieldIndex. The
 * level tile at the end is separate and just writes its label.
 */
#include "screens/clSubVictory.h"

#include <nlohmann/json.hpp>

#include "core/clAuxFunctions.h"
#include "core/clGameData.h"
#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "engine/time/Time.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuScaler.h"

namespace {
constexpr float cMAIN_PIVOT_DELAY = 0.0f;
constexpr int cLOOP_GUARD = 500;
} // namespace

// [SECTION] Victory screen

void clSubVictory::readTemplate(engine::TemplateReader& r) {
    clSubMenu::readTemplate(r);
    pMainPivot = r.component<clMenuPositionComponent>("pMainPivot");
    pHeader = r.component<engine::TextMesh>("pHeader");
    const std::vector<engine::Ref<engine::SceneObject>> desc = r.objects("pDataDesc");
    const std::vector<engine::Ref<engine::SceneObject>> values = r.objects("pDataValues");
    // The arrays have a fixed size of two: surplus template entries are ignored, and a short list
    // or an empty entry leaves that text null.
    for (std::size_t i = 0; i < pDataDesc.size(); ++i) {
        if (i < desc.size() && desc[i])
            pDataDesc[i] = engine::Ref<engine::TextMesh>(desc[i]->getComponent<engine::TextMesh>());
        if (i < values.size() && values[i])
            pDataValues[i] =
                engine::Ref<engine::TextMesh>(values[i]->getComponent<engine::TextMesh>());
    }
}

void clSubVictory::SpringInComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get())
        p->SpringToShowingPosition(cMAIN_PIVOT_DELAY);
    AttachShadow();
}

void clSubVictory::SpringOutComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(cMAIN_PIVOT_DELAY);
    RemoveShadow();
}

void clSubVictory::RegisterObservers() {
    // Walking cHandlers keeps the observed names and the dispatch table in step, so a new row
    // there needs no change here.
    for (const auto& h : cHandlers) clNotificationCenter::AddObserver(*this, h.pName);
}

void clSubVictory::UnRegisterObservers() {
    for (const auto& h : cHandlers) clNotificationCenter::RemoveObserver(*this, h.pName);
}

// The run's score and the owner's best; the second field starts from the previous score.
void clSubVictory::onStart() {
    elapsedTime = 0;
    // The order has to follow DV_LEVEL_SCORE (0) and DV_TOTAL_SCORE (1), which index these arrays.
    dataTargetValues = {clGameData::pProperties.pScore, pScore.pBest};
    for (std::int32_t i = 0; i < DATA_FIELD_COUNT; ++i) {
        dataBufferValues[static_cast<std::size_t>(i)] = 0;
        if (engine::TextMesh* t = pDataValues[static_cast<std::size_t>(i)].get()) t->setText("0");
    }
    // Has to come after the loop, which sets every field to 0.
    dataBufferValues[DV_TOTAL_SCORE] = pScore.pPrevious;
    ShowValue(DV_TOTAL_SCORE);
    currentState = STATE_WAIT_STOP_MOVING;
}

void clSubVictory::onFrame() {
    elapsedTime += scene().time().deltaTime();
    switch (currentState) {
    case STATE_WAIT_STOP_MOVING:
        // A screen without a pivot counts as already at rest. The index starts at -1 because
        // SetupNextBangField moves it on before looking at a field.
        if (!pMainPivot || pMainPivot->IsIdle()) {
            currentFieldIndex = -1;
            currentState = STATE_SETUP_NEXT_BANG_FIELD;
        }
        break;
    case STATE_SETUP_NEXT_BANG_FIELD:
        SetupNextBangField();
        break;
    case STATE_BANG_FIELD:
        BangField();
        break;
    case STATE_BANG_OVER:
        currentState = STATE_IDLE;
        break;
    default:
        break;
    }
}

// Moves to the next field with a non-zero target. With targets 0 and 150 the index goes from -1 to
// 0, skips it and stops at 1; with both 0 it reaches 2 and the count is over. The range test
// stands first in the loop condition, so index 2 never reads the array.
void clSubVictory::SetupNextBangField() {
    int guard = 0;
    do {
        ++currentFieldIndex;
        if (++guard > cLOOP_GUARD) {
            engine::log("WARNING: Loop prevent trigger! Something is wrong...");
            break;
        }
    } while (currentFieldIndex < DATA_FIELD_COUNT &&
             dataTargetValues[static_cast<std::size_t>(currentFieldIndex)] == 0);
    if (currentFieldIndex >= DATA_FIELD_COUNT) {
        currentState = STATE_BANG_OVER;
        return;
    }
    const auto i = static_cast<std::size_t>(currentFieldIndex);
    if (clMenuScaler* s = ScalerOn(pDataDesc[i])) s->ScaleIn(false);
    if (clMenuScaler* s = ScalerOn(pDataValues[i])) s->ScaleIn(false);
    const std::int32_t target = dataTargetValues[i];
    // Integer division would give 0 for targets below 10 and the number would never climb, so
    // those go up by 1. A target of 57 gives steps of 5: eleven steps reach 55 and the twelfth is
    // cut back to 57.
    currentFieldIncrementAmmount =
        target < INCREMENT_STEPS_PER_FIELD ? 1 : target / INCREMENT_STEPS_PER_FIELD;
    incrementElapsedTime = 0;
    currentState = STATE_BANG_FIELD;
}

void clSubVictory::BangField() {
    const auto i = static_cast<std::size_t>(currentFieldIndex);
    incrementElapsedTime += scene().time().deltaTime();
    // At most one step is made per frame, and time beyond the delay is dropped. At 60 frames a
    // second two frames add up to about 0.033 s, so the number moves on every second frame.
    if (incrementElapsedTime <= INCREMENT_DELAY_PER_STEP) return;
    incrementElapsedTime = 0;
    soundCounterFlipState = !soundCounterFlipState;
    dataBufferValues[i] += currentFieldIncrementAmmount;
    // The step comes from the whole target, not from the distance left: from 120 to 150 the step
    // is 15 and two steps are enough. A field that starts above its target drops to it on the
    // first step.
    if (dataBufferValues[i] >= dataTargetValues[i]) {
        dataBufferValues[i] = dataTargetValues[i];
        if (clMenuScaler* s = ScalerOn(pDataDesc[i])) s->ScaleOut(false);
        if (clMenuScaler* s = ScalerOn(pDataValues[i])) s->SetScaledOut();
        currentState = STATE_SETUP_NEXT_BANG_FIELD;
    }
    // The index is still this field's, even when the state has just changed, so the final value is
    // written before the next field is picked.
    ShowValue(currentFieldIndex);
}

void clSubVictory::ShowValue(std::int32_t aField) {
    const auto i = static_cast<std::size_t>(aField);
    if (engine::TextMesh* t = pDataValues[i].get())
        t->setText(clAuxFunctions::mFormatValue(dataBufferValues[i]));
}

// The scaler sits on the same object as the text. A missing text or scaler gives null, which the
// callers take as no pop effect.
clMenuScaler* clSubVictory::ScalerOn(const engine::Ref<engine::TextMesh>& aText) {
    const engine::TextMesh* t = aText.get();
    return t ? t->object().getComponent<clMenuScaler>() : nullptr;
}

void clSubVictory::DescribeState(nlohmann::json& j) const {
    j["currentState"] = currentState;
    j["currentFieldIndex"] = currentFieldIndex;
    j["dataTargetValues"] = dataTargetValues;
    j["dataBufferValues"] = dataBufferValues;
    j["currentFieldIncrementAmmount"] = currentFieldIncrementAmmount;
    j["pScore"] = {{"pPrevious", pScore.pPrevious}, {"pBest", pScore.pBest}};
    j["elapsedTime"] = elapsedTime;
}

// [SECTION] Level tile

void clWgtLevelBlock::readTemplate(engine::TemplateReader& r) {
    // keys: id (0), txtID, txtScore, baseSprite, lockSprite
    id = r.integer("id", 0);
    txtID = r.component<engine::TextMesh>("txtID");
    txtScore = r.component<engine::TextMesh>("txtScore");
    baseSprite = r.component<engine::SpriteRenderer>("baseSprite");
    lockSprite = r.component<engine::SpriteRenderer>("lockSprite");
}

void clWgtLevelBlock::onStart() {
    // The id is kept from 0, so id 0 reads "1". The label is written only here, so a later change
    // of id does not show by itself.
    if (engine::TextMesh* t = txtID.get()) t->setText(std::to_string(id + 1));
}
