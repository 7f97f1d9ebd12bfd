/*
 * Runs the ball shop: it fills a carousel with blocks for the balls, lets the player choose and
 * buy them, and shows the popup that presents a newly unlocked one. A touch on a block arrives as
 * a notification with two numbers in text form and ends in BlockTouch, which buys the ball, starts
 * the social unlock or asks for a share. The frame step polls the carousel, so a ball is chosen by
 * letting it come to rest in the centre. The current ball is kept in the profile, in
 * clGameData::pPlayer.pID and in lastValidProductID, and the block's cover colour shows it. The
 * popup learns its ball from the static BallToBeUnlockedIndex, so that must be set before the
 * popup starts.
 */
#include "screens/clSubShop.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "conductor/clGameManager.h"
#include "core/clAuxFunctions.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuColorFader.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clPopupManager.h"
#include "playfield/clPlayerShop.h"
#include "playfield/clPlayfield.h"
#include "presentation/clEffectPool.h"
#include "presentation/clMenuCamera.h"
#include "presentation/clShareBuffer.h"
#include "presentation/clThemeManager.h"
#include "profile/clLocStrings.h"
#include "profile/clProfileManager.h"
#include "services/clAndroidTools.h"
#include "sound/clSoundManager.h"

namespace {

constexpr std::int32_t cPRODUCTS = clGameDefs::cNUMBER_PRODUCTS;
constexpr std::int32_t cSOCIAL_BALL = clProfileManagerDefs::cFACEBOOK_UNLOCKABLE_PRODUCT_ID;
// The category ends up in an error message and nowhere else: blocks are looked up by product ID
// alone.
constexpr std::int32_t cCATEGORY_BALLS = 0;
// The results screen's offer skips the first two blocks (the starter ball and the social ball).
constexpr std::int32_t cSEEK_FROM_BLOCK = 2;
constexpr const char* cNTF_RESTORE_SHOP_PIVOTS = "NTF_RESTORE_SHOP_PIVOTS";
// The shop and the unlock popup lying over it can both be waiting for a picture, so each has a
// name of its own. With a common name one finished grab would be answered twice.
constexpr const char* cNTF_SHOP_GRAB_DONE = "NTF_SHOP_CHAR_SHARE_GRAB_DONE";
constexpr const char* cNTF_UNLOCK_GRAB_DONE = "NTF_UNLOCK_POPUP_SHARE_GRAB_DONE";
constexpr const char* cUNLOCK_SUMMARY = "clPopupFunnyUnlock";
// The tick of a ball passing the centre, under the buttons' click.
constexpr float cSWIPE_TICK_VOLUME = 0.35f;

// Spring delays (s).
constexpr float cMAIN_IN = 0.0f, cSIDE_IN = 0.2f, cMAIN_OUT = 0.1f, cSIDE_OUT = 0.0f;

clProfileManager* profile() {
    return clGameRefs::pProfileManager.get();
}

clPopupManager* popups() {
    clMenuManager* menu = clMenuManager::GetInstance();
    return menu ? menu->pPopupManager.get() : nullptr;
}

void playSound(std::int32_t aIdx) {
    if (clSoundManager* s = clGameRefs::pSoundManager.get()) s->mPlaySound(aIdx);
}

// A decimal string of a touch area; false for anything else.
bool parseInt(const std::string& aText, std::int32_t& aOut) {
    // from_chars stops at the first character that doesn't fit, so reaching the end is part of the
    // test: "12" gives 12, while "12a" stops at the letter and is refused. aOut may have been
    // written even when the result is false, so callers must look at the result first.
    const char* end = aText.data() + aText.size();
    auto [at, ec] = std::from_chars(aText.data(), end, aOut);
    return ec == std::errc() && at == end && !aText.empty();
}

void show(const engine::Ref<engine::SceneObject>& aObject, bool aShown) {
    if (engine::SceneObject* o = aObject.get()) o->setActive(aShown);
}

} // namespace

// [SECTION] Product blocks

void clKRVStoreProduct::readTemplate(engine::TemplateReader& r) {
    // keys: listed above the declaration in the header
    clSwipeControlBlock::readTemplate(r);
    blockItem.txtCost = r.component<engine::TextMesh>("txtCost");
    blockItem.cover = r.component<engine::SpriteRenderer>("cover");
    blockItem.ballTexture = r.component<engine::SpriteRenderer>("ballTexture");
    blockItem.playerPivot = r.object("playerPivot");
    blockItem.theMesh = r.object("theMesh");
    blockItem.notPurchasedPivot = r.object("notPurchasedPivot");
    blockItem.purchasedPivot = r.object("purchasedPivot");
    blockItem.touchComponent = r.component<clMenuTouchComponent>("touchComponent");
    blockItem.facebookUnlock = r.component<engine::SpriteRenderer>("facebookUnlock");
    blockItem.playerShopScript = r.component<clPlayerShop>("playerShopScript");
    fbUnlockFader = r.component<clMenuColorFader>("fbUnlockFader");
}

// aSwipeblockIndex is the place in the carousel and aProductID_0 the ball. The two are the same
// number only while no product has been left out during building.
void clKRVStoreProduct::SetParameters(std::int32_t aSwipeblockIndex, std::int32_t aProductID_0,
                                      bool aIsLastProduct) {
    SetBlockParameters(aSwipeblockIndex, aProductID_0);
    isLastProduct = aIsLastProduct;
}

