#pragma once
// The player's profile: tutorial flag, language, scores, gems, balls, ads and rating state, kept
// in memory and in "profiles.dat" in the save folder. Setters change memory only unless noted;
// callers save after every change that must outlive the run.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "profile/clProfileManagerDefs.h"

class clProfileManager : public engine::Component {
public:
    // The counted opportunities at which the rate prompt is offered.
    static constexpr std::int32_t cRATE_AT_RUN_A = 10;
    static constexpr std::int32_t cRATE_AT_RUN_B = 20;

    // [SECTION] File
    // Loads the file when it exists, otherwise writes the defaults.
    void mInitiate();
    // False when the file is missing, short or unreadable; complete leading fields still count.
    bool mLoadData();
    // Saves what memory holds now, off the main thread (engine::FileWriter). A save that fails
    // keeps the old file whole; when its answer comes (FileWriter::kAnswerFrames later) it is an
    // error line, and the player is told (onFrame). A read of the file waits for the save.
    void mSaveData();

    // [SECTION] Tutorial and preferences
    void mSetTutorial(bool aEnabled) { pData.pTutorial = aEnabled; }
    bool mGetTutorial() const { return pData.pTutorial; }
    // Saves the profile.
    void mSetPrefsLanguage(std::int32_t aIdx);
    std::int32_t mGetPrefsLanguage() const { return pData.pPrefs.pLanguage; }

    // [SECTION] Scores
    void mGetScore(std::int32_t& aPrevious, std::int32_t& aCurrent, std::int32_t& aBest,
                   bool& aNewBest) const;
    std::int32_t mGetScoreCurrent() const { return pData.pScore.pCurrent; }
    std::int32_t mGetScoreBest() const { return pData.pScore.pBest; }
    // Records a finished run; only a score above the best is a new best.
    void mSetScore(std::int32_t aValue);

    // [SECTION] Shop
    // A copy: the shop changes it and hands it back whole through mSetShopData.
    clProfileManagerDefs::stShop mGetShopData() const { return pData.pShop; }
    void mSetShopData(const clProfileManagerDefs::stShop& aData);
    // False for an id outside the shop.
    bool mGetShopPurchaseState(std::int32_t aID) const;
    std::int32_t mGetShopIndex() const;
    void mSetShopIndex(std::int32_t aValue) { pData.pShop.pIndex = aValue; }
    std::int32_t mGetShopTokens() const { return pData.pShop.pTokens; }
    void mAddShopTokens(std::int32_t aValue);
    void mSetShopTokens(std::int32_t aValue) { pData.pShop.pTokens = aValue; }
    // Never below 0.
    void mDecShopTokens(std::int32_t aValue);
    // Some ball other than the social-page ball is still locked.
    bool mGetProductsAvailableForPurchase() const;
    // A uniformly drawn locked ball other than the social-page ball; 0 with an error when none.
    std::int32_t mGetRandomProductForPurchase() const;
    // One write of the shop data: the ball owned, aCost gems taken and, with aSelect, the ball
    // made the selected one; then the profile is saved, so no unlock lives in memory only.
    // False, with nothing changed, for a ball outside the shop or fewer gems than aCost.
    bool mPurchaseProduct(std::int32_t aID, std::int32_t aCost, bool aSelect);

    // [SECTION] Rate prompt and store
    // 1 rate now, 2 never, anything else later; saves the profile.
    void mSetRate(std::int32_t aAction);
    // Counts an opportunity and answers whether to offer the prompt now; saves the profile.
    bool mGetRate();
    bool mGetRateReview() const { return pData.pRate.pReview; }
    void mSetNoAds() { pData.pStore.pNoAds = true; }
    bool mGetNoAds() const { return pData.pStore.pNoAds; }

    // [SECTION] Hooks
    void onCreate() override;
    // Tells the player, once per launch, that a save failed, as soon as popups can be shown.
    void onFrame() override;
    void onDestroy() override;

    // [SECTION] Data
    std::filesystem::path pFilePath;    // save folder + "profiles.dat"
    clProfileManagerDefs::clData pData; // the profile in memory
    bool pDataExists = false;           // the file existed at start
    // A save failed and the player has not been told yet / has been told (the manager lives for
    // the whole launch, so that is once per launch).
    bool pSaveFailureUntold = false;
    bool pSaveFailureTold = false;

private:
    // The manager whose fields the state summary shows (the newest one).
    static inline engine::Ref<clProfileManager> pSummaryOwner;
};
