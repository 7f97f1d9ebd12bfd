#pragma once
// The results screen after every run. It banks the run's gems the moment it opens, shows the
// score, the best score and the active mission, and offers at most one bonus: a way into the shop
// to unlock a ball, a timed free gift, or gems for a rewarded video. Its buttons lead back to the
// main menu or to the shop, to the leaderboard, to sharing the best score and to rating the game.
// They wake only once no finger is on the screen and the menus are at rest, so that the tap that
// ended the run cannot press one.
//
// [SECTION] Types and constants
// [SECTION] Launch-long state
// [SECTION] Operations
// [SECTION] Handlers
// [SECTION] Template values and state
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/scene/Ref.h"
#include "menu/clSubMenu.h"
#include "profile/clLocStrings.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class TextMesh;
class Texture;
class Transform;
} // namespace engine
class clKRVMission;
class clMenuColorFader;
class clMenuPositionComponent;
class clMenuTouchComponent;

class clSubGameOver : public clSubMenu, public clNotifiable {
public:
    // [SECTION] Types and constants
    enum class enPopMsg : std::int32_t { Null = 0, Success = 1, Fail = 2 };
    // A result popup to open at the next frame step.
    struct stPopMsg {
        bool pEnabled = false;
        enPopMsg pType = enPopMsg::Null;
    };
    struct stScore {
        std::int32_t pPrevious = 0, pCurrent = 0, pBest = 0;
        bool pNewBest = false;
    };

    static constexpr std::int32_t DV_LEVEL_SCORE = 0;
    static constexpr std::int32_t DV_BEST = 1;
    static constexpr std::int32_t DATA_FIELD_COUNT = 2;
    static constexpr std::int32_t STATE_WAIT_STOP_MOVING = 0;
    static constexpr std::int32_t STATE_SETUP_NEXT_BANG_FIELD = 1;
    static constexpr std::int32_t STATE_BANG_FIELD = 2;
    static constexpr std::int32_t STATE_BANG_OVER = 30;
    static constexpr std::int32_t STATE_IDLE = 40;
    static constexpr std::int32_t cVIDEO_REWARD_STAR_AMOUNT = 100;
    static constexpr std::int32_t cGIFT_INTERVAL_IN_SECONDS = 240; // not used
    static constexpr std::int32_t cMINUTE = 60;                    // not used
    static constexpr std::int32_t cFREE_GIFT_FIRST_REWARD_HARDCODED_AMMOUNT = 100;
    // Gems a ball costs in the shop: the unlock offer needs this many.
    static constexpr std::int32_t cUNLOCK_PRICE = 100;
    // Frames wider than this aspect (width / height) are widened by the difference.
    static constexpr float cFRAME_WIDE_ASPECT = 0.6f;
    // The share picture's scale: pixels a world unit of the phone's menus, and our menu units a
    // unit of those.
    static constexpr float cSHARE_PIXELS_PER_UNIT_LARGE = 400.0f; // a 256 grab rectangle
    static constexpr float cSHARE_PIXELS_PER_UNIT_SMALL = 200.0f;
    static constexpr float cMENU_UNITS_PER_UNIT = 100.0f;
    // An unattended launch (`--autoplay`) taps "restart" after looking at the results this long.
    static constexpr float cUNATTENDED_RESTART_SECONDS = 2.0f;

    // [SECTION] Launch-long state
    // Seconds from a gift to the next one, and the gems of each gift, by gift turn.
    static constexpr std::array<std::int32_t, 6> cFREE_GIFT_INTERVALS = {300,  600,  1200,
                                                                         1800, 1800, 1800};
    static constexpr std::array<std::int32_t, 6> cFREE_GIFT_STAR_AMOUNT = {30, 20, 10, 10, 10, 10};
    // 0 while the first gift of a launch that made the profile is still to be taken; else -1.
    static inline std::int32_t freeGiftOnFirstGameOverState = -1;
    static inline double nextGiftTime = 0; // seconds since start from which a gift is offered
    static inline bool hasInitializedGiftTimeInFirstRun = false;
    static inline std::int32_t currentFreeGiftTurn = 0;
    // A new launch: the gift timer and turn start again (the game's start-up calls this).
    static void mResetLaunchState();