void clKRVStoreProduct::SetBlockParameters(std::int32_t aSwipeblockIndex, std::int32_t aProductID) {
    blockItem.swipeBlockIndex = aSwipeblockIndex;
    blockItem.productID = aProductID;
    const clProfileManager* p = profile();
    // Without a profile the ball counts as not owned, so the block is shown locked rather than
    // given away.
    blockItem.purchased = p && p->mGetShopPurchaseState(aProductID);
    blockItem.selected = false;
    clMenuTouchComponent* touch = blockItem.touchComponent.get();
    if (touch) {
        // The ball travels in the first string and the block in the second, and
        // NTF_BLOCK_ITEM_TOUCH parses them in that order. Since the two numbers are usually equal,
        // swapping them would go unnoticed until a block's place and its ball differ.
        touch->touchNotificationHash = std::to_string(aProductID);
        touch->touchNotificationHash2 = std::to_string(aSwipeblockIndex);
    }
    if (engine::SpriteRenderer* badge = blockItem.facebookUnlock.get())
        badge->object().setActive(aProductID == cSOCIAL_BALL);
    // This has to run before the social ball's exception below. For a ball not yet owned it shows
    // notPurchasedPivot, which the exception then hides again, leaving the badge in its place.
    SetPurchased(blockItem.purchased, false, false);
    if (!blockItem.purchased && aProductID == cSOCIAL_BALL) {
        if (engine::SpriteRenderer* badge = blockItem.facebookUnlock.get())
            badge->object().setActive(true);
        show(blockItem.notPurchasedPivot, false);
    }
    if (touch) touch->SetInputEnabled(true);
}

// Of the three arguments only state has an effect. It decides the two pivots, takes the social
// badge away once the ball is owned, and passes its opposite on as the locked look. It never
// brings the badge back; SetBlockParameters does that.
void clKRVStoreProduct::SetPurchased(bool state, bool bypassLoadTexture,
                                     bool restoreOriginalTexture) {
    (void)bypassLoadTexture;
    (void)restoreOriginalTexture;
    blockItem.purchased = state;
    // The starter ball has nothing to share, so it shows no owned tag.
    show(blockItem.purchasedPivot, state && blockItem.productID != 0);
    show(blockItem.notPurchasedPivot, !state);
    if (state)
        if (engine::SpriteRenderer* badge = blockItem.facebookUnlock.get())
            badge->object().setActive(false);
    LoadBallTextureIntoProduct(!state);
}

void clKRVStoreProduct::LoadBallTextureIntoProduct(bool disabled) {
    clPlayerShop* ball = blockItem.playerShopScript.get();
    if (!ball) {
        engine::logError("No clPlayerShop script attached to player with index: " +
                         std::to_string(blockItem.productID));
    } else {
        // The ball number is handed over before the lock state, the same order the unlock popup
        // keeps.
        ball->ballID = blockItem.productID;
        if (disabled)
            ball->mSetLocked();
        else
            ball->mSetUnlocked();
    }
    // Set on both paths, so it tells that this step has run, not that the block has a ball script.
    isInitialized = true;
}

// The cover colours belong to the shop, so they are fetched through its static instance. Without a
// shop the selected flag still changes but the cover keeps its colour.
void clKRVStoreProduct::SetSelected(bool state) {
    blockItem.selected = state;
    const clSubShop* shop = clSubShop::GetInstance();
    if (engine::SpriteRenderer* c = blockItem.cover.get())
        if (shop) c->color = state ? shop->colorSelectedCover : shop->colorDefaultCover;
}

// Gives the touch its click and nothing more; the share itself begins with the notification
// BlockTouch posts afterwards.
void clKRVStoreProduct::SimulateShareTouch() {
    playSound(clGameDefs::cSOUND_CLICK_TAP);
}

// [SECTION] The shop: building and selecting

void clSubShop::readTemplate(engine::TemplateReader& r) {
    // keys: listed above the declaration in the header
    clSubMenu::readTemplate(r);
    pMainPivot = r.component<clMenuPositionComponent>("pMainPivot");
    pPivotL = r.component<clMenuPositionComponent>("pPivotL");
    pPivotR = r.component<clMenuPositionComponent>("pPivotR");
    txtCurrency = r.component<engine::TextMesh>("txtCurrency");
    swipeControl = r.component<clSwipeControl>("swipeControl");
    productPrefab = r.text("productPrefab", "");
    // Both cover colours have the same default, so a template that leaves out the two keys gets a
    // shop in which the selected ball looks like the others.
    colorDefaultCover = r.color("colorDefaultCover", engine::Color(1.0f));
    colorSelectedCover = r.color("colorSelectedCover", engine::Color(1.0f));
    topCover = r.component<engine::SpriteRenderer>("topCover");
    bottomCover = r.component<engine::SpriteRenderer>("bottomCover");
    colorUnlockDisabled = r.color("colorUnlockDisabled", engine::Color(0.6f));
    txtUnlockCost = r.component<engine::TextMesh>("txtUnlockCost");
    backdropFader = r.component<clMenuColorFader>("backdropFader");
}

void clSubShop::onCreate() {
    instance = engine::Ref<clSubShop>(this);
    if (engine::TextMesh* t = txtUnlockCost.get()) t->setText(std::to_string(cRANDOM_BALL_COST));
}

void clSubShop::onDestroy() {
    // Clears the static reference only if it still points here. Should another shop have been
    // created before this one is destroyed, its registration must survive.
    if (instance.get() == this) instance = {};
}

void clSubShop::onStart() {
    BuildProducts();
    UpdatePlayerCurrency();
    willExit = false;
}

