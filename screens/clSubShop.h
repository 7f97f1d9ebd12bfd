#pragma once
// The shop: the 56 balls on a swipe carousel, owned ones in their colours and locked ones grey.
// Swiping an owned ball into the centre makes it the player's; touching a locked ball's price
// buys it for 100 gems; the dice buys a random one; ball 1 is earned by visiting our page in the
// social app. Every unlock shows the unlock popup with the new ball, and an owned ball can be
// shared as a picture.
//
// [SECTION] Product blocks (clBlockItem, clKRVStoreProduct)
// [SECTION] The shop (clSubShop)
// [SECTION] The unlock popup (clPopupFunnyUnlock, clUnlockBallPivot)
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"
#include "menu/clPopup.h"
#include "menu/clSubMenu.h"
#include "menu/clSwipeControl.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class TextMesh;
class Transform;
} // namespace engine
class clMenuColorFader;
class clMenuPositionComponent;
class clMenuTouchComponent;
class clPlayerShop;
class clSubShop;

// [SECTION] Product blocks

// What one block shows and knows.
struct clBlockItem {
    std::int32_t swipeBlockIndex = -1;
    std::int32_t productID = -1;
    bool purchased = false;
    bool selected = false;
    engine::Ref<engine::TextMesh> txtCost; // the price text is the template's
    engine::Ref<engine::SpriteRenderer> cover;
    engine::Ref<engine::SpriteRenderer> ballTexture;
    engine::Ref<engine::SceneObject> playerPivot;
    engine::Ref<engine::SceneObject> theMesh;
    engine::Ref<engine::SceneObject> notPurchasedPivot; // the price tag
    engine::Ref<engine::SceneObject> purchasedPivot;    // the owned tag
    engine::Ref<clMenuTouchComponent> touchComponent;
    engine::Ref<engine::SpriteRenderer> facebookUnlock; // the social ball's badge
    engine::Ref<clPlayerShop> playerShopScript;
};

// One ball of the carousel.
class clKRVStoreProduct : public clSwipeControlBlock {
public:
    void SetParameters(std::int32_t aSwipeblockIndex, std::int32_t aProductID_0,
                       bool aIsLastProduct);
    void SetBlockParameters(std::int32_t aSwipeblockIndex, std::int32_t aProductID);
    // Owned: the owned tag and the ball's colours; locked: the price tag and grey.
    void SetPurchased(bool state, bool bypassLoadTexture, bool restoreOriginalTexture);
    void LoadBallTextureIntoProduct(bool disabled);
    // The cover in the shop's selected or plain colour.
    void SetSelected(bool state);
    void SimulateShareTouch();

    // Keys: txtCost, cover, ballTexture, playerPivot, theMesh, notPurchasedPivot, purchasedPivot,
    // touchComponent, facebookUnlock, playerShopScript, fbUnlockFader (and the block's own).
    void readTemplate(engine::TemplateReader& r) override;

    bool isSingle = false; // not used
    bool isLastProduct = false;
    clBlockItem blockItem;
    engine::Ref<clMenuColorFader> fbUnlockFader; // pulses by its template settings
    engine::Ref<clSwipeControl> parentSwipeControl;
    bool isInitialized = false;
    float poolAnimationElapsedTime = 0; // not used
};

// [SECTION] The shop

class clSubShop : public clSubMenu, public clNotifiable {
public:
    static inline const std::string cPREFAB_PLAYERS_PATH = "Game/Shop/";
    static constexpr std::int32_t cRANDOM_BALL_COST = 100;
    static constexpr const char* cSHARE_MESSAGE = "Check out what I've just unlocked in #Gyrolla";
    static constexpr const char* cNOT_ENOUGH_GEMS = "not enough gems!";
    // How long the please-wait notice stays after the social app was opened (s).
    static constexpr float cFACEBOOK_UNLOCK_WAIT = 1.0f;

    static clSubShop* GetInstance() { return instance.get(); }

