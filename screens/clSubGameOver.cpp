/*
 * Runs the results screen that follows a finished run: it pays the run's gems, shows the scores,
 * the mission and at most one bonus offer at the start, and leads on to a restart, the shop or
 * sharing. onStart fills the screen while its buttons sleep; onFrame then waits for the menus to
 * rest and the finger to lift before waking them. Taps and popup closings come back as
 * notifications to the NTF_ handlers. Gems go through the profile, where adding changes memory
 * only, so a save follows each payment. The gift timer outlives the single screen and is kept for
 * the launch.
 */
#include "screens/clSubGameOver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "conductor/clGameManager.h"
#include "core/clAuxFunctions.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Texture.h"
#include "menu/clMenuColorFader.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clPopupKinds.h"
#include "menu/clPopupManager.h"
#include "missions/clMissionSystem.h"
#include "presentation/clMainCamera.h"
#include "presentation/clMenuCamera.h"
#include "profile/clLocStrings.h"
#include "profile/clProfileManager.h"
#include "screens/clKRVMission.h"
#include "screens/clSubShop.h"
#include "services/clAdManager.h"
#include "services/clAndroidTools.h"
#include "services/clGameCenter.h"
#include "services/clSettings.h"

// [SECTION] Launch-long state
// [SECTION] Object start
// [SECTION] Frame step
// [SECTION] Bonus offers
// [SECTION] Springs and observers
// [SECTION] Handlers
// [SECTION] Share picture
// [SECTION] State summary

namespace {

constexpr std::int32_t cRATE_NOW = 1;
constexpr const char* cSHARE_SUBJECT = "Gyrolla";
// This name and the next are handed to popups as the notification of their OK. Both must also
// stand in cOBSERVED, or closing the popup would no longer refresh the mission widget or the
// unlock offer.
constexpr const char* cRESULT_MISSION_PIVOT = "NTF_UPDATE_MISSION_PIVOT";
constexpr const char* cRESULT_REEVALUATE = "NTF_REEVALUATE_CHAR_UNLOCK";
constexpr const char* cBEST_LABEL_OPEN = "<color=#EE8943FF>";
// Carries the space between label and value and closes the label's color before opening the
// value's, so the three pieces only form valid rich text in the order label open, value open,
// close.
constexpr const char* cBEST_VALUE_OPEN = " </color><color=#00B5FFFF>";
constexpr const char* cCOLOR_CLOSE = "</color>";

// Observed while the screen is shown, in this order.
constexpr std::string_view cOBSERVED[] = {
    "NTF_GO_MENU_BTN",
    "NTF_GAME_CENTER",
    "NTF_SOCIAL_SHARE_DEFAULT",
    "NTF_TWITTER",
    "NTF_RESTOREDATAPIVOTS",
    "NTF_FACE_LIKE",
    "NTF_RATE_GAME",
    "NTF_REPOSITION_TAP_TO_PLAY_TEXT",
    "NTF_HIGH_SCORE_SHARE_COMPLETE",
    "NTF_HIGH_SCORE_SHARE_FAILED",
    "NTF_UPDATE_MISSION_PIVOT",
    "NTF_MISSION_COLLECT",
    "NTF_FREE_COINS_BTN",
    "NTF_VIDEO_REWARD_SHOWN",
    "NTF_VIDEO_REWARD_COMPLETE",
    "NTF_VIDEO_REWARD_LOADED",
    "NTF_VIDEO_REWARD_FAILED",
    "NTF_GO_SHOP_BTN",
    "NTF_GIFT_BTN",
    "NTF_REEVALUATE_CHAR_UNLOCK",
};

// Null while there is no menu manager, so callers test the result before use; a popup request is
// then silently dropped.
clPopupManager* mPopups() {
    clMenuManager* menu = clMenuManager::GetInstance();
    return menu ? menu->pPopupManager.get() : nullptr;
}

// Lets a template leave out a text: an empty reference is skipped rather than treated as an error.
void mWrite(const engine::Ref<engine::TextMesh>& aText, const std::string& aString) {
    if (engine::TextMesh* t = aText.get()) t->setText(aString);
}

const char* mStateName(std::int32_t aState) {
    switch (aState) {
    case clSubGameOver::STATE_WAIT_STOP_MOVING:
        return "STATE_WAIT_STOP_MOVING";
    case clSubGameOver::STATE_SETUP_NEXT_BANG_FIELD:
        return "STATE_SETUP_NEXT_BANG_FIELD";
    case clSubGameOver::STATE_BANG_FIELD:
        return "STATE_BANG_FIELD";
    case clSubGameOver::STATE_BANG_OVER:
        return "STATE_BANG_OVER";
    case clSubGameOver::STATE_IDLE:
        return "STATE_IDLE";
    default:
        return "?";
    }
}

} // namespace