// Runs once from onStart. It first appends and fills the blocks, then links them to the carousel,
// and last selects and centres the player's ball. The selection looks balls up among the finished
// blocks, so it can't move ahead of the loop.
void clSubShop::BuildProducts() {
    clSwipeControl* carousel = swipeControl.get();
    if (!carousel) {
        engine::logError("clSubShop: no swipe control on the shop");
        return;
    }
    for (std::int32_t id = 0; id < cPRODUCTS; ++id) {
        engine::Ref<engine::SceneObject> o;
        if (!productPrefab.empty() && scene().templates().exists(productPrefab))
            o = scene().templates().instantiate(scene(), productPrefab);
        if (!o) {
            engine::logError("product model prefab is null! maybe its not assigned.");
            continue;
        }
        o->setName("Product_" + clAuxFunctions::mFormatValue(id, 2));
        clSwipeControlBlock* block = carousel->AppendCustomBlock(o.get());
        if (!block) {
            engine::logError(
                "Unable to get swipe control block script from provided product prefab");
            // The carousel returned no block for this object, so it is removed instead of being
            // left in the scene.
            scene().destroy(*o);
            continue;
        }
        auto* product = dynamic_cast<clKRVStoreProduct*>(block);
        if (!product) {
            engine::logError("unable to typecast swipe control block to store product block");
            continue;
        }
        // The place comes from the block itself, not from id: if ball 3 could not be built, ball 4
        // moves up to place 3 and still has to be found there.
        product->SetParameters(block->index, id, id == cPRODUCTS - 1);
        productsArray[static_cast<std::size_t>(id)] = engine::Ref<clKRVStoreProduct>(product);
    }
    for (const engine::Ref<clKRVStoreProduct>& p : productsArray)
        if (clKRVStoreProduct* product = p.get())
            product->parentSwipeControl = engine::Ref<clSwipeControl>(carousel);

    const clProfileManager* p = profile();
    // Without a profile the shop opens on the starter ball, 0.
    const std::int32_t s = p ? p->mGetShopIndex() : 0;
    SetSelectedProduct(s, false);
    const std::int32_t block = GetSwipeBlockIndexForProductID(s, cCATEGORY_BALLS);
    SnapTo(block);
    lastValidProductID = s;
    // The tick in onFrame compares against this value, so starting it at the centred block keeps
    // the shop from ticking for the ball it opens on.
    soundSwipeIndex = block;

    // A one-time request, cleared as it is read. The carousel travels from the player's ball to
    // the first block from 2 on that isn't owned: with 0, 1, 2 and 4 owned it goes to 3. Arriving
    // there doesn't change the selection, since onFrame selects owned balls only. With nothing
    // left to buy the carousel stays where it is.
    if (seekBallToUnlock) {
        seekBallToUnlock = false;
        for (std::int32_t k = cSEEK_FROM_BLOCK; k < cPRODUCTS; ++k) {
            const clKRVStoreProduct* product = mProduct(k);
            if (product && !product->blockItem.purchased) {
                carousel->TravelToBlockIndex(k);
                break;
            }
        }
    }
}

// Takes a place in the carousel, not a ball number. A place out of range, including the -1 of a
// failed search, gives null, and so does a block of another type. Callers can therefore pass a
// search result straight in and test just the pointer.
clKRVStoreProduct* clSubShop::mProduct(std::int32_t aBlock) const {
    const clSwipeControl* carousel = swipeControl.get();
    if (!carousel || aBlock < 0 || aBlock >= static_cast<std::int32_t>(carousel->blocks.size()))
        return nullptr;
    return dynamic_cast<clKRVStoreProduct*>(
        carousel->blocks[static_cast<std::size_t>(aBlock)].get());
}

std::int32_t clSubShop::GetSwipeBlockIndexForProductID(std::int32_t productID,
                                                       std::int32_t productCategory) const {
    if (const clSwipeControl* carousel = swipeControl.get())
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(carousel->blocks.size()); ++k) {
            const clKRVStoreProduct* product = mProduct(k);
            if (product && product->blockItem.productID == productID) return k;
        }
    engine::logError("Requested product with ID:" + std::to_string(productID) + " and Category: " +
                     std::to_string(productCategory) + " was not found in the swipe control!");
    // A missing ball is logged here and reported as -1, which mProduct and SnapTo both accept and
    // ignore.
    return -1;
}

void clSubShop::SnapTo(std::int32_t aBlock) {
    clSwipeControl* carousel = swipeControl.get();
    if (!carousel || aBlock < 0) return;
    carousel->SnapToBlockIndex(aBlock);
    // The carousel names its centred block only once it has come to rest there; until then the
    // frame step must not take the block it rested on before for a new choice.
    carousel->activeIndex = aBlock;
    // With both indices equal, the next frame sees no change, so a snap doesn't set off another
    // selection and save.
    lastSwipeControlIndex = aBlock;
}

void clSubShop::SetSelectedProduct(std::int32_t theProductID, bool supressParticles) {
    (void)supressParticles;
    clProfileManager* p = profile();
    // The profile still names the former ball at this point, which is why the deselecting comes
    // before mSetShopIndex below. Going from ball 2 to ball 5, block 2 loses its cover colour,
    // block 5 gets it, and then 5 is stored and saved. When the shop opens, the ball is already
    // the stored one and nothing is deselected.
    if (p && theProductID != p->mGetShopIndex()) DeselectProduct(p->mGetShopIndex());
    const std::int32_t block = GetSwipeBlockIndexForProductID(theProductID, cCATEGORY_BALLS);
    if (clKRVStoreProduct* product = mProduct(block)) product->SetSelected(true);
    clGameData::pPlayer.pID = theProductID;
    lastValidProductID = theProductID;
    if (p) {
        p->mSetShopIndex(theProductID);
        p->mSaveData();
    }
}