    // The block that holds the ball, or -1 with an error line.
    std::int32_t GetSwipeBlockIndexForProductID(std::int32_t productID,
                                                std::int32_t productCategory) const;
    void SetSelectedProduct(std::int32_t theProductID, bool supressParticles);
    void DeselectProduct(std::int32_t theProductID);
    void UpdatePlayerCurrency();
    // The dice (forceSpecificBallID false) or the social ball (true, with its id).
    void UnlockRandomBall(bool forceSpecificBallID, std::int32_t forcedBallIndex);
    // Marks the ball owned and saves, nothing else.
    static void UnlockSpecificBallSilent(std::int32_t newBallIndex);
    void mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition);
    void SnapPivotsToHiddenPosition();

    clKRVStoreProduct* mProduct(std::int32_t aBlock) const;
    std::int32_t mOwnedCount() const;

    void SpringInComponents() override;
    void SpringOutComponents() override;
    void RegisterObservers() override;
    void UnRegisterObservers() override;

    // Notification handlers.
    void NTF_BACK_BTN_PRESSED(const clNotification& n);
    void NTF_BLOCK_ITEM_TOUCH(const clNotification& n);
    void NTF_UNLOCK_BTN(const clNotification& n);
    void NTF_BTN_NO_ADS(const clNotification& n);
    void NTF_REMOVE_ADS_BUTTON(const clNotification& n);
    void NTF_BTN_RESTORE_IAP(const clNotification& n);
    void NTF_RESTORE_SHOP_PIVOTS(const clNotification& n);
    void NTF_SUB_SHOP_SHARE(const clNotification& n);
    void NTF_SHOP_CHAR_SHARE_GRAB_DONE(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    std::string_view ClassName() const override { return "clSubShop"; }
    void DescribeState(nlohmann::json& j) const override;

    // Keys: pMainPivot, pPivotL, pPivotR, txtCurrency, swipeControl, productPrefab (template
    // path), colorDefaultCover, colorSelectedCover, topCover, bottomCover, colorUnlockDisabled,
    // txtUnlockCost (the dice's price), backdropFader (and clSubMenu's).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;
    // The gem counter is fitted again once the pivots have taken the new shape.
    void onScreenResize() override { pFitCurrencyDue = true; }

    engine::Ref<clMenuPositionComponent> pMainPivot, pPivotL, pPivotR;
    engine::Ref<engine::TextMesh> txtCurrency;
    engine::Ref<clSwipeControl> swipeControl;
    std::string productPrefab;
    engine::Color colorDefaultCover{1.0f};
    engine::Color colorSelectedCover{1.0f};
    engine::Ref<engine::SpriteRenderer> topCover, bottomCover; // not driven by code
    engine::Color colorUnlockDisabled{0.6f};                   // not driven by code
    engine::Ref<engine::TextMesh> txtUnlockCost;
    engine::Ref<clMenuColorFader> backdropFader; // the shop's own backdrop, faded out as it leaves

    static inline engine::Ref<clSubShop> instance;
    bool willExit = false;                   // the back button was pressed: nothing more is taken
    std::int32_t lastValidProductID = -1;    // the selected ball
    std::int32_t lastSwipeControlIndex = -1; // the centred block last seen
    std::int32_t soundSwipeIndex = -1;       // the block last ticked past the centre
    std::array<engine::Ref<clKRVStoreProduct>, 56> productsArray;
    // Step of the social-unlock sequence; -1 when idle. Survives the screen.
    static inline std::int32_t executeFacebookUnlockRequest = -1;
    float facebookUnlockElapsedTime = 0;
    // Set by the results screen: the shop glides to the first locked ball from block 2 on.
    static inline bool seekBallToUnlock = false;
    std::int32_t popupPleaseWaitID = -1;

private:
    // The gem count is set smaller when it would run past the screen's right edge (a big
    // balance on a narrow phone); its left end, beside the gem, stays.
    void FitCurrency();
    bool pFitCurrencyDue = false;

    void BuildProducts();
    void FacebookUnlockStep();
    // Owned, selected, centred, gems taken: the common end of every unlock.
    void ShowUnlocked(std::int32_t aBall);
    void OpenUnlockPopup();
    void RequestNotEnoughGems();
    // The OK popup with the error or oops caption.
    void RequestTryAgain(bool aOops);
    // The carousel jumps to the block and counts it as seen.
    void SnapTo(std::int32_t aBlock);
    void BlockTouch(std::int32_t aBlock, std::int32_t aBall);
    bool Owned(std::int32_t aBall) const;

    static constexpr tNotificationHandler<clSubShop> cHandlers[] = {
        {"NTF_BACK_BTN_PRESSED", &clSubShop::NTF_BACK_BTN_PRESSED},
        {"NTF_BLOCK_ITEM_TOUCH", &clSubShop::NTF_BLOCK_ITEM_TOUCH},
        {"NTF_UNLOCK_BTN", &clSubShop::NTF_UNLOCK_BTN},
        {"NTF_BTN_NO_ADS", &clSubShop::NTF_BTN_NO_ADS},
        {"NTF_REMOVE_ADS_BUTTON", &clSubShop::NTF_REMOVE_ADS_BUTTON},
        {"NTF_BTN_RESTORE_IAP", &clSubShop::NTF_BTN_RESTORE_IAP},
        {"NTF_RESTORE_SHOP_PIVOTS", &clSubShop::NTF_RESTORE_SHOP_PIVOTS},
        {"NTF_SUB_SHOP_SHARE", &clSubShop::NTF_SUB_SHOP_SHARE},
        {"NTF_SHOP_CHAR_SHARE_GRAB_DONE", &clSubShop::NTF_SHOP_CHAR_SHARE_GRAB_DONE},
    };
};

