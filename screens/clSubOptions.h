#pragma once
// The options card: the sound switch, the tutorial once more, the rights-and-version notice and
// the way back to the main menu. It rises from below over the screen's shadow.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"
#include "menu/clSubMenu.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
class Texture;
} // namespace engine
class clMenuPositionComponent;

class clSubOptions : public clSubMenu, public clNotifiable {
public:
    // The value at which the hidden cheat counter goes back to 0 (nothing counts it up).
    static constexpr std::int32_t cCHEAT_COUNT_RESET = 10;
    // The notice is wrapped to stay this wide on the card (world units).
    static constexpr float cNOTICE_MAX_WIDTH = 380.0f;

    void SpringInComponents() override;
    void SpringOutComponents() override;
    void RegisterObservers() override;
    void UnRegisterObservers() override;

    // The sound button shows whether sound effects are on.
    void SetSfxState();
    // Flips both switches (each saved), then plays or silences accordingly.
    void mChangeAudioSetting();
    void mCheatMode();
    // Shows aNotice on aText in lines no wider than aMaxWidth: it breaks at its " · " separators
    // first, and between words only where a part is still too wide.
    static void mShowWrapped(engine::TextMesh& aText, const std::string& aNotice, float aMaxWidth);

    // Notification handlers.
    void NTF_BACK_BTN_PRESSED(const clNotification& n);
    void NTF_BTN_SOUND(const clNotification& n);
    void NTF_BTN_RESET_TUTORIAL(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    std::string_view ClassName() const override { return "clSubOptions"; }
    void DescribeState(nlohmann::json& j) const override;

    // Keys: pMainPivot, btnSfx, txtCopyright, soundColorOnState, soundColorOffState,
    // soundFxSprites (two texture paths: on, off), txtLocTitle (and clSubMenu's).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onFrame() override;

    std::int32_t pCheatCount = 0;
    engine::Ref<clMenuPositionComponent> pMainPivot;  // the card
    engine::Ref<engine::SpriteRenderer> btnSfx;       // the sound button's icon
    engine::Ref<engine::TextMesh> txtCopyright;       // the rights-and-version notice
    engine::Color soundColorOnState{1.0f};            // kept for the template; not used
    engine::Color soundColorOffState{1.0f};           // kept for the template; not used
    std::array<engine::Texture*, 2> soundFxSprites{}; // [0] sound on, [1] sound off
    engine::Ref<engine::TextMesh> txtLocTitle;        // its text comes from the template

private:
    static constexpr tNotificationHandler<clSubOptions> cHandlers[] = {
        {"NTF_BACK_BTN_PRESSED", &clSubOptions::NTF_BACK_BTN_PRESSED},
        {"NTF_BTN_SOUND", &clSubOptions::NTF_BTN_SOUND},
        {"NTF_BTN_RESET_TUTORIAL", &clSubOptions::NTF_BTN_RESET_TUTORIAL},
    };
    // Observed while the options are the active screen, in this order.
    static constexpr std::string_view cOBSERVED[] = {"NTF_BACK_BTN_PRESSED", "NTF_BTN_SOUND",
                                                     "NTF_BTN_RESET_TUTORIAL"};
};
