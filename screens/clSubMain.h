#pragma once
// The main menu over the live play field: the title drops in from above, the buttons rise from
// below, "TAP TO PLAY" blinks, and a tap anywhere in the middle starts a run. When the player can
// afford a ball that is still for sale, the shop button bursts and keeps pulsing.
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"
#include "menu/clSubMenu.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class TextMesh;
} // namespace engine
class clMenuColorFader;
class clMenuPositionComponent;
class clMenuScaler;

class clSubMain : public clSubMenu, public clNotifiable {
public:
    // Gems a ball costs: the shop is worth a look from this balance on.
    static constexpr std::int32_t cSHOP_HIGHLIGHT_TOKENS = 100;
    // Spring delays (s): the title first, the buttons once it has nearly landed.
    static constexpr float cMAIN_PIVOT_IN_DELAY = 0.4f;
    static constexpr float cTITLE_PIVOT_IN_DELAY = 0.1f;
    static constexpr float cMAIN_PIVOT_OUT_DELAY = 0.0f;
    static constexpr float cTITLE_PIVOT_OUT_DELAY = 0.1f;
    // How close (world units) the buttons must have come to their place for the shop's burst.
    static constexpr float cSHOP_BURST_ARRIVAL = 40.0f;

    void SpringInComponents() override;
    void SpringOutComponents() override;
    void RegisterObservers() override;
    void UnRegisterObservers() override;

    // Loads "Particles/PAR_" + aParticle under theParent at aPosition; an empty name or a missing
    // effect is skipped quietly.
    void mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition,
                       engine::SceneObject* theParent);
    // Shrinks the title to the menu view's width on narrow screens (its picture has margins of
    // its own, so filling the width leaves the letters clear of the edges).
    void mFitTitle();
    // Whether the shop attention was started at object start.
    bool mShopHighlighted() const { return pShopHighlighted; }
    // The burst waits for the buttons to arrive on screen; false once it has gone off.
    bool mShopBurstPending() const { return pShopBurstPending; }

    // Notification handlers.
    void NTF_BTN_PLAY(const clNotification& n);
    void NTF_BTN_SHOP(const clNotification& n);
    void NTF_BTN_OPTIONS(const clNotification& n);
    void NTF_BTN_GAME_CENTER(const clNotification& n);
    // Reached only if a rate button and its registration are added to the menu.
    void NTF_BTN_RATE_APP(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    std::string_view ClassName() const override { return "clSubMain"; }
    void DescribeState(nlohmann::json& j) const override;

    // Keys: pMainPivot, pTitlePivot, titleSprite, tapToPlayFader, txtTapToPlay,
    // txtTapToPlayShadow, shopScaler, shopBtn (and clSubMenu's).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    engine::Ref<clMenuPositionComponent> pMainPivot;  // buttons and prompt, from below
    engine::Ref<clMenuPositionComponent> pTitlePivot; // the title, from above
    engine::Ref<engine::SpriteRenderer> titleSprite;  // the game's name, fitted to the width
    engine::Ref<clMenuColorFader> tapToPlayFader;     // blinks by its template settings
    engine::Ref<engine::TextMesh> txtTapToPlay;
    engine::Ref<engine::TextMesh> txtTapToPlayShadow; // the prompt's dark copy behind it
    engine::Ref<clMenuScaler> shopScaler;             // the shop button's pulse
    engine::Ref<engine::SceneObject> shopBtn;         // where the shop's burst is parented

private:
    static constexpr tNotificationHandler<clSubMain> cHandlers[] = {
        {"NTF_BTN_PLAY", &clSubMain::NTF_BTN_PLAY},
        {"NTF_BTN_SHOP", &clSubMain::NTF_BTN_SHOP},
        {"NTF_BTN_OPTIONS", &clSubMain::NTF_BTN_OPTIONS},
        {"NTF_BTN_RATE_APP", &clSubMain::NTF_BTN_RATE_APP},
        {"NTF_BTN_GAME_CENTER", &clSubMain::NTF_BTN_GAME_CENTER},
    };
    // Observed while the main menu is the active screen, in this order.
    static constexpr std::string_view cOBSERVED[] = {"NTF_BTN_PLAY", "NTF_BTN_SHOP",
                                                     "NTF_BTN_OPTIONS", "NTF_BTN_GAME_CENTER"};

    // The menu's music, looped, whenever music is switched on; a run's start fades it out.
    void mPlayMenuMusic();

    bool pShopHighlighted = false;
    bool pShopBurstPending = false;
};
