#pragma once
// Ads and consent that do what a test tells them: loads that succeed or fail, shows that fail, a
// shown ad closed with or without its reward, consent answered as required, obtained or not
// required. Everything still arrives through mDeliver, a frame later, as from a real service.
#include <deque>
#include <string>
#include <vector>

#include "services/clAdsServices.h"

class clScriptedAds : public clAdsService {
public:
    struct stLoad {
        enAdFormat pFormat;
        std::string pUnit;
        bool pNonPersonalised;
    };

    // Cues. The next loads of a format fail (true) or succeed (false), one cue per load; loads
    // with no cue left succeed.
    std::deque<bool> pFailLoads[3];
    bool pFailInitialise = false;
    bool pFailNextShow = false;
    // Closes the full-screen ad on the screen, with its reward when rewarded.
    void mFinish(bool aWithReward = true);

    // What was asked of the service.
    std::vector<stLoad> pLoads;
    int pShows[3] = {0, 0, 0};
    bool pInitialised = false;

    void mInitialise(tInitialised aDone) override;
    void mLoad(enAdFormat aFormat, const std::string& aUnit, const stAdRequest& aRequest) override;
    bool mCanShow(enAdFormat aFormat) const override;
    void mShow(enAdFormat aFormat) override;
    void mHide(enAdFormat aFormat) override;
    void mDestroy(enAdFormat aFormat) override;
    bool mCovering() const override { return pOnScreen >= 0; }
    bool mNeedsNetwork() const override { return false; }
    void mDeliver(float aDeltaTime, const tEvents& aEvents) override;

    bool mLoaded(enAdFormat aFormat) const { return pLoaded[static_cast<int>(aFormat)]; }
    bool mBannerShown() const { return pBannerShown; }

private:
    void mQueue(enAdFormat aFormat, enAdEvent aEvent, std::string aText = {});

    bool pLoaded[3] = {false, false, false};
    bool pBannerShown = false;
    int pOnScreen = -1; // the format of the full-screen ad shown, or -1
    std::vector<stAdEvent> pQueue;
    tInitialised pInitialise;
};

class clScriptedConsent : public clConsentService {
public:
    // Cues: the status that the update answers, whether it fails, whether a form exists.
    enConsentStatus pAnswer = enConsentStatus::NotRequired;
    bool pFailUpdate = false;
    bool pHasForm = true;
    // The player answers the form on the screen.
    void mAnswerForm(bool aYes);

    int pUpdates = 0, pFormLoads = 0, pFormShows = 0;
    bool pUnderAgeTag = true; // the tag of the last update

    void mRequestUpdate(bool aUnderAgeOfConsent, tDone aDone) override;
    enConsentStatus mStatus() const override { return pStatus; }
    bool mFormAvailable() const override { return pHasForm; }
    void mLoadForm(tDone aDone) override;
    void mShowForm(tDone aDismissed) override;
    bool mPersonalised() const override { return pStatus == enConsentStatus::Obtained && pYes; }
    void mDeliver(float aDeltaTime) override;

    bool mFormShown() const { return static_cast<bool>(pDismissed); }

private:
    enConsentStatus pStatus = enConsentStatus::Unknown;
    bool pYes = false;
    std::vector<std::function<void()>> pQueue;
    tDone pDismissed;
};