// [SECTION] Launch-long state

void clSubGameOver::mResetLaunchState() {
    // -1 means that no first gift is owed, 0 that it is. With the initialized flag cleared as
    // well, the next onStart decides this again from the profile and sets a new nextGiftTime, so
    // the 0 written here is never the time in use.
    freeGiftOnFirstGameOverState = -1;
    nextGiftTime = 0;
    hasInitializedGiftTimeInFirstRun = false;
    currentFreeGiftTurn = 0;
}

// The one clock for gifts: nextGiftTime is stored in its seconds, so it may only be compared with
// values from here.
double clSubGameOver::mNow() const {
    return scene().time().unscaledTime();
}

// [SECTION] Object start

void clSubGameOver::readTemplate(engine::TemplateReader& r) {
    clSubMenu::readTemplate(r);
    pMainPivot = r.component<clMenuPositionComponent>("pMainPivot");
    txtLocBtnTapToRestart = r.component<engine::TextMesh>("txtLocBtnTapToRestart");
    pDataValues[DV_LEVEL_SCORE] = r.component<engine::TextMesh>("txtScore");
    pDataValues[DV_BEST] = r.component<engine::TextMesh>("txtBest");
    dataPivotTransform = r.object("dataPivot");
    sharePhoto = r.component<engine::SpriteRenderer>("sharePhoto");
    tapToRestartFader = r.component<clMenuColorFader>("tapToRestartFader");
    faderDefaultShare = r.component<clMenuColorFader>("faderDefaultShare");
    frameTransform = r.object("frameTransform");
    pivotMissions = r.component<clKRVMission>("pivotMissions");
    txtCurrency = r.component<engine::TextMesh>("txtCurrency");
    pFreeCoinsPivot = r.object("pFreeCoinsPivot");
    pVideoRewardTouchComponent = r.component<clMenuTouchComponent>("pVideoRewardTouchComponent");
    pUnlockRandomPivot = r.object("pUnlockRandomPivot");
    pGiftPivot = r.object("pGiftPivot");
    pFreeGiftTouchComponent = r.component<clMenuTouchComponent>("pFreeGiftTouchComponent");
    // Kept as plain objects for now; onCreate turns them into the touch areas that
    // mSetButtonsEnabled works on.
    pButtonObjects = r.objects("buttonsToActivateArray");
    debugOutputEndGameAction = r.flag("debugOutputEndGameAction", false);
}

// Until the object start proper, no button may take a tap.
void clSubGameOver::onCreate() {
    // Emptied first, so that a repeated call does not list a button twice. A button without a
    // touch area is logged and left out, and the others still work.
    buttonsToActivateArray.clear();
    for (const auto& o : pButtonObjects) {
        clMenuTouchComponent* area = o ? o->getComponent<clMenuTouchComponent>() : nullptr;
        if (area)
            buttonsToActivateArray.emplace_back(area);
        else
            engine::logError("clSubGameOver: a button to activate has no touch area");
    }
    mSetButtonsEnabled(false);
}

