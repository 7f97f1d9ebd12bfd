#pragma once
// The pause screen: the play field dims, "PAUSED", a big resume button and a smaller one back to
// the main menu rise from below. The resume button posts "NTF_PAUSE", which the game manager
// answers by resuming and clearing the menus; the other ends the run as a hit would.
// The whole screen moves while the game's clock stands still: its springs and the shadow step on
// their own fixed pause step, and its springs start with no delay (a delay would wait on game
// time).
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/scene/Ref.h"
#include "menu/clSubMenu.h"

class clMenuPositionComponent;

class clSubPause : public clSubMenu, public clNotifiable {
public:
    void SpringInComponents() override;
    void SpringOutComponents() override;
    void RegisterObservers() override;
    void UnRegisterObservers() override;

    // The game has been resumed (from this screen's button or the window). A tutorial run that
    // was paused gets its tutorial screen back instead of no screen at all: without it the
    // player could never end the tutorial.
    void NTF_PAUSE(const clNotification& n);
    // The main-menu button: the run ends and its results follow.
    void NTF_GO_MENU_BTN(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    // Whether the resume brought the tutorial screen back.
    bool mRestoredTutorial() const { return pRestoredTutorial; }
    std::string_view ClassName() const override { return "clSubPause"; }
    void DescribeState(nlohmann::json& j) const override;

    // Keys: pMainPivot (and clSubMenu's).
    void readTemplate(engine::TemplateReader& r) override;

    engine::Ref<clMenuPositionComponent> pMainPivot; // the title and the button

private:
    static constexpr tNotificationHandler<clSubPause> cHandlers[] = {
        {"NTF_PAUSE", &clSubPause::NTF_PAUSE},
        {"NTF_GO_MENU_BTN", &clSubPause::NTF_GO_MENU_BTN},
    };

    bool pRestoredTutorial = false;
};
