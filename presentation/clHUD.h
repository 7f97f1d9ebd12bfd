#pragma once
// The run's score and gem count at the top of the view. The counters live in the world the main
// camera sees: they slide down into view when play begins, the score pops at every point, and both
// slide back up at game over. Created from the "HUD" template by the game manager for each run.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class MeshRenderer;
class TemplateReader;
class TextMesh;
} // namespace engine

// One counter, wired on the template.
class clEntry {
public:
    // The number as plain decimal digits, without touching the heap.
    void mShow(std::int32_t aNumber);
    void mRead(engine::TemplateReader& aReader);
    engine::Transform* mTransform() const;

    engine::Ref<engine::SceneObject> pTransform; // the counter's object; its transform moves
    engine::Ref<engine::TextMesh> pValue;        // the number
    engine::Ref<engine::MeshRenderer> pRenderer; // an icon beside the number, or empty
    engine::Ref<engine::TextMesh> pTextMesh;     // the label
    std::int32_t pNumber = 0;                    // the number shown
};

class clHUD : public engine::Component {
public:
    enum class enPrgCtrl : std::int32_t {
        Null = 0,
        Tutorial = 1,
        In = 2,
        Idle = 3,
        Out = 4,
        Scale = 5
    };
    enum class enScaleCtrl : std::int32_t { Null = 0, Grow = 1, Shrink = 2 };

    struct stScale {
        enScaleCtrl pPrgCtrl = enScaleCtrl::Null;
        float pTime = 0; // seconds in the current scale phase
    };

    // World height of the counters when hidden and when shown.
    static constexpr float pPosYOff = 6.0f;
    static constexpr float pPosYIn = 4.3f;
    static constexpr float cSLIDE_DURATION = 0.25f;

    // At every point: the score changed (and the gems maybe with it).
    void mUpdateValues();
    void mHide();
    void mEnabled(bool aEnabled) { (void)aEnabled; }

    // [SECTION] Read-only views (state summary, tests)
    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
    const stScale& mScaleState() const { return pScale; }
    const clEntry& mScore() const { return pScore; }
    const clEntry& mTokens() const { return pTokens; }

    // [SECTION] Hooks
    void readTemplate(engine::TemplateReader& aReader) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void mTutorial();
    void mMoveIn();
    void mMoveOut();
    void mScale();
    // Both counters at one world height; x and z stay.
    void mSetHeight(float aY);
    // Draws both counters, or neither.
    void mShowCounters(bool aShown);
    // The end of a slide: a pop that came during it plays now.
    void mSlideDone();

    const float cSCALE_GROW_VALUE_ = 1.2f;
    const float cSCALE_GROW_DURATION = 0.1f;
    const float cSCALE_SHRINK_VALUE = 1.0f;
    const float cSCALE_SHRINK_DURATION = 0.25f;
    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;    // what the counters are doing
    engine::Transform* pTransform = nullptr; // own, taken at object start
    stScale pScale;                          // the score's pop
    float pTime = 0;                         // seconds in the current slide
    clEntry pScore;
    clEntry pTokens;
};