// [SECTION] The unlock popup

class clPopupFunnyUnlock : public clPopup, public clNotifiable {
public:
    static constexpr float cBUTTONS_DELAY = 1.0f; // the buttons are there by then at the latest
    // The ball to show; set by the shop before it opens the popup.
    static inline std::int32_t BallToBeUnlockedIndex = -1;

    // The template holds the texts: these do nothing.
    void SetCaption(const std::string& captionString) override { (void)captionString; }
    void SetMessage(const std::string& textString) override { (void)textString; }
    void SetButtonAText(const std::string& textString) override { (void)textString; }
    void SetButtonANotification(const std::string& notificationName) override;
    void WillCleanup() override;
    // Shows the buttons held back (once).
    void ShowDelayedButtons();
    // Not called by the game: loads the ball's own model under the ball's pivot.
    void mCreateBallShowcase();
    bool mButtonsShown() const { return elapsedTime < 0; }
    std::string_view ClassName() const override { return "clPopupFunnyUnlock"; }

    void NTF_UNLOCK_CHAR_SHARE(const clNotification& n);
    void NTF_UNLOCK_POPUP_SHARE_GRAB_DONE(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    // Keys: pivot, caption, message, buttonA, buttonAText, buttonSprite, buttonsToActivate
    // (["@Path", ...]), playerPivot, ball ("@Path#clPlayerShop").
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    engine::Ref<engine::SceneObject> caption, message, buttonA, buttonAText, buttonSprite;
    std::vector<engine::Ref<engine::SceneObject>> buttonsToActivate;
    engine::Ref<engine::SceneObject> playerPivot;
    engine::Ref<clPlayerShop> ball;
    float elapsedTime = 0; // -1 once the buttons are shown

protected:
    bool FieldsPresent() const override;

private:
    static constexpr tNotificationHandler<clPopupFunnyUnlock> cHandlers[] = {
        {"NTF_UNLOCK_CHAR_SHARE", &clPopupFunnyUnlock::NTF_UNLOCK_CHAR_SHARE},
        {"NTF_UNLOCK_POPUP_SHARE_GRAB_DONE", &clPopupFunnyUnlock::NTF_UNLOCK_POPUP_SHARE_GRAB_DONE},
    };
};

// On the popup's animated ball: the animation's events arrive here.
class clUnlockBallPivot : public engine::Component {
public:
    static constexpr const char* ANIM_EVENT_IMPACT = "ANIM_EVENT_IMPACT";
    static constexpr const char* ANIM_EVENT_ACTIVATE_OK_BTN = "ANIM_EVENT_ACTIVATE_OK_BTN";

    // Keys: popupScript ("@Path#clPopupFunnyUnlock"), impactParticles ("@Path").
    void readTemplate(engine::TemplateReader& r) override;
    void onMessage(std::string_view message, std::string_view argument) override;

    engine::Ref<clPopupFunnyUnlock> popupScript;
    engine::Ref<engine::SceneObject> impactParticles;
    bool hasSetOkBtnActive = false;
};

// Shared by the shop and the unlock popup: the picture, or the oops popup when there is none.
void mShareGrabbedBall();