// Every component of the screen has been created by now: the widget and its gauge among them.
void clSubGameOver::onStart() {
    // 1. The gift timer, once a launch. A launch that made the profile owes its first gift.
    if (!hasInitializedGiftTimeInFirstRun) {
        // Set before anything else, so that later results screens of the same launch leave the
        // running timer and the gift turn alone.
        hasInitializedGiftTimeInFirstRun = true;
        const clProfileManager* created = clGameRefs::pProfileManager.get();
        // A missing profile counts as an ordinary launch: only a profile that is present and found
        // no file at start owes the first gift.
        if (created && !created->pDataExists) freeGiftOnFirstGameOverState = 0;
        if (freeGiftOnFirstGameOverState != 0) {
            currentFreeGiftTurn = 0;
            nextGiftTime = mNow() + cFREE_GIFT_INTERVALS[0];
        } else {
            // Due at once. The offer itself does not hang on this time, since
            // EvaluateFreeCoinsOpportunity tests the owed first gift separately.
            nextGiftTime = mNow();
        }
    }
    // 2. Nothing wakes until the finger is off the screen; no offer yet.
    mSetButtonsEnabled(false);
    hasEnabledButton = false;
    HideFreeCoinsVideoAd();
    mShowOffer(pUnlockRandomPivot, false);
    mShowOffer(pGiftPivot, false);
    // 3.
    mWrite(txtLocBtnTapToRestart,
           clLocStrings::mText(clLocStrings::cLST_SUB_GAME_OVER_TAP_TO_RESTART));
    // From here the order matters: the gems are added before the balance is written and before the
    // offers are weighed, so this run's gems already count towards the price of a ball.
    elapsedTime = 0;
    // 4. The run's gems are the player's before anything can go wrong on this screen.
    clProfileManager* profile = clGameRefs::pProfileManager.get();
    if (profile) {
        // Nothing here clears the run's gem count, so this step must run once per finished run; a
        // second pass would pay the same gems again. The add changes memory only, and the save
        // makes it last.
        profile->mAddShopTokens(clGameData::pProperties.pTokens);
        profile->mSaveData();
    }
    UpdatePlayerCurrency(false);
    // 5. The scores.
    if (profile)
        profile->mGetScore(pScore.pPrevious, pScore.pCurrent, pScore.pBest, pScore.pNewBest);
    mWrite(pDataValues[DV_BEST],
           std::string(cBEST_LABEL_OPEN) +
               clLocStrings::mText(clLocStrings::cLST_SUB_GAME_OVER_DESC_BEST) + cBEST_VALUE_OPEN +
               clAuxFunctions::mFormatValue(pScore.pBest) + cCOLOR_CLOSE);
    mWrite(pDataValues[DV_LEVEL_SCORE], clAuxFunctions::mFormatValue(pScore.pCurrent));
    // 6.
    mWidenFrame();
    // 7.
    NTF_UPDATE_MISSION_PIVOT(clNotification(this, cRESULT_MISSION_PIVOT));
    // 8.
    EvaluateFreeCoinsOpportunity();
    UpdateShareImage();
}

// Stretches the frame by the amount the aspect ratio exceeds the limit: 0.1 above it makes the
// frame 10 % wider, and at or below it nothing changes. It multiplies the present scale, so a
// second call on the same object would widen it again. A screen height of 0 is turned away before
// the division.
void clSubGameOver::mWidenFrame() {
    engine::SceneObject* frame = frameTransform.get();
    const int w = scene().screenWidth(), h = scene().screenHeight();
    if (!frame || h <= 0) return;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (aspect <= cFRAME_WIDE_ASPECT) return;
    engine::Vec3 s = frame->transform().localScale();
    s.x += (aspect - cFRAME_WIDE_ASPECT) * s.x;
    frame->transform().setLocalScale(s);
}

// Sets the whole list first and the two bonus areas last, so for a gift or video area that is also
// in the list the offer's flag decides. The flags are read at the moment of the call: an offer
// made later gets a live touch area only when the buttons are woken again.
void clSubGameOver::mSetButtonsEnabled(bool aEnabled) {
    for (const auto& b : buttonsToActivateArray)
        if (clMenuTouchComponent* area = b.get()) area->SetInputEnabled(aEnabled);
    // The gift and the video wake only when offered.
    if (clMenuTouchComponent* gift = pFreeGiftTouchComponent.get())
        gift->SetInputEnabled(aEnabled && willActivateFreeGift);
    if (clMenuTouchComponent* video = pVideoRewardTouchComponent.get())
        video->SetInputEnabled(aEnabled && willActivateVideoReward);
}

// [SECTION] Frame step

void clSubGameOver::onFrame() {
    // 1. Result popups of the video, opened here rather than from its callbacks.
    if (pPopMsg.pEnabled) {
        if (pPopMsg.pType == enPopMsg::Success) mEarnedGemsPopup();
        if (pPopMsg.pType == enPopMsg::Fail) mNoticePopup(clLocStrings::cLST_POPUP_TITLE_OOPS);
        // Cleared in the same step, so one result opens one popup. There is a single slot: a
        // second result arriving before the next frame step replaces the first.
        pPopMsg = stPopMsg{};
    }
    // The grab may come a frame after the screen.
    if (!canShareImage) UpdateShareImage();
    // 2.
    if (currentState == STATE_WAIT_STOP_MOVING && pMainPivot && pMainPivot->IsIdle()) {
        // Leaving the waiting state makes this step run once, when the main pivot has come to
        // rest.
        currentState = STATE_SETUP_NEXT_BANG_FIELD;
        mHideRunCounters();
    }
    // 3. Once the menus rest and no finger (or held mouse button) is down. A popup over the
    // screen puts the buttons back to sleep: a tap on its OK must not press what lies beneath.
    const clPopupManager* popups = mPopups();
    // Tested before the awake check below, so that a popup opening over live buttons still puts
    // them to sleep. With hasEnabledButton cleared, closing the popup leads through the finger
    // test again, and the tap that closed it cannot reach the screen. Without a popup manager the
    // screen counts as uncovered.
    if (popups && popups->OpenPopupCount() > 0) {
        if (hasEnabledButton) mSetButtonsEnabled(false);
        hasEnabledButton = false;
        return;
    }
    if (hasEnabledButton) {
        mUnattendedRestart();
        return;
    }
    // OFFLINE counts as rest like IDLE; in other menu states the buttons stay asleep and the test
    // is repeated next frame. Without a menu manager there is nothing to wait for.
    const clMenuManager* menu = clMenuManager::GetInstance();
    if (menu && menu->CurrentState() != clMenuManager::STATE::IDLE &&
        menu->CurrentState() != clMenuManager::STATE::OFFLINE)
        return;
    const engine::Input& input = scene().input();
    if (input.touchCount() > 0) return;
    // A held mouse button is not counted as a touch here, so on the desktop it is asked for
    // separately.
    if (input.deviceKind() == engine::DeviceKind::Desktop && input.button("Fire1")) return;
    // 4.
    mSetButtonsEnabled(true);
    // From the next frame on, onFrame stops at mUnattendedRestart and does not wake the buttons
    // again until a popup has come and gone.
    hasEnabledButton = true;
}

