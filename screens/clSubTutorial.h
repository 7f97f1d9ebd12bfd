#pragma once
// The tutorial overlay of the first run: a hand over the lower middle of the screen shows the
// player when to hold and when to let go, following the scripted tutorial of the engine object,
// and a got-it button ends the tutorial once the first hold-and-release has been shown.
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/scene/Ref.h"
#include "menu/clSubMenu.h"

namespace engine {
class Animator;
class SceneObject;
class TextMesh;
} // namespace engine
class clMenuPositionComponent;

class clSubTutorial : public clSubMenu, public clNotifiable {
public:
    // The animator's parameter and its states.
    static constexpr std::string_view cANIM_PARAMETER = "pTutorialAnimState";
    static constexpr int cANIM_STATE_START = 0;  // the hand hovers, inviting a touch
    static constexpr int cANIM_STATE_HOLD = 1;   // the ball is held still
    static constexpr int cANIM_STATE_MOVING = 3; // the hand is lifted, the ball moves

    // The tutorial screen on show, or null.
    static clSubTutorial* mGetInstance() { return instance.get(); }

    // Hooks of the scripted tutorial; inert once the player has dismissed the tutorial.
    void mPlayerStops();
    void mPlayerMoves();
    void mShowButton();

    void SpringInComponents() override;
    void SpringOutComponents() override;
    void RegisterObservers() override;
    void UnRegisterObservers() override;

    // Notification handlers.
    void NTF_GO_GAME_BTN(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    bool mWillDie() const { return willDie; }
    std::string_view ClassName() const override { return "clSubTutorial"; }
    void DescribeState(nlohmann::json& j) const override;

    // Keys: pMainPivot, tutorialAnimator, txtLocGotIt, locTxtTouchToSteer, btOK (and
    // clSubMenu's).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onDestroy() override;

    static inline engine::Ref<clSubTutorial> instance;

    engine::Ref<clMenuPositionComponent> pMainPivot;
    engine::Ref<engine::Animator> tutorialAnimator;   // driven by cANIM_PARAMETER
    bool willDie = false;                             // the player has dismissed the tutorial
    engine::Ref<engine::TextMesh> txtLocGotIt;        // the got-it button's label
    engine::Ref<engine::TextMesh> locTxtTouchToSteer; // its text comes from the template
    engine::Ref<engine::SceneObject> btOK;            // the got-it button, hidden at first

private:
    void mSetAnimState(int aState);

    static constexpr tNotificationHandler<clSubTutorial> cHandlers[] = {
        {"NTF_GO_GAME_BTN", &clSubTutorial::NTF_GO_GAME_BTN},
    };
};