void clSubShop::DeselectProduct(std::int32_t theProductID) {
    const std::int32_t block = GetSwipeBlockIndexForProductID(theProductID, cCATEGORY_BALLS);
    if (clKRVStoreProduct* product = mProduct(block)) product->SetSelected(false);
}

void clSubShop::UpdatePlayerCurrency() {
    const clProfileManager* p = profile();
    if (engine::TextMesh* t = txtCurrency.get())
        t->setText(clAuxFunctions::mFormatValue(p ? p->mGetShopTokens() : 0));
    // A new amount can have more digits and so another width, so the fit is worked out again after
    // each change of text.
    FitCurrency();
}

void clSubShop::FitCurrency() {
    static constexpr float cEDGE_MARGIN = 12; // menu units left clear at the screen's edge
    engine::TextMesh* text = txtCurrency.get();
    const engine::Camera* camera = clMenuCamera::mRegistered();
    if (!text || !camera) return;
    engine::Transform& t = text->transform();
    // The parent's scale turns the text's own width into world units, so that it can be compared
    // with the distance to the screen's edge.
    const float parentScale = t.parent() ? t.parent()->lossyScale().x : 1.0f;
    const float width = text->bounds().x * parentScale; // at the text's own scale of 1
    const float right = camera->viewportToWorldPoint({1.0f, 0.5f, 0.0f}).x - cEDGE_MARGIN;
    // The room is measured from the text's position to the right edge less the margin, so the text
    // is expected to grow to the right. It never drops below 0, even if the text starts beyond the
    // edge.
    const float room = std::max(0.0f, right - t.position().x);
    // A width of 125 in a room of 100 gives a scale of 0.8, and a width of 80 keeps 1. The
    // division is reached only when width is larger than a room of at least 0, so width can't be
    // zero there. The scale is set, not multiplied, so repeated calls don't shrink the text
    // further.
    const float fit = width > room ? room / width : 1.0f;
    t.setLocalScale(engine::Vec3(fit, fit, 1.0f));
}

bool clSubShop::Owned(std::int32_t aBall) const {
    const clProfileManager* p = profile();
    return p && p->mGetShopPurchaseState(aBall);
}

std::int32_t clSubShop::mOwnedCount() const {
    std::int32_t n = 0;
    for (std::int32_t id = 0; id < cPRODUCTS; ++id) n += Owned(id) ? 1 : 0;
    return n;
}

// [SECTION] The frame step

void clSubShop::onFrame() {
    // A single refit on request. It stands before the exit test, so it is still carried out while
    // the shop is leaving.
    if (pFitCurrencyDue) {
        pFitCurrencyDue = false;
        FitCurrency();
    }
    // Once the player has pressed back, no ball is selected any more, the social unlock stops
    // advancing and the tick is silent while the shop moves out.
    if (willExit) return;

    // While a popup is open its buttons take the touches, not the shop's under it.
    const clPopupManager* pm = popups();
    const bool covered = pm && pm->OpenPopupCount() > 0;
    if (clSwipeControl* carousel = swipeControl.get()) {
        // The carousel's own flag serves as the memory of the last state, so the touch areas are
        // switched once per change and not on each frame. When a popup opens, the flag is true and
        // covered is true: they match, input goes off and the flag turns false. On later frames
        // the two differ and nothing happens until the last popup closes.
        if (carousel->isInputEnabled == covered) {
            carousel->isInputEnabled = !covered;
            std::vector<clMenuTouchComponent*> areas;
            object().getComponentsInChildren(areas, true);
            for (clMenuTouchComponent* a : areas) {
                if (covered)
                    a->SetInputEnabled(false);
                else
                    a->RestorePreviousInputState();
            }
        }
    }

    // Called whether or not the shop is covered, because the unlock's own please-wait popup covers
    // it and the steps have to go on underneath.
    FacebookUnlockStep();

    clSwipeControl* carousel = swipeControl.get();
    if (!carousel) return;
    const std::int32_t active = carousel->GetActiveIndex();
    // Acts when the carousel names a new centred block. Coming to rest on a ball that isn't owned
    // keeps the former choice, but the index is remembered all the same: after going from owned
    // ball 2 to locked ball 5, swiping back to 2 counts as a change again.
    if (active != lastSwipeControlIndex) {
        const clKRVStoreProduct* product = mProduct(active);
        if (product && Owned(product->blockItem.productID))
            SetSelectedProduct(product->blockItem.productID, false);
        lastSwipeControlIndex = active;
    }
    // A soft tick for every ball that passes the centre.
    if (!carousel->isIdle) {
        const std::int32_t nearest = carousel->GetNearestIndex();
        // Each ball ticks once as it becomes the nearest: a swipe from 2 to 4 that passes 3 ticks
        // for 3 and for 4. A negative index means there is no block to tick for.
        if (nearest >= 0 && nearest != soundSwipeIndex) {
            soundSwipeIndex = nearest;
            if (clSoundManager* s = clGameRefs::pSoundManager.get())
                s->mPlaySound(clGameDefs::cSOUND_CLICK_TAP, false, 0.0f, cSWIPE_TICK_VOLUME, 1.0f,
                              clSoundManager::stSpatial{}, clSoundManager::enFade::Null, 0, 0);
        }
    }
}