    // [SECTION] Operations
    void CutTheCrap() { currentState = STATE_IDLE; }
    void RepositionTapToPlayText() {}
    // Takes the main camera's grab as the share picture once it is there.
    void UpdateShareImage();
    void EvaluateFreeCoinsOpportunity();
    // With 100 gems and a ball for sale: the unlock offer.
    void EvaluateCanUnlockCharacter();
    void ExecuteGift();
    void ShowFreeCoinsVideoAd();
    void HideFreeCoinsVideoAd();
    // The profile's gem count, with group separators or as plain digits.
    void UpdatePlayerCurrency(bool aFormatted);
    void KillIncentivisedPopup();

    void SpringInComponents() override;
    void SpringOutComponents() override;
    void RegisterObservers() override;
    void UnRegisterObservers() override;
    std::string_view ClassName() const override { return "clSubGameOver"; }
    void DescribeState(nlohmann::json& j) const override;

    // [SECTION] Handlers
    void NTF_GO_MENU_BTN(const clNotification& n);
    void NTF_GAME_CENTER(const clNotification& n);
    void NTF_SOCIAL_SHARE_DEFAULT(const clNotification& n);
    void NTF_TWITTER(const clNotification& n);
    void NTF_RESTOREDATAPIVOTS(const clNotification& n) { (void)n; }
    void NTF_FACE_LIKE(const clNotification& n);
    void NTF_RATE_GAME(const clNotification& n);
    void NTF_REPOSITION_TAP_TO_PLAY_TEXT(const clNotification& n) { (void)n; }
    void NTF_HIGH_SCORE_SHARE_COMPLETE(const clNotification& n) { (void)n; }
    void NTF_HIGH_SCORE_SHARE_FAILED(const clNotification& n) { (void)n; }
    void NTF_UPDATE_MISSION_PIVOT(const clNotification& n);
    void NTF_MISSION_COLLECT(const clNotification& n);
    void NTF_FREE_COINS_BTN(const clNotification& n);
    void NTF_VIDEO_REWARD_SHOWN(const clNotification& n);
    void NTF_VIDEO_REWARD_COMPLETE(const clNotification& n);
    void NTF_VIDEO_REWARD_LOADED(const clNotification& n) { (void)n; }
    void NTF_VIDEO_REWARD_FAILED(const clNotification& n);
    void NTF_GO_SHOP_BTN(const clNotification& n);
    void NTF_GIFT_BTN(const clNotification& n);
    void NTF_REEVALUATE_CHAR_UNLOCK(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    // Keys: pMainPivot, txtLocBtnTapToRestart, pDataValues (two "@Path#TextMesh"), dataPivot,
    // sharePhoto, tapToRestartFader, faderDefaultShare, frameTransform, pivotMissions,
    // txtCurrency, pFreeCoinsPivot, pVideoRewardTouchComponent, pUnlockRandomPivot, pGiftPivot,
    // pFreeGiftTouchComponent, buttonsToActivateArray, debugOutputEndGameAction (and
    // clSubMenu's).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // [SECTION] Template values and state
    stPopMsg pPopMsg;
    engine::Ref<engine::TextMesh> txtLocBtnTapToRestart;
    std::array<engine::Ref<engine::TextMesh>, DATA_FIELD_COUNT> pDataValues; // score, best
    stScore pScore;
    std::int32_t currentState = STATE_WAIT_STOP_MOVING;
    float elapsedTime = 0; // reset at start, not used further
    engine::Ref<clMenuPositionComponent> pMainPivot;
    engine::Texture* gameIconShare = nullptr; // the share picture (the main camera's grab)
    bool canShareImage = false;
    std::int32_t shareImageRect = 0; // side of the share picture, pixels
    engine::Ref<engine::SceneObject> dataPivotTransform;
    engine::Ref<engine::SpriteRenderer> sharePhoto; // shows the share picture
    engine::Ref<clMenuColorFader> tapToRestartFader;
    engine::Ref<clMenuColorFader> faderDefaultShare;
    engine::Ref<engine::SceneObject> frameTransform;  // the frame behind the results
    engine::Ref<clKRVMission> pivotMissions;          // the mission widget
    engine::Ref<engine::TextMesh> txtCurrency;        // the gem count
    engine::Ref<engine::SceneObject> pFreeCoinsPivot; // the video offer
    bool freeCoinsButtonIsActive = false;
    std::int32_t popupIncentivised_ID = 0; // a popup to close when the video starts; none
    engine::Ref<clMenuTouchComponent> pVideoRewardTouchComponent;
    engine::Ref<engine::SceneObject> pUnlockRandomPivot; // the unlock offer
    engine::Ref<engine::SceneObject> pGiftPivot;         // the gift offer
    engine::Ref<clMenuTouchComponent> pFreeGiftTouchComponent;
    std::vector<engine::Ref<clMenuTouchComponent>> buttonsToActivateArray; // the other buttons
    bool hasEnabledButton = false;
    float pUnattendedTime = 0; // an unattended launch's look at the results before restarting
    bool willActivateUnlockRandomBall = false;
    bool willActivateVideoReward = false;
    bool willActivateFreeGift = false;
    bool debugOutputEndGameAction = false; // two diagnostic lines

private:
    double mNow() const;
    void mShowOffer(const engine::Ref<engine::SceneObject>& aOffer, bool aShown);
    // Gems earned, with the amount clPopupEarnedStars::rewardAmount holds.
    void mEarnedGemsPopup();
    // "Please try again later" under the caption.
    void mNoticePopup(const clLocStrings::tText& aCaption);
    // The rewarded video can be offered: requested by the ad manager and loaded.
    bool mVideoRewardReady() const;
    void mWidenFrame();
    void mSetButtonsEnabled(bool aEnabled);
    void mUnattendedRestart();
    void mHideRunCounters();
    // The snapshot hangs over the card's corner: on the narrowest screens it would reach past the
    // right edge, and moves in just enough to show whole.
    void mKeepSnapshotOnScreen();
    std::optional<float> pSnapshotX; // the snapshot's place in the template

    static constexpr tNotificationHandler<clSubGameOver> cHandlers[] = {
        {"NTF_GO_MENU_BTN", &clSubGameOver::NTF_GO_MENU_BTN},
        {"NTF_GAME_CENTER", &clSubGameOver::NTF_GAME_CENTER},
        {"NTF_SOCIAL_SHARE_DEFAULT", &clSubGameOver::NTF_SOCIAL_SHARE_DEFAULT},
        {"NTF_TWITTER", &clSubGameOver::NTF_TWITTER},
        {"NTF_RESTOREDATAPIVOTS", &clSubGameOver::NTF_RESTOREDATAPIVOTS},
        {"NTF_FACE_LIKE", &clSubGameOver::NTF_FACE_LIKE},
        {"NTF_RATE_GAME", &clSubGameOver::NTF_RATE_GAME},
        {"NTF_REPOSITION_TAP_TO_PLAY_TEXT", &clSubGameOver::NTF_REPOSITION_TAP_TO_PLAY_TEXT},
        {"NTF_HIGH_SCORE_SHARE_COMPLETE", &clSubGameOver::NTF_HIGH_SCORE_SHARE_COMPLETE},
        {"NTF_HIGH_SCORE_SHARE_FAILED", &clSubGameOver::NTF_HIGH_SCORE_SHARE_FAILED},
        {"NTF_UPDATE_MISSION_PIVOT", &clSubGameOver::NTF_UPDATE_MISSION_PIVOT},
        {"NTF_MISSION_COLLECT", &clSubGameOver::NTF_MISSION_COLLECT},
        {"NTF_FREE_COINS_BTN", &clSubGameOver::NTF_FREE_COINS_BTN},
        {"NTF_VIDEO_REWARD_SHOWN", &clSubGameOver::NTF_VIDEO_REWARD_SHOWN},
        {"NTF_VIDEO_REWARD_COMPLETE", &clSubGameOver::NTF_VIDEO_REWARD_COMPLETE},
        {"NTF_VIDEO_REWARD_LOADED", &clSubGameOver::NTF_VIDEO_REWARD_LOADED},
        {"NTF_VIDEO_REWARD_FAILED", &clSubGameOver::NTF_VIDEO_REWARD_FAILED},
        {"NTF_GO_SHOP_BTN", &clSubGameOver::NTF_GO_SHOP_BTN},
        {"NTF_GIFT_BTN", &clSubGameOver::NTF_GIFT_BTN},
        {"NTF_REEVALUATE_CHAR_UNLOCK", &clSubGameOver::NTF_REEVALUATE_CHAR_UNLOCK},
    };
    std::vector<engine::Ref<engine::SceneObject>> pButtonObjects; // as the template names them
};