// A demo or a benchmark plays on: once the buttons are awake and nothing covers them, the
// restart button is pressed as a player would.
void clSubGameOver::mUnattendedRestart() {
    // The restart handler sets STATE_IDLE, so the press posted below is not repeated while the
    // screen springs out.
    if (!clGameManager::sAutoPlay || currentState == STATE_IDLE) return;
    if (clMenuTouchComponent::sOverlays != 0) {
        // An overlay starts the wait over, whereas a popup only pauses it: onFrame returns before
        // this method and the time gathered so far is kept.
        pUnattendedTime = 0;
        return;
    }
    pUnattendedTime += scene().time().unscaledDeltaTime();
    if (pUnattendedTime < cUNATTENDED_RESTART_SECONDS) return;
    pUnattendedTime = 0;
    // Posted as a notification instead of calling the handler, so it takes the same path as a tap
    // on the button.
    clNotificationCenter::PostNotification(this, "NTF_GO_MENU_BTN");
}

// The results show the run's score and gems themselves. The run's counters have slid up by now,
// but not out of view: they would stand over the screen's title.
void clSubGameOver::mHideRunCounters() {
    if (clGameRefs::pHUD && clGameRefs::pHUD->pObject) clGameRefs::pHUD->pObject->setActive(false);
}

// [SECTION] Bonus offers

void clSubGameOver::mShowOffer(const engine::Ref<engine::SceneObject>& aOffer, bool aShown) {
    if (engine::SceneObject* o = aOffer.get()) o->setActive(aShown);
}

bool clSubGameOver::mVideoRewardReady() const {
    // A game without the ad manager never offers the video.
    const clAdManager* ads = clGameRefs::pAdManager.get();
    return ads && ads->mRequest().pVideoReward && ads->mIsVideoRewardLoaded();
}

// Picks one offer by rank: unlock, then gift, then video. With enough gems and a ball still
// locked, the unlock wins even over a gift that is due, and the gift waits for a later screen. On
// the launch that made the profile the first gift goes ahead of the unlock, however many gems
// there are. It relies on onStart having hidden all three offers.
void clSubGameOver::EvaluateFreeCoinsOpportunity() {
    const clProfileManager* profile = clGameRefs::pProfileManager.get();
    const bool forSale = profile && profile->mGetProductsAvailableForPurchase();
    const bool firstLaunch = freeGiftOnFirstGameOverState == 0;
    if (profile && profile->mGetShopTokens() >= cUNLOCK_PRICE && forSale && !firstLaunch) {
        mShowOffer(pUnlockRandomPivot, true);
        willActivateUnlockRandomBall = true;
        return;
    }
    if (!forSale) mShowOffer(pUnlockRandomPivot, false);
    // The comparison is strict, so a first gift whose time was set to this very moment would not
    // pass it; the second condition lets it through.
    if (nextGiftTime < mNow() || firstLaunch) {
        mShowOffer(pUnlockRandomPivot, false);
        mShowOffer(pGiftPivot, true);
        willActivateFreeGift = true;
        return;
    }
    if (mVideoRewardReady()) {
        mShowOffer(pUnlockRandomPivot, false);
        ShowFreeCoinsVideoAd();
    }
}