// The social unlock: a please-wait notice, our page opened in the social app two steps later, and
// a second after that the notice closes and ball 1 is the player's.
void clSubShop::FacebookUnlockStep() {
    // One step is taken per frame, and -1 means that no unlock is running. A touch on the social
    // block sets 0, and BlockTouch refuses another one until the value is back at -1.
    switch (executeFacebookUnlockRequest) {
    case 0:
        if (clPopupManager* pm = popups())
            popupPleaseWaitID = pm->RequestPopupNoButtons(
                clPopupManager::POPUP_ID_NO_BUTTONS, "",
                clLocStrings::mText(clLocStrings::cLST_POPUP_MSG_PLEASE_WAIT), "", false, 0);
        facebookUnlockElapsedTime = 0;
        executeFacebookUnlockRequest = 1;
        break;
    case 1:
        // This step only lets a frame go by, so that the notice can appear before the other app is
        // opened.
        executeFacebookUnlockRequest = 2;
        break;
    case 2:
        executeFacebookUnlockRequest = 3;
        clAndroidTools::mCallFacebook();
        break;
    case 3:
        // The wait is added up from the scene's frame times, starting on the frame after the app
        // was called.
        facebookUnlockElapsedTime += scene().time().deltaTime();
        if (facebookUnlockElapsedTime >= cFACEBOOK_UNLOCK_WAIT) {
            if (clPopupManager* pm = popups()) pm->RequestDismissPopUp(popupPleaseWaitID);
            popupPleaseWaitID = -1;
            executeFacebookUnlockRequest = 4;
        }
        break;
    case 4:
        // The forced path costs no gems and opens no unlock popup; the carousel just moves to the
        // ball and shows it as owned.
        UnlockRandomBall(true, cSOCIAL_BALL);
        executeFacebookUnlockRequest = -1;
        break;
    default:
        break;
    }
}

// [SECTION] Buying

void clSubShop::BlockTouch(std::int32_t aBlock, std::int32_t aBall) {
    // The number was parsed from a text, so it is checked here before it is used as a ball.
    if (aBall < 0 || aBall >= cPRODUCTS) {
        engine::logError("clSubShop: a block touch for ball " + std::to_string(aBall));
        return;
    }
    if (!Owned(aBall)) {
        if (aBall == cSOCIAL_BALL) {
            const clSwipeControl* carousel = swipeControl.get();
            // The social ball answers only while it is the centred block and no earlier unlock is
            // still under way. Otherwise a second touch would start the steps over from 0 and ask
            // for another notice.
            if (!carousel || aBlock != carousel->GetActiveIndex() ||
                executeFacebookUnlockRequest >= 0)
                return;
            if (!clAndroidTools::mIsConnected())
                RequestTryAgain(false);
            else
                executeFacebookUnlockRequest = 0;
            return;
        }
        clProfileManager* p = profile();
        // The balance is tested before the purchase so that the player is told why nothing was
        // bought. A balance of exactly the price is enough.
        if (!p || p->mGetShopTokens() < cRANDOM_BALL_COST) {
            RequestNotEnoughGems();
            return;
        }
        if (!p->mPurchaseProduct(aBall, cRANDOM_BALL_COST, true)) return;
        // ShowUnlocked comes first because it sets the ball that the popup reads when it starts;
        // the other way round the popup could present the previous one.
        ShowUnlocked(aBall);
        OpenUnlockPopup();
        playSound(clGameDefs::cSOUND_CLICK_TAP);
        return;
    }
    // The starter ball has nothing to share, so a touch on it ends here without a sound.
    if (aBall == 0) return;
    if (clKRVStoreProduct* product = mProduct(aBlock)) product->SimulateShareTouch();
    clNotificationCenter::PostNotification(this, "NTF_SUB_SHOP_SHARE");
}

void clSubShop::UnlockRandomBall(bool forceSpecificBallID, std::int32_t forcedBallIndex) {
    clProfileManager* p = profile();
    if (!p) return;
    if (forceSpecificBallID) {
        // The forced ball is bought at a price of 0, so no balance is checked. If the profile
        // refuses the purchase, the shop's display stays as it was.
        if (!p->mPurchaseProduct(forcedBallIndex, 0, true)) return;
        ShowUnlocked(forcedBallIndex);
        return;
    }
    if (p->mGetShopTokens() < cRANDOM_BALL_COST) {
        RequestNotEnoughGems();
        return;
    }
    // Tested before the draw, so that with no ball available nothing is picked and no gems are
    // spent.
    if (!p->mGetProductsAvailableForPurchase()) return;
    const std::int32_t ball = p->mGetRandomProductForPurchase();
    if (!p->mPurchaseProduct(ball, cRANDOM_BALL_COST, true)) return;
    ShowUnlocked(ball);
    OpenUnlockPopup();
}

// Changes the profile and nothing on screen. Blocks that are already built keep their locked look,
// because ownership is read when they are filled in.
void clSubShop::UnlockSpecificBallSilent(std::int32_t newBallIndex) {
    if (clProfileManager* p = profile()) p->mPurchaseProduct(newBallIndex, 0, false);
}

void clSubShop::ShowUnlocked(std::int32_t aBall) {
    clPopupFunnyUnlock::BallToBeUnlockedIndex = aBall;
    UpdatePlayerCurrency();
    const std::int32_t block = GetSwipeBlockIndexForProductID(aBall, cCATEGORY_BALLS);
    if (clKRVStoreProduct* product = mProduct(block)) product->SetPurchased(true, false, false);
    // lastValidProductID still names the ball chosen before, so it has to be used before it is
    // overwritten below. Unlocking ball 7 with ball 3 selected takes the cover colour from 3 and
    // gives it to 7. If both are the same ball there is nothing to take back.
    if (lastValidProductID != aBall) DeselectProduct(lastValidProductID);
    if (clKRVStoreProduct* product = mProduct(block)) product->SetSelected(true);
    clGameData::pPlayer.pID = aBall;
    lastValidProductID = aBall;
    SnapTo(block);
}

