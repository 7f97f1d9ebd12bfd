#include "presentation/clHUD.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/clGameData.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clHUD::enPrgCtrl, {{clHUD::enPrgCtrl::Null, "Null"},
    {clHUD::enPrgCtrl::Tutorial, "Tutorial"}, {clHUD::enPrgCtrl::In, "In"},
    {clHUD::enPrgCtrl::Idle, "Idle"}, {clHUD::enPrgCtrl::Out, "Out"},
    {clHUD::enPrgCtrl::Scale, "Scale"}})
NLOHMANN_JSON_SERIALIZE_ENUM(clHUD::enScaleCtrl, {{clHUD::enScaleCtrl::Null, "Null"},
    {clHUD::enScaleCtrl::Grow, "Grow"}, {clHUD::enScaleCtrl::Shrink, "Shrink"}})
// clang-format on

// [SECTION] Helpers
// [SECTION] Counters
// [SECTION] Hooks
// [SECTION] Operations
// [SECTION] Steps by state
// [SECTION] Names

// [SECTION] Helpers

namespace {

// Slow out of the start, slow into the end.
float mEase(float aT) {
    const float t = std::clamp(aT, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

nlohmann::json mDescribe(const clEntry& aEntry) {
    nlohmann::json j;
    j["pNumber"] = aEntry.pNumber;
    j["text"] = aEntry.pValue ? aEntry.pValue->text() : std::string();
    if (engine::Transform* t = aEntry.mTransform()) {
        j["y"] = t->position().y;
        j["scale"] = t->localScale().x;
    }
    return j;
}

} // namespace

// [SECTION] Counters

void clEntry::mShow(std::int32_t aNumber) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, aNumber).ptr;
    if (engine::TextMesh* value = pValue.get())
        value->setText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void clEntry::mRead(engine::TemplateReader& aReader) {
    // keys: pTransform ("@Counter"), pValue ("@Counter/Value#TextMesh"), pRenderer (an icon's
    //       mesh renderer, or none), pTextMesh (the label's text mesh), pNumber (0: the number
    //       the value text shows on the template)
    pTransform = aReader.object("pTransform");
    pValue = aReader.component<engine::TextMesh>("pValue");
    pRenderer = aReader.component<engine::MeshRenderer>("pRenderer");
    pTextMesh = aReader.component<engine::TextMesh>("pTextMesh");
    pNumber = aReader.integer("pNumber", 0);
}

engine::Transform* clEntry::mTransform() const {
    return pTransform ? &pTransform->transform() : nullptr;
}

// [SECTION] Hooks

void clHUD::readTemplate(engine::TemplateReader& aReader) {
    // keys: pScore, pTokens (counters, see clEntry::mRead)
    engine::TemplateReader score = aReader.record("pScore");
    pScore.mRead(score);
    engine::TemplateReader tokens = aReader.record("pTokens");
    pTokens.mRead(tokens);
}

void clHUD::onCreate() {
    engine::StateSummary::instance().add("clHUD", [this](nlohmann::json& j) {
        j["pPrgCtrl"] = pPrgCtrl;
        j["pTime"] = pTime;
        j["pScale"] = {{"pPrgCtrl", pScale.pPrgCtrl}, {"pTime", pScale.pTime}};
        j["pScore"] = mDescribe(pScore);
        j["pTokens"] = mDescribe(pTokens);
    });
}

void clHUD::onDestroy() {
    engine::StateSummary::instance().remove("clHUD");
}

void clHUD::onStart() {
    pTransform = &transform();
    mUpdateValues();
    pPrgCtrl = clGameData::pGame.pMode == clGameData::enGameMode::Tutorial ? enPrgCtrl::Tutorial
                                                                           : enPrgCtrl::In;
    mShowCounters(pPrgCtrl != enPrgCtrl::Tutorial);
}

// Not stopped by pause: the clock's scaled time stands still then anyway.
void clHUD::onFrame() {
    switch (pPrgCtrl) {
    case enPrgCtrl::Tutorial:
        mTutorial();
        break;
    case enPrgCtrl::In:
        mMoveIn();
        break;
    case enPrgCtrl::Out:
        mMoveOut();
        break;
    case enPrgCtrl::Scale:
        mScale();
        break;
    case enPrgCtrl::Null:
    case enPrgCtrl::Idle:
        break;
    }
}

// [SECTION] Operations

// The game manager calls this at points only, so a gem collected between two points shows up
// with the next one.
void clHUD::mUpdateValues() {
    if (pScore.pNumber != clGameData::pProperties.pScore) {
        pScore.pNumber = clGameData::pProperties.pScore;
        pScore.mShow(pScore.pNumber);
        pScale.pPrgCtrl = enScaleCtrl::Grow;
        pScale.pTime = 0;
        // A point during a slide must not stop the counters half-way: the pop waits for the
        // slide's end (mSlideDone).
        switch (pPrgCtrl) {
        case enPrgCtrl::Null:
        case enPrgCtrl::Idle:
        case enPrgCtrl::Scale:
            pPrgCtrl = enPrgCtrl::Scale;
            break;
        case enPrgCtrl::Tutorial:
        case enPrgCtrl::In:
        case enPrgCtrl::Out:
            break;
        }
    }
    if (pTokens.pNumber != clGameData::pProperties.pTokens) {
        pTokens.pNumber = clGameData::pProperties.pTokens;
        pTokens.mShow(pTokens.pNumber);
    }
}

void clHUD::mHide() {
    pPrgCtrl = enPrgCtrl::Out;
}

// [SECTION] Steps by state

void clHUD::mTutorial() {
    if (clGameData::pGame.pMode != clGameData::enGameMode::Normal) return;
    pTime = 0;
    pPrgCtrl = enPrgCtrl::In;
    mShowCounters(true);
}

void clHUD::mMoveIn() {
    pTime += scene().time().deltaTime();
    const float t = std::min(1.0f, std::max(0.0f, pTime / cSLIDE_DURATION));
    const float e = mEase(t);
    mSetHeight(pPosYIn * e + pPosYOff * (1 - e));
    if (t >= 1) mSlideDone();
}

void clHUD::mMoveOut() {
    pTime += scene().time().deltaTime();
    const float t = std::min(1.0f, std::max(0.0f, pTime / cSLIDE_DURATION));
    const float e = mEase(t);
    mSetHeight(pPosYOff * e + pPosYIn * (1 - e));
    if (t < 1) return;
    mShowCounters(false);
    mSlideDone();
}

void clHUD::mSlideDone() {
    pTime = 0;
    pPrgCtrl = pScale.pPrgCtrl == enScaleCtrl::Null ? enPrgCtrl::Idle : enPrgCtrl::Scale;
}

// The hidden height is above the view of a 3:4 screen, but a tall phone's view reaches higher
// (its camera opens wider to keep the loop's width in view), and there the counters would hang
// cut at the top. So they are drawn only from the start of the slide in to the end of the slide
// out.
void clHUD::mShowCounters(bool aShown) {
    for (const clEntry* entry : {&pScore, &pTokens})
        if (entry->pTransform) entry->pTransform->setActive(aShown);
}

void clHUD::mSetHeight(float aY) {
    for (const clEntry* entry : {&pScore, &pTokens}) {
        engine::Transform* t = entry->mTransform();
        if (!t) continue;
        engine::Vec3 p = t->position();
        p.y = aY;
        t->setPosition(p);
    }
}

void clHUD::mScale() {
    engine::Transform* score = pScore.mTransform();
    switch (pScale.pPrgCtrl) {
    case enScaleCtrl::Grow: {
        pScale.pTime += scene().time().deltaTime();
        const float t = pScale.pTime / cSCALE_GROW_DURATION;
        const float e = mEase(t);
        if (score)
            score->setLocalScale(
                engine::Vec3(cSCALE_GROW_VALUE_ * e + cSCALE_SHRINK_VALUE * (1 - e)));
        if (t >= 1) {
            pScale.pPrgCtrl = enScaleCtrl::Shrink;
            pScale.pTime = 0;
        }
        break;
    }
    case enScaleCtrl::Shrink: {
        pScale.pTime += scene().time().deltaTime();
        const float t = pScale.pTime / cSCALE_SHRINK_DURATION;
        const float e = mEase(t);
        if (score)
            score->setLocalScale(
                engine::Vec3(cSCALE_SHRINK_VALUE * e + cSCALE_GROW_VALUE_ * (1 - e)));
        if (t >= 1) {
            pScale.pPrgCtrl = enScaleCtrl::Null;
            pScale.pTime = 0;
            pPrgCtrl = enPrgCtrl::Idle;
        }
        break;
    }
    case enScaleCtrl::Null:
        pPrgCtrl = enPrgCtrl::Idle;
        break;
    }
}

// [SECTION] Names