// The later look, after gems were earned on this screen. Unlike the first evaluation it does not
// rank the offers: it adds the unlock offer and leaves the others as they are. If the price is not
// reached it changes nothing, so an offer already shown stays.
void clSubGameOver::EvaluateCanUnlockCharacter() {
    const clProfileManager* profile = clGameRefs::pProfileManager.get();
    if (!profile || profile->mGetShopTokens() < cUNLOCK_PRICE ||
        !profile->mGetProductsAvailableForPurchase())
        return;
    willActivateUnlockRandomBall = true;
    mShowOffer(pUnlockRandomPivot, true);
}

// Pays the gift of the present turn, then moves on and starts the wait of the new turn. Turn 0
// pays amount 0 and waits interval 1; after the last amount the turn returns to 0. The first gift
// of a new profile has an amount of its own and leads to turn 0 with interval 0. The turn wraps at
// the size of the amounts but also indexes the intervals, so there must be at least as many
// intervals as amounts.
void clSubGameOver::ExecuteGift() {
    std::int32_t amount = 0;
    std::int32_t turn = currentFreeGiftTurn;
    if (freeGiftOnFirstGameOverState != 0) {
        amount = cFREE_GIFT_STAR_AMOUNT[static_cast<std::size_t>(turn)];
        turn = turn + 1 < static_cast<std::int32_t>(cFREE_GIFT_STAR_AMOUNT.size()) ? turn + 1 : 0;
    } else {
        freeGiftOnFirstGameOverState = -1;
        amount = cFREE_GIFT_FIRST_REWARD_HARDCODED_AMMOUNT;
        turn = 0;
    }
    currentFreeGiftTurn = turn;
    nextGiftTime = mNow() + cFREE_GIFT_INTERVALS[static_cast<std::size_t>(turn)];

    // The popup request carries no amount, so it is put here before the popup is asked for.
    clPopupEarnedStars::rewardAmount = amount;
    mEarnedGemsPopup();
    if (clProfileManager* profile = clGameRefs::pProfileManager.get()) {
        profile->mAddShopTokens(amount);
        profile->mSaveData();
    }
    UpdatePlayerCurrency(true);
}

void clSubGameOver::ShowFreeCoinsVideoAd() {
    freeCoinsButtonIsActive = true;
    willActivateVideoReward = true;
    mShowOffer(pFreeCoinsPivot, true);
}

void clSubGameOver::HideFreeCoinsVideoAd() {
    freeCoinsButtonIsActive = false;
    mShowOffer(pFreeCoinsPivot, false);
}

// Reads the balance afresh from the profile, so call it after the gems have been added. Without a
// profile it shows 0.
void clSubGameOver::UpdatePlayerCurrency(bool aFormatted) {
    const clProfileManager* profile = clGameRefs::pProfileManager.get();
    const std::int32_t gems = profile ? profile->mGetShopTokens() : 0;
    mWrite(txtCurrency, aFormatted ? clAuxFunctions::mFormatValue(gems) : std::to_string(gems));
}

// An ID of 0 or less means that no such popup is open. The ID is forgotten after the request, so a
// second call does not dismiss again.
void clSubGameOver::KillIncentivisedPopup() {
    if (popupIncentivised_ID <= 0) return;
    if (clPopupManager* popups = mPopups()) popups->RequestDismissPopUp(popupIncentivised_ID);
    popupIncentivised_ID = 0;
}

// Callers set clPopupEarnedStars::rewardAmount first; nothing in this request tells the popup how
// much was earned.
void clSubGameOver::mEarnedGemsPopup() {
    // Its closing looks at the unlock offer again: the gems may now buy a ball.
    if (clPopupManager* popups = mPopups())
        popups->RequestPopupOK(clPopupManager::POPUP_ID_EARNED_STARS,
                               clLocStrings::mText(clLocStrings::cLST_POPUP_TITLE_CONGRATULATIONS),
                               clLocStrings::mText(clLocStrings::cLST_POPUP_MSG_YOU_EARNED),
                               clLocStrings::mText(clLocStrings::cLST_POPUP_BTN_OK),
                               cRESULT_REEVALUATE, true);
}

void clSubGameOver::mNoticePopup(const clLocStrings::tText& aCaption) {
    if (clPopupManager* popups = mPopups())
        popups->RequestPopupOK(
            clPopupManager::POPUP_ID_OK_A, clLocStrings::mText(aCaption),
            clLocStrings::mText(clLocStrings::cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER),
            clLocStrings::mText(clLocStrings::cLST_POPUP_BTN_OK), "", true);
}

// [SECTION] Springs and observers

// The play field dims behind the results, so that they read over any part of the town.
void clSubGameOver::SpringInComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToShowingPosition(0);
    AttachShadow();
}