void clSubShop::OpenUnlockPopup() {
    if (clPopupManager* pm = popups())
        pm->RequestPopupOK(clPopupManager::POPUP_ID_UNLOCK_CHAR,
                           clLocStrings::mText(clLocStrings::cLST_POPUP_TITLE_CONGRATULATIONS), "",
                           clLocStrings::mText(clLocStrings::cLST_POPUP_BTN_OK),
                           cNTF_RESTORE_SHOP_PIVOTS, false);
    // The three pivots leave at once, without a spring, to make room for the popup. Its OK button
    // carries cNTF_RESTORE_SHOP_PIVOTS, and that handler snaps them back.
    SnapPivotsToHiddenPosition();
}

void clSubShop::RequestNotEnoughGems() {
    if (clPopupManager* pm = popups())
        pm->RequestPopupOK(clPopupManager::POPUP_ID_OK_A, "", cNOT_ENOUGH_GEMS, "ok", "", true);
}

void clSubShop::RequestTryAgain(bool aOops) {
    if (clPopupManager* pm = popups())
        pm->RequestPopupOK(clPopupManager::POPUP_ID_OK_A,
                           clLocStrings::mText(aOops ? clLocStrings::cLST_POPUP_TITLE_OOPS
                                                     : clLocStrings::cLST_POPUP_TITLE_ERROR),
                           clLocStrings::mText(clLocStrings::cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER),
                           clLocStrings::mText(clLocStrings::cLST_POPUP_BTN_OK), "", true);
}

void clSubShop::mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition) {
    if (aParticle.empty() || !scene().templates().exists(clEffectPool::Path(aParticle))) return;
    engine::Ref<engine::SceneObject> effect = clEffectPool::Fire(scene(), aParticle);
    if (!effect) return;
    engine::Transform* folder =
        clGameRefs::pPlayfield
            ? clGameRefs::pPlayfield->mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE)
            : nullptr;
    effect->transform().setParent(folder, false);
    // The position is set after the parent, so the folder's own place can't shift the effect away
    // from aPosition.
    effect->transform().setPosition(aPosition);
}

// [SECTION] Springs and observers

void clSubShop::SpringInComponents() {
    // The middle part comes in first and the two sides follow 0.2 s later. On the way out the
    // order is reversed: the sides go at once and the middle 0.1 s after them.
    if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToShowingPosition(cMAIN_IN);
    if (clMenuPositionComponent* p = pPivotL.get()) p->SpringToShowingPosition(cSIDE_IN);
    if (clMenuPositionComponent* p = pPivotR.get()) p->SpringToShowingPosition(cSIDE_IN);
}

void clSubShop::SpringOutComponents() {
    if (clMenuColorFader* f = backdropFader.get()) f->FadeOut(false);
    if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(cMAIN_OUT);
    if (clMenuPositionComponent* p = pPivotL.get()) p->SpringToHiddenPosition(cSIDE_OUT);
    if (clMenuPositionComponent* p = pPivotR.get()) p->SpringToHiddenPosition(cSIDE_OUT);
}

void clSubShop::SnapPivotsToHiddenPosition() {
    for (const auto* pivot : {&pMainPivot, &pPivotL, &pPivotR})
        if (clMenuPositionComponent* p = pivot->get()) p->SnapToHiddenPosition();
}

void clSubShop::RegisterObservers() {
    // The handler table is also the list of observed names, so a handler added there is registered
    // and removed without a change here.
    for (const auto& h : cHandlers) clNotificationCenter::AddObserver(*this, h.pName);
}

void clSubShop::UnRegisterObservers() {
    for (const auto& h : cHandlers) clNotificationCenter::RemoveObserver(*this, h.pName);
}

// [SECTION] Handlers

void clSubShop::NTF_BACK_BTN_PRESSED(const clNotification& n) {
    (void)n;
    if (willExit) return;
    // Set before anything else is asked for: a second press, a block touch or the unlock button
    // arriving during the exit is turned away by this flag.
    willExit = true;
    if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mChangePlayer();
    if (clMenuManager* menu = clMenuManager::GetInstance())
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
}

void clSubShop::NTF_BLOCK_ITEM_TOUCH(const clNotification& n) {
    if (willExit) return;
    std::int32_t ball = -1, block = -1;
    // Both texts must be whole decimal numbers. A touch area that wasn't filled in by
    // SetBlockParameters fails here and is logged rather than taken as ball 0.
    if (!parseInt(n.mGet<std::string>(clMenuTouchComponent::HASHTABLE_STR), ball) ||
        !parseInt(n.mGet<std::string>(clMenuTouchComponent::HASHTABLE_STR2), block)) {
        engine::logError("clSubShop: a block touch without its ball and block numbers");
        return;
    }
    BlockTouch(block, ball);
}

void clSubShop::NTF_UNLOCK_BTN(const clNotification& n) {
    (void)n;
    if (!willExit) UnlockRandomBall(false, 0);
}

void clSubShop::NTF_BTN_NO_ADS(const clNotification& n) {
    (void)n;
    // No purchase service stands behind the button; it only tells the player when offline.
    if (!clAndroidTools::mIsConnected()) RequestTryAgain(false);
}

void clSubShop::NTF_REMOVE_ADS_BUTTON(const clNotification& n) {
    (void)n;
}

void clSubShop::NTF_BTN_RESTORE_IAP(const clNotification& n) {
    (void)n;
}

