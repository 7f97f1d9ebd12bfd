#pragma once
// A results screen that counts the run's numbers up field by field: each field pops in, its value
// climbs in about ten steps of 0.032 s, then it settles and the next one starts. Fields whose
// target is 0 are passed over.
#include <array>
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/scene/Ref.h"
#include "menu/clSubMenu.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
} // namespace engine
class clMenuPositionComponent;
class clMenuScaler;

class clSubVictory : public clSubMenu, public clNotifiable {
public:
    static constexpr std::int32_t DV_LEVEL_SCORE = 0;
    static constexpr std::int32_t DV_TOTAL_SCORE = 1;
    static constexpr std::int32_t DATA_FIELD_COUNT = 2;
    static constexpr std::int32_t STATE_WAIT_STOP_MOVING = 0;
    static constexpr std::int32_t STATE_SETUP_NEXT_BANG_FIELD = 1;
    static constexpr std::int32_t STATE_BANG_FIELD = 2;
    static constexpr std::int32_t STATE_BANG_OVER = 30;
    static constexpr std::int32_t STATE_IDLE = 40;
    static constexpr std::int32_t INCREMENT_STEPS_PER_FIELD = 10;
    static constexpr float INCREMENT_DELAY_PER_STEP = 0.032f; // seconds

    struct stScore {
        std::int32_t pPrevious = 0;
        std::int32_t pBest = 0;
    };

    void SpringInComponents() override;
    void SpringOutComponents() override;
    void RegisterObservers() override;
    void UnRegisterObservers() override;

    // The buttons of a level flow; nothing here acts on them.
    void NTF_GO_MENU_BTN(const clNotification& n) { (void)n; }
    void NTF_NEXT_BTN(const clNotification& n) { (void)n; }
    void NTF_TRY_AGAIN_BTN(const clNotification& n) { (void)n; }
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    std::string_view ClassName() const override { return "clSubVictory"; }
    void DescribeState(nlohmann::json& j) const override;

    // Keys: pMainPivot, pHeader, pDataDesc, pDataValues (two text meshes each; a clMenuScaler on
    // a text's object pops it), and clSubMenu's.
    void readTemplate(engine::TemplateReader& r) override;
    void onStart() override;
    void onFrame() override;

    engine::Ref<clMenuPositionComponent> pMainPivot;
    engine::Ref<engine::TextMesh> pHeader;
    std::array<engine::Ref<engine::TextMesh>, DATA_FIELD_COUNT> pDataDesc;   // labels
    std::array<engine::Ref<engine::TextMesh>, DATA_FIELD_COUNT> pDataValues; // values
    stScore pScore; // set by the owner; 0 otherwise

    std::int32_t currentState = STATE_WAIT_STOP_MOVING;
    std::int32_t currentFieldIndex = -1;
    std::array<std::int32_t, DATA_FIELD_COUNT> dataTargetValues{};
    std::array<std::int32_t, DATA_FIELD_COUNT> dataBufferValues{}; // shown now
    std::int32_t currentFieldIncrementAmmount = 0;
    float incrementElapsedTime = 0;
    bool soundCounterFlipState = false; // a tick-tock for a counting sound
    float elapsedTime = 0;

private:
    void SetupNextBangField();
    void BangField();
    void ShowValue(std::int32_t aField);
    static clMenuScaler* ScalerOn(const engine::Ref<engine::TextMesh>& aText);

    static constexpr tNotificationHandler<clSubVictory> cHandlers[] = {
        {"NTF_GO_MENU_BTN", &clSubVictory::NTF_GO_MENU_BTN},
        {"NTF_NEXT_BTN", &clSubVictory::NTF_NEXT_BTN},
        {"NTF_TRY_AGAIN_BTN", &clSubVictory::NTF_TRY_AGAIN_BTN},
    };
};

// A numbered tile of a level list: shows its id counted from 1.
class clWgtLevelBlock : public engine::Component {
public:
    // Keys: id, txtID, txtScore, baseSprite, lockSprite.
    void readTemplate(engine::TemplateReader& r) override;
    void onStart() override;

    std::int32_t id = 0;
    engine::Ref<engine::TextMesh> txtID;
    engine::Ref<engine::TextMesh> txtScore;
    engine::Ref<engine::SpriteRenderer> baseSprite;
    engine::Ref<engine::SpriteRenderer> lockSprite;
};