void clSubGameOver::SpringOutComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(0);
    RemoveShadow();
}

void clSubGameOver::RegisterObservers() {
    // Adding and removing walk the same list, so a name put there is also removed again. A new
    // handler needs its name in the list, or it hears nothing.
    for (std::string_view name : cOBSERVED) clNotificationCenter::AddObserver(*this, name);
}

void clSubGameOver::UnRegisterObservers() {
    for (std::string_view name : cOBSERVED) clNotificationCenter::RemoveObserver(*this, name);
    // The picture is let go along with the share notification that uses it.
    gameIconShare = nullptr;
}

// [SECTION] Handlers

void clSubGameOver::NTF_GO_MENU_BTN(const clNotification& n) {
    (void)n;
    currentState = STATE_IDLE;
    if (clMenuManager* menu = clMenuManager::GetInstance()) menu->RequestClearMenu();
    if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mEventGameOverBtMainMenu();
}

// Hides the offer before leaving, but the flag behind it stays set and is what tells the shop to
// seek a locked ball. That request is made before the game manager is told to open the shop.
void clSubGameOver::NTF_GO_SHOP_BTN(const clNotification& n) {
    (void)n;
    currentState = STATE_IDLE;
    mShowOffer(pUnlockRandomPivot, false);
    // The unlock offer leads to the first ball still for sale.
    if (willActivateUnlockRandomBall) clSubShop::seekBallToUnlock = true;
    if (clMenuManager* menu = clMenuManager::GetInstance()) menu->RequestClearMenu();
    if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mEventBtShop();
}

void clSubGameOver::NTF_GAME_CENTER(const clNotification& n) {
    (void)n;
    currentState = STATE_IDLE;
    clGameCenterWrapper::pInstance().mShowLeaderboard();
}

// Shares the best score, not that of the run just finished, as a plain number without the
// formatting used on the screen. Platforms other than iOS get the Android store page. While no
// picture has been grabbed it only logs a warning.
void clSubGameOver::NTF_SOCIAL_SHARE_DEFAULT(const clNotification& n) {
    (void)n;
    currentState = STATE_IDLE;
    const clProfileManager* profile = clGameRefs::pProfileManager.get();
    const std::int32_t best = profile ? profile->mGetScoreBest() : 0;
    const bool ios = scene().platform().kind() == engine::PlatformKind::IOS;
    const std::string& store = ios ? clSettings::mStorePageIOS() : clSettings::mStorePageAndroid();
    const std::string message =
        std::string(clLocStrings::mText(clLocStrings::cLST_SHARE_OMG_I_JUST_SCORED)) + " " +
        std::to_string(best) + " " + clLocStrings::mText(clLocStrings::cLST_SHARE_GAME) + " " +
        clLocStrings::mText(clLocStrings::cLST_SHARE_CAN_YOU_BEAT_MY_SCORE) + " " + store;
    if (!gameIconShare) {
        engine::logWarning("clSubGameOver: no picture to share yet");
        return;
    }
    clAndroidTools::ShareScreenshot(*gameIconShare, message, cSHARE_SUBJECT);
}

void clSubGameOver::NTF_TWITTER(const clNotification& n) {
    (void)n;
    const std::string& page = clSettings::mMakerSocialPage();
    if (!page.empty()) scene().platform().openLink(page);
}

void clSubGameOver::NTF_RATE_GAME(const clNotification& n) {
    (void)n;
    const bool ios = scene().platform().kind() == engine::PlatformKind::IOS;
    const std::string& page = ios ? clSettings::mStorePageIOS() : clSettings::mStorePageAndroid();
    if (!page.empty()) scene().platform().openLink(page);
    // mSetRate saves the profile itself, so no separate save is needed here. The choice is
    // recorded whether or not a page was opened.
    if (clProfileManager* profile = clGameRefs::pProfileManager.get()) profile->mSetRate(cRATE_NOW);
}

void clSubGameOver::NTF_FACE_LIKE(const clNotification& n) {
    (void)n;
    if (clAndroidTools::mIsConnected())
        clAndroidTools::mCallFacebook();
    else
        mNoticePopup(clLocStrings::cLST_POPUP_TITLE_ERROR);
}

void clSubGameOver::NTF_GIFT_BTN(const clNotification& n) {
    (void)n;
    currentState = STATE_IDLE;
    mShowOffer(pGiftPivot, false);
    ExecuteGift();
}