void clSubShop::NTF_RESTORE_SHOP_PIVOTS(const clNotification& n) {
    (void)n;
    for (const auto* pivot : {&pMainPivot, &pPivotL, &pPivotR})
        if (clMenuPositionComponent* p = pivot->get()) p->SnapToShowingPosition();
}

void clSubShop::NTF_SUB_SHOP_SHARE(const clNotification& n) {
    (void)n;
    const clSwipeControl* carousel = swipeControl.get();
    // Block 0 is the starter ball, which isn't shared.
    if (!carousel || carousel->GetActiveIndex() == 0) return;
    clShareBuffer* share = clShareBuffer::GetInstance();
    const clProfileManager* p = profile();
    if (!share || !p) {
        RequestTryAgain(true);
        return;
    }
    share->SetupPivot_CharacterShare(p->mGetShopIndex());
    // The ball is placed for the picture first and the grab requested after it. Nothing is shared
    // yet: that happens in the handler of the name passed here.
    share->RequestGrabScreen(false, cNTF_SHOP_GRAB_DONE);
}

void clSubShop::NTF_SHOP_CHAR_SHARE_GRAB_DONE(const clNotification& n) {
    (void)n;
    mShareGrabbedBall();
}

// Common to the shop and the unlock popup, so it stands outside both classes. A missing share
// buffer, a picture that can't be shared and a missing picture all lead to the same try-again
// popup. The image is dereferenced only after its pointer has been tested.
void mShareGrabbedBall() {
    const clShareBuffer* share = clShareBuffer::GetInstance();
    if (share && share->mCanShareImage() && share->mShareImage()) {
        clAndroidTools::ShareScreenshot(*share->mShareImage(), clSubShop::cSHARE_MESSAGE, "");
        return;
    }
    if (clPopupManager* pm = popups())
        pm->RequestPopupOK(clPopupManager::POPUP_ID_OK_A,
                           clLocStrings::mText(clLocStrings::cLST_POPUP_TITLE_OOPS),
                           clLocStrings::mText(clLocStrings::cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER),
                           clLocStrings::mText(clLocStrings::cLST_POPUP_BTN_OK), "", true);
}

void clSubShop::DescribeState(nlohmann::json& j) const {
    const clSwipeControl* carousel = swipeControl.get();
    j["centredBlock"] = carousel ? carousel->GetActiveIndex() : -1;
    j["nearestBlock"] = carousel ? carousel->GetNearestIndex() : -1;
    const clProfileManager* p = profile();
    j["selectedBall"] = p ? p->mGetShopIndex() : -1;
    j["ownedCount"] = mOwnedCount();
    j["tokens"] = p ? p->mGetShopTokens() : 0;
    j["executeFacebookUnlockRequest"] = executeFacebookUnlockRequest;
    j["willExit"] = willExit;
    // Counts the filled places of productsArray, so balls that could not be built lower the
    // number.
    std::int32_t blocks = 0;
    for (const auto& product : productsArray) blocks += product ? 1 : 0;
    j["blocks"] = blocks;
}

// [SECTION] The unlock popup

void clPopupFunnyUnlock::readTemplate(engine::TemplateReader& r) {
    // keys: listed above the declaration in the header
    clPopup::readTemplate(r);
    caption = r.object("caption");
    message = r.object("message");
    buttonA = r.object("buttonA");
    buttonAText = r.object("buttonAText");
    buttonSprite = r.object("buttonSprite");
    buttonsToActivate = r.objects("buttonsToActivate");
    playerPivot = r.object("playerPivot");
    ball = r.component<clPlayerShop>("ball");
}

// Adds three required parts to those of clPopup. The ball, its pivot and the delayed buttons may
// be absent, and the code that uses them copes with that.
bool clPopupFunnyUnlock::FieldsPresent() const {
    return clPopup::FieldsPresent() && caption && message && buttonA;
}

void clPopupFunnyUnlock::onCreate() {
    clNotificationCenter::AddObserver(*this, "NTF_UNLOCK_CHAR_SHARE");
    clNotificationCenter::AddObserver(*this, cNTF_UNLOCK_GRAB_DONE);
    // The summary holds a reference and not a bare pointer, so a call after the popup is gone
    // finds null and adds nothing. The entry is removed under the same name in onDestroy.
    engine::StateSummary::instance().add(
        cUNLOCK_SUMMARY, [self = engine::Ref<clPopupFunnyUnlock>(this)](nlohmann::json& j) {
            const clPopupFunnyUnlock* p = self.get();
            if (!p) return;
            j["popupID"] = p->popupID;
            j["BallToBeUnlockedIndex"] = BallToBeUnlockedIndex;
            j["elapsedTime"] = p->elapsedTime;
            j["buttonsShown"] = p->mButtonsShown();
            const clPlayerShop* b = p->ball.get();
            j["ballID"] = b ? b->ballID : -1;
        });
}

void clPopupFunnyUnlock::onDestroy() {
    engine::StateSummary::instance().remove(cUNLOCK_SUMMARY);
}

void clPopupFunnyUnlock::onStart() {
    clPopup::onCreate(); // the missing-field check, once the popup is filled in
    playSound(clGameDefs::cSOUND_UNLOCK_PLAYER);
    if (clPlayerShop* b = ball.get()) {
        // The ball is read from the static index at this moment, which is why the shop sets it
        // before requesting the popup.
        b->ballID = BallToBeUnlockedIndex;
        b->mSetUnlocked();
    }
    for (const auto& o : buttonsToActivate) show(o, false);
    // Starts the count towards cBUTTONS_DELAY; a negative value would mean that the buttons have
    // already been shown.
    elapsedTime = 0;
}

