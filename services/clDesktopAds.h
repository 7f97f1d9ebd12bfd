#pragma once
// The desktop's ads and consent: no network and no tracking. The banner is a strip of our own at
// the bottom of the screen; the interstitial and the rewarded video are full-screen house screens
// (the player's best, the newest ball, a tip) with a close button, the rewarded one after a
// visible countdown. Consent is "not required" unless the settings ask for the consent screen,
// whose answer is kept in the save folder.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "services/clAdsServices.h"

namespace engine {
class Font;
class Scene;
class TemplateReader;
} // namespace engine

// How the house screens look; template values of the ad manager.
struct stHouseLooks {
    engine::Color pBackdrop{0.07f, 0.09f, 0.16f, 0.96f};
    engine::Color pPanel{0.16f, 0.2f, 0.33f, 1.0f};
    engine::Color pAccent{1.0f, 0.76f, 0.18f, 1.0f};
    engine::Color pText{1.0f};
    engine::Color pDim{0.7f, 0.74f, 0.85f, 1.0f};
    engine::Color pBanner{0.1f, 0.13f, 0.24f, 0.94f};
    float pBannerHeight = 0.05f; // of the screen's height
    float pRewardSeconds = 5.0f; // the rewarded countdown
    std::string pTitle = "GYROLLA";
    std::string pBannerText = "56 balls to collect in the shop";
    std::string pCloseText = "CLOSE";
    std::string pRewardTitle = "FREE GEMS";
    std::string pRewardWait = "Your reward in";
    std::string pRewardReady = "COLLECT";
    std::vector<std::string> pTips;

    void mRead(engine::TemplateReader& aReader);
};

// The lines of the house screens, asked for each time one is shown.
struct stHouseContent {
    std::vector<std::string> pLines;
};

class clDesktopAds : public clAdsService {
public:
    using tContent = std::function<stHouseContent()>;

    clDesktopAds(engine::Scene& aScene, stHouseLooks aLooks, tContent aContent);

    void mInitialise(tInitialised aDone) override;
    void mLoad(enAdFormat aFormat, const std::string& aUnit, const stAdRequest& aRequest) override;
    bool mCanShow(enAdFormat aFormat) const override;
    void mShow(enAdFormat aFormat) override;
    void mHide(enAdFormat aFormat) override;
    void mDestroy(enAdFormat aFormat) override;
    bool mCovering() const override { return pShowing != enShowing::None; }
    bool mNeedsNetwork() const override { return false; }
    void mDeliver(float aDeltaTime, const tEvents& aEvents) override;
    void mDraw(engine::Gui& aGui) override;

    // Closes a full-screen ad by itself once it has been up this long (and its reward has
    // counted down): the same events as a tap on its close button. 0: only a tap closes it.
    void mCloseUnattendedAfter(float aSeconds) { pUnattendedClose = aSeconds; }

    // Where the close button is, in pixels (tests tap it); empty while it is hidden.
    engine::Rect mCloseButton() const;
    float mCountdown() const { return pCountdown; }
    bool mBannerShown() const { return pBanner.pShown; }
    bool mNonPersonalised(enAdFormat aFormat) const {
        return slot(aFormat).pRequest.pNonPersonalised;
    }

private:
    enum class enShowing { None, Interstitial, Rewarded };
    struct stSlot {
        bool pLoaded = false;
        bool pShown = false;
        stAdRequest pRequest;
    };
    stSlot& slot(enAdFormat aFormat) { return pSlots[static_cast<int>(aFormat)]; }
    const stSlot& slot(enAdFormat aFormat) const { return pSlots[static_cast<int>(aFormat)]; }
    void mQueue(enAdFormat aFormat, enAdEvent aEvent, std::string aText = {});
    bool mTapped(const engine::Rect& aRect) const;
    void mClose();
    // Fits one of the loaded interstitial's texts (the next one each frame) before it shows.
    void mWarmInterstitial(engine::Gui& aGui);

    engine::Scene& pScene;
    stHouseLooks pLooks;
    tContent pContent;
    stSlot pSlots[3];
    stSlot& pBanner = pSlots[0];
    std::vector<stAdEvent> pQueue;
    tInitialised pInitialised;
    enShowing pShowing = enShowing::None;
    stHouseContent pShownContent;
    float pCountdown = 0; // seconds left before the rewarded close shows
    float pShownTime = 0; // seconds the full-screen ad has been up
    float pUnattendedClose = 0;
    std::size_t pTip = 0;                // the next tip of the banner and the interstitial
    std::vector<std::string> pWarmLines; // the interstitial's lines as they read when loaded
    std::size_t pWarmNext = 0;           // the text of theirs the next frame fits, if any
};

// Consent on the desktop. "not-required" (the default) answers at once; "ask" shows our consent
// screen until the player has chosen, and keeps the choice in the save folder.
class clDesktopConsent : public clConsentService {
public:
    static constexpr const char* cCHOICE_FILE = "consent.dat";

    clDesktopConsent(engine::Scene& aScene, bool aAsk, std::filesystem::path aChoiceFile,
                     stHouseLooks aLooks);

    void mRequestUpdate(bool aUnderAgeOfConsent, tDone aDone) override;
    enConsentStatus mStatus() const override { return pStatus; }
    bool mFormAvailable() const override { return pAsk; }
    void mLoadForm(tDone aDone) override;
    void mShowForm(tDone aDismissed) override;
    bool mPersonalised() const override { return pStatus == enConsentStatus::Obtained && pYes; }
    void mDeliver(float aDeltaTime) override;
    void mDraw(engine::Gui& aGui) override;

    bool mFormShown() const { return static_cast<bool>(pDismissed); }
    engine::Rect mYesButton() const;
    engine::Rect mNoButton() const;

private:
    void mAnswer(bool aYes);

    engine::Scene& pScene;
    bool pAsk;
    std::filesystem::path pChoiceFile;
    stHouseLooks pLooks;
    enConsentStatus pStatus = enConsentStatus::Unknown;
    bool pYes = false;
    std::vector<std::function<void()>> pQueue;
    tDone pDismissed; // set while the form is up
};