void clSubGameOver::NTF_FREE_COINS_BTN(const clNotification& n) {
    (void)n;
    clAdManager* ads = clGameRefs::pAdManager.get();
    // House videos are in the game; only a network's videos need the connection.
    if (!ads || (ads->mNeedsNetwork() && !clAndroidTools::mIsConnected())) {
        // Leaves before the state or the offer changes, so the player can tap the video again once
        // there is a connection.
        mNoticePopup(clLocStrings::cLST_POPUP_TITLE_ERROR);
        return;
    }
    currentState = STATE_IDLE;
    // Taken down before the video is asked for, so the button is not there to start a second one.
    HideFreeCoinsVideoAd();
    ads->mShowVideoReward();
}

void clSubGameOver::NTF_VIDEO_REWARD_SHOWN(const clNotification& n) {
    (void)n;
    KillIncentivisedPopup();
}

// Pays and saves at once, but leaves the popup to the next frame step through pPopMsg. The gems
// are therefore the player's even if the popup never gets to open.
void clSubGameOver::NTF_VIDEO_REWARD_COMPLETE(const clNotification& n) {
    (void)n;
    clPopupEarnedStars::rewardAmount = cVIDEO_REWARD_STAR_AMOUNT;
    if (clProfileManager* profile = clGameRefs::pProfileManager.get()) {
        profile->mAddShopTokens(cVIDEO_REWARD_STAR_AMOUNT);
        profile->mSaveData();
    }
    UpdatePlayerCurrency(true);
    pPopMsg = stPopMsg{true, enPopMsg::Success};
}

void clSubGameOver::NTF_VIDEO_REWARD_FAILED(const clNotification& n) {
    (void)n;
    KillIncentivisedPopup();
    pPopMsg = stPopMsg{true, enPopMsg::Fail};
}

void clSubGameOver::NTF_MISSION_COLLECT(const clNotification& n) {
    (void)n;
    // The texts are left blank because this popup writes its own. Its closing OK carries the
    // mission notification, which brings the widget to the next mission and the balance up to
    // date.
    if (clPopupManager* popups = mPopups())
        popups->RequestPopupOK(clPopupManager::POPUP_ID_MISSION_REWARD, "", "", "",
                               cRESULT_MISSION_PIVOT, true);
}

// Also called directly from onStart with a notification made on the spot; the argument is not
// read, so both ways do the same.
void clSubGameOver::NTF_UPDATE_MISSION_PIVOT(const clNotification& n) {
    (void)n;
    if (clKRVMission* widget = pivotMissions.get())
        widget->SetParameters(clMissionSystem::activeMissionSlotIndex);
    UpdatePlayerCurrency(false);
}

void clSubGameOver::NTF_REEVALUATE_CHAR_UNLOCK(const clNotification& n) {
    (void)n;
    EvaluateCanUnlockCharacter();
}

// [SECTION] Share picture

void clSubGameOver::UpdateShareImage() {
    const clMainCamera* camera = clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript
                                     ? clGameRefs::pMainCamera->pScript.get()
                                     : nullptr;
    // Camera and grab may both still be missing; either case leaves canShareImage false, which
    // makes onFrame try again.
    engine::Texture* grab = camera && camera->mHasGrab() ? camera->mSharePictureGrab() : nullptr;
    if (!grab) {
        canShareImage = false;
        if (debugOutputEndGameAction) engine::log("Can't share");
        return;
    }
    // Set before the sprite is checked: without a photo sprite the grab can still be shared, and
    // the error is not repeated each frame.
    canShareImage = true;
    gameIconShare = grab;
    // The picture's side is twice the grab rect: 256 gives 512 pixels and the large
    // pixels-per-unit value, other rects the small one. Dividing by that value gives engine units,
    // which are then turned into menu units.
    const std::int32_t rect = camera->mTextureGrabRect();
    shareImageRect = 2 * rect;
    engine::SpriteRenderer* photo = sharePhoto.get();
    if (!photo) {
        if (debugOutputEndGameAction) engine::logError("Unable to apply texture to sprite");
        return;
    }
    const float pixelsPerUnit =
        rect == 256 ? cSHARE_PIXELS_PER_UNIT_LARGE : cSHARE_PIXELS_PER_UNIT_SMALL;
    const float side = static_cast<float>(shareImageRect) / pixelsPerUnit * cMENU_UNITS_PER_UNIT;
    clAuxFunctions::mSetTextureOnSpriteRenderer(grab, photo);
    photo->uvRect = engine::Vec4(0, 0, 1, 1);
    photo->size = engine::Vec2(side);
    photo->object().setActive(true);
    // Comes after the size is set, since the overhang is measured from the sprite's size.
    mKeepSnapshotOnScreen();
}

