#pragma once
// The game's one link to ads and consent. At start it asks the consent service for the player's
// consent, shows the consent form when one is required, then starts the ads service, shows the
// banner at the bottom of the screen and preloads an interstitial. At every game over the game
// manager asks it (mAvaliate) whether an interstitial is due and whether a rewarded video should be
// fetched; the results screen offers the video for free gems. Results reach the game as
// notifications and through the request flags.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "services/clAdsServices.h"
#include "services/clDesktopAds.h"

class clAdManager : public engine::Component {
public:
    struct stServices {
        std::unique_ptr<clAdsService> pAds;
        std::unique_ptr<clConsentService> pConsent;
    };
    // Makes the services; empty: the desktop's house ads and consent. Tests put the scripted
    // ones here.
    using tServiceFactory = std::function<stServices(clAdManager&)>;
    static inline tServiceFactory sServiceFactory;
    // No ads at all in this launch (`--no-ads`); the "ads" setting "off" does the same.
    static inline bool sAdsOff = false;
    // An unattended launch (`--autoplay`): the house's full-screen ads close themselves after
    // this many seconds, as a player would close them; 0 waits for the player.
    static inline float sUnattendedCloseSeconds = 0;

    enum class enPrgCtrl : std::int32_t {
        Null = 0,
        AppTrackingStatus = 1,
        RequestConsent = 2,
        ConsentStatus = 3,
        Initiate = 4
    };
    enum class enVideoRewardStatus : std::int32_t { Null = 0, Shown = 1, Closed = 2, Finished = 3 };
    enum class enTracking : std::int32_t { Null = 0, Allow = 1, Denied = 2 };

    struct stRequest {
        bool pBanner = false;
        bool pInterstitial = false; // an interstitial is due at this game over
        bool pVideoReward = false;  // a rewarded video was fetched and not yet shown
    };
    struct stCounter {
        std::int32_t pBanner = 0;
        std::int32_t pInterstitial = 0; // game overs since the last interstitial
        std::int32_t pVideoReward = 0;  // game overs since the last rewarded fetch
    };
    // Wall-clock ticks (100 ns) of the last interstitial's close, and of the last rewarded fetch or
    // payout.
    struct stTimeSpan {
        std::int64_t pInterstitial = 0;
        std::int64_t pReward = 0;
    };

    static constexpr float cCONSENT_TIMEOUT_DURATION = 10.0f;
    static constexpr std::int32_t cREQUEST_COUNT_BANNER = 1;
    static constexpr std::int32_t cREQUEST_COUNT_INTER = 3;
    static constexpr std::int32_t cREQUEST_COUNT_VIDEO_REWARD = 2;
    static constexpr double cREQUEST_TIME_INTERSTITIAL = 45.0;
    static constexpr double cREQUEST_TIME_REWARD = 60.0;
    static constexpr std::int32_t cAPP_ID = 24; // this game's number among the maker's apps

    // [SECTION] Called by the game
    void mStart() {}
    void mAvaliate();
    bool mIsInterstitialLoaded() const;
    void mShowInterstitial();
    bool mIsVideoRewardLoaded() const;
    void mShowVideoReward();
    // Whether showing a video needs the network (the results screen checks it first).
    bool mNeedsNetwork() const { return pAds && pAds->mNeedsNetwork(); }
    bool mAdsOn() const { return static_cast<bool>(pAds); }

    // [SECTION] Banner
    void mRequestBanner();
    void mLoadBanner();
    void mShowBanner();
    void mHideBanner();
    void mDestroyBanner();
    void mRequestInterstitial();
    void mRequestVideoReward();

    // [SECTION] Read-only views (state summary, tests)
    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
    const stRequest& mRequest() const { return pRequest; }
    const stCounter& mCounter() const { return pCounter; }
    const stTimeSpan& mTimeSpan() const { return pTimeSpan; }
    bool mFirstRun() const { return pFirstRun; }
    bool mNonPersonalised() const;
    clAdsService* mAds() const { return pAds.get(); }
    clConsentService* mConsent() const { return pConsent.get(); }
    static const char* mName(enPrgCtrl aState);

    // [SECTION] Hooks
    void readTemplate(engine::TemplateReader& aReader) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onGui(engine::Gui& aGui) override;
    void onDestroy() override;

private:
    void mOnConsentUpdated(const std::optional<std::string>& aError);
    void mOnFormLoaded(const std::optional<std::string>& aError);
    void mOnFormDismissed(const std::optional<std::string>& aError);
    void mOnInitialised(const std::optional<std::string>& aStatus);
    void mOnEvent(const stAdEvent& aEvent);
    void mOnInterstitialEvent(const stAdEvent& aEvent);
    void mOnRewardedEvent(const stAdEvent& aEvent);
    void mOnBannerEvent(const stAdEvent& aEvent);
    stAdRequest mAdRequest() const;
    std::int64_t mNow() const;
    double mSecondsSince(std::int64_t aTicks) const;
    void mDescribe(nlohmann::json& aOut) const;

    stHouseLooks pLooks;
    std::unique_ptr<clAdsService> pAds;
    std::unique_ptr<clConsentService> pConsent;
    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
    float pConsentTimeout = 0;
    bool pFirstRun = false;
    bool pSuppressBanners = false;
    bool pBannerCreated = false;
    bool pFormLoaded = false;
    bool pConsentTimedOut = false; // ads started without an answer: general ads only
    stCounter pCounter;
    stTimeSpan pTimeSpan;
    stRequest pRequest;
    engine::Ref<clAdManager> pSummaryOwner;
};

// Moves the cover of the banner area down on very tall screens, once, in the first 2 s.
class clAdsCover : public engine::Component {
public:
    static constexpr float cOFFSET = -0.75f;
    static constexpr float cWATCH_TIME = 2.0f;

    engine::Ref<engine::SceneObject> adsCover;
    float elapsedTime = 0;

    void readTemplate(engine::TemplateReader& aReader) override;
    void onFrame() override;
};