void clPopupFunnyUnlock::onFrame() {
    clPopup::onFrame();
    // The ball stands out of the card towards the camera: under a newer popup it would show
    // through, so it waits hidden until that popup has gone.
    if (clPlayerShop* b = ball.get()) {
        const clPopupManager* pm = managerRef.get();
        // The newest popup is the last in the manager's list. Without a manager, or with an empty
        // list, this popup counts as the newest and the ball stays visible.
        const bool newest = !pm || pm->popupList.empty() || pm->popupList.back().get() == this;
        if (b->object().activeSelf() != newest) b->object().setActive(newest);
    }
    if (elapsedTime < 0) return;
    elapsedTime += scene().time().deltaTime();
    if (elapsedTime > cBUTTONS_DELAY) ShowDelayedButtons();
}

// Reached from the timer in onFrame and from the animation event in clUnlockBallPivot. Whichever
// comes first shows the buttons and sets the time to -1, which makes the other one do nothing.
void clPopupFunnyUnlock::ShowDelayedButtons() {
    if (elapsedTime < 0) return;
    for (const auto& o : buttonsToActivate) show(o, true);
    elapsedTime = -1;
}

void clPopupFunnyUnlock::SetButtonANotification(const std::string& notificationName) {
    engine::SceneObject* b = buttonA.get();
    clMenuTouchComponent* touch = b ? b->getComponent<clMenuTouchComponent>() : nullptr;
    if (!touch) return;
    touch->touchUpNotification = notificationName;
    // The popup's number goes along with the touch so that the receiver can tell which popup was
    // pressed. popupID must therefore be set before this is called.
    touch->touchNotificationHash = std::to_string(popupID);
}

void clPopupFunnyUnlock::WillCleanup() {
    clNotificationCenter::RemoveObserver(*this, "NTF_UNLOCK_CHAR_SHARE");
    clNotificationCenter::RemoveObserver(*this, cNTF_UNLOCK_GRAB_DONE);
}

void clPopupFunnyUnlock::NTF_UNLOCK_CHAR_SHARE(const clNotification& n) {
    (void)n;
    clShareBuffer* share = clShareBuffer::GetInstance();
    if (!share) {
        mShareGrabbedBall(); // no picture: the oops popup
        return;
    }
    // The popup shares the ball it presents, while the shop's own share takes the ball selected in
    // the profile.
    share->SetupPivot_CharacterShare(BallToBeUnlockedIndex);
    share->RequestGrabScreen(false, cNTF_UNLOCK_GRAB_DONE);
}

void clPopupFunnyUnlock::NTF_UNLOCK_POPUP_SHARE_GRAB_DONE(const clNotification& n) {
    (void)n;
    mShareGrabbedBall();
}

void clPopupFunnyUnlock::mCreateBallShowcase() {
    // The template names have two digits, so ball 7 becomes "07" and ball 12 stays "12".
    const std::string two = BallToBeUnlockedIndex < 10 ? "0" + std::to_string(BallToBeUnlockedIndex)
                                                       : std::to_string(BallToBeUnlockedIndex);
    std::string path = clSubShop::cPREFAB_PLAYERS_PATH + "Player_" + two;
    if (!scene().templates().exists(path)) {
        engine::logError("Unable to Player with index: " + std::to_string(BallToBeUnlockedIndex) +
                         ". Loading default player");
        path = clSubShop::cPREFAB_PLAYERS_PATH + "Player_00";
    }
    engine::SceneObject* pivotObject = playerPivot.get();
    engine::Ref<engine::SceneObject> model = scene().templates().instantiate(
        scene(), path, pivotObject ? &pivotObject->transform() : nullptr);
    if (!model) return;
    // The half turn is added to the pivot's present angle, so 0 becomes 180. A second call on the
    // same pivot would add another and turn the ball back again.
    if (pivotObject)
        pivotObject->transform().setLocalEulerAngles(pivotObject->transform().localEulerAngles() +
                                                     engine::Vec3(0, 180, 0));
    clPlayerShop* script = model->getComponentInChildren<clPlayerShop>(true);
    if (!script) {
        engine::logError("No clPlayerShop script attached to player with index: " +
                         std::to_string(BallToBeUnlockedIndex));
        return;
    }
    // From here on the new model is the popup's ball, so onFrame hides it under a newer popup and
    // the state summary reports its number.
    ball = engine::Ref<clPlayerShop>(script);
    script->ballID = BallToBeUnlockedIndex;
    script->mSetUnlocked();
}

void clUnlockBallPivot::readTemplate(engine::TemplateReader& r) {
    popupScript = r.component<clPopupFunnyUnlock>("popupScript");
    impactParticles = r.object("impactParticles");
}

void clUnlockBallPivot::onMessage(std::string_view message, std::string_view argument) {
    (void)argument;
    if (message == ANIM_EVENT_IMPACT) {
        if (engine::SceneObject* o = impactParticles.get()) {
            // The object is activated before its particle systems are collected and played, so the
            // burst isn't started under an inactive parent. This branch has no latch: each impact
            // event plays the burst again.
            o->setActive(true);
            std::vector<engine::ParticleSystem*> bursts;
            o->getComponentsInChildren(bursts, true);
            for (engine::ParticleSystem* p : bursts) p->play();
        }
    } else if (message == ANIM_EVENT_ACTIVATE_OK_BTN && !hasSetOkBtnActive) {
        // The animation may send this event more than once, but only the first is passed on to the
        // popup.
        hasSetOkBtnActive = true;
        if (clPopupFunnyUnlock* popup = popupScript.get()) popup->ShowDelayedButtons();
    }
}