// Moves the snapshot left by just as much as it overhangs the right edge, and leaves it at its
// template place when it fits.
void clSubGameOver::mKeepSnapshotOnScreen() {
    engine::SpriteRenderer* photo = sharePhoto.get();
    const engine::Camera* camera = clMenuCamera::mRegistered();
    engine::Transform* snapshot = photo ? photo->transform().parent() : nullptr;
    if (!camera || !snapshot) return;
    // From where the template puts it, every time: the screen may have changed shape since.
    if (!pSnapshotX) pSnapshotX = snapshot->localPosition().x;
    engine::Vec3 at = snapshot->localPosition();
    at.x = *pSnapshotX;
    // Put back before measuring, so that shifts from earlier calls do not add up and a wider
    // screen brings the photo back to its place.
    snapshot->setLocalPosition(at);
    // The right-most corner of the photo, its border and its drop, as drawn.
    float right = -1e9f;
    // All four corners go through the transform, because on a tilted photo the right-most one
    // depends on the angle.
    auto reach = [&](const engine::SpriteRenderer& aSprite) {
        const engine::Transform& t = aSprite.transform();
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f})
                right = std::max(right,
                                 t.transformPoint({sx * aSprite.size.x, sy * aSprite.size.y, 0}).x);
    };
    reach(*photo);
    for (engine::Transform* child : photo->transform().children())
        if (const auto* sprite = child->object().getComponent<engine::SpriteRenderer>())
            reach(*sprite);
    const float margin = 6.0f;
    const float edge = camera->viewportToWorldPoint({1.0f, 0.5f, 0.0f}).x - margin;
    if (right <= edge) return;
    // In world units; the snapshot's parent may be scaled.
    const engine::Vec3 scale =
        snapshot->parent() ? snapshot->parent()->lossyScale() : engine::Vec3(1.0f);
    // The overhang is in world units but the position is local, so it is divided by the parent's
    // scale: 10 units too far under a scale of 2 moves it by 5. The lower bound prevents a
    // division by 0.
    at.x -= (right - edge) / std::max(std::abs(scale.x), 1e-6f);
    snapshot->setLocalPosition(at);
}

// [SECTION] State summary

void clSubGameOver::DescribeState(nlohmann::json& j) const {
    j["currentState"] = mStateName(currentState);
    // Offers are reported by whether their objects are active, the willActivate flags below by
    // what the code decided; the two can differ, as after the shop button hides the unlock offer.
    j["offers"] = {{"unlock", pUnlockRandomPivot && pUnlockRandomPivot->activeSelf()},
                   {"gift", pGiftPivot && pGiftPivot->activeSelf()},
                   {"video", pFreeCoinsPivot && pFreeCoinsPivot->activeSelf()}};
    j["willActivateUnlockRandomBall"] = willActivateUnlockRandomBall;
    j["willActivateFreeGift"] = willActivateFreeGift;
    j["willActivateVideoReward"] = willActivateVideoReward;
    j["hasEnabledButton"] = hasEnabledButton;
    j["pScore"] = {{"pPrevious", pScore.pPrevious},
                   {"pCurrent", pScore.pCurrent},
                   {"pBest", pScore.pBest},
                   {"pNewBest", pScore.pNewBest}};
    const engine::TextMesh* score = pDataValues[DV_LEVEL_SCORE].get();
    const engine::TextMesh* best = pDataValues[DV_BEST].get();
    const engine::TextMesh* gems = txtCurrency.get();
    j["txtScore"] = score ? score->text() : "";
    j["txtBest"] = best ? best->text() : "";
    j["txtCurrency"] = gems ? gems->text() : "";
    j["canShareImage"] = canShareImage;
    j["gift"] = {{"freeGiftOnFirstGameOverState", freeGiftOnFirstGameOverState},
                 {"nextGiftTime", nextGiftTime},
                 {"currentFreeGiftTurn", currentFreeGiftTurn},
                 {"now", mNow()}};
    if (const clKRVMission* widget = pivotMissions.get()) widget->Describe(j["mission"]);
    nlohmann::json buttons = nlohmann::json::object();
    // Keyed by object name, so of two areas with the same name the one added last is shown; empty
    // references are left out.
    auto add = [&](const engine::Ref<clMenuTouchComponent>& b) {
        if (const clMenuTouchComponent* area = b.get())
            buttons[area->object().name()] = area->isInputEnabled;
    };
    for (const auto& b : buttonsToActivateArray) add(b);
    add(pFreeGiftTouchComponent);
    add(pVideoRewardTouchComponent);
    j["buttonsEnabled"] = buttons;
}
