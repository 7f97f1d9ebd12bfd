#pragma once
// The two services the ad manager talks to: an ads service (banner, interstitial, rewarded video)
// and a consent service. Any pair that offers these operations will do: the desktop's house ads
// (clDesktopAds), the scripted pair of the tests (clScriptedAds), a phone network's one day.
//
// Every result and event is queued by the service and handed over in mDeliver, which the ad
// manager calls from its frame step: nothing ever reaches the game from another thread or from
// inside a call the game made.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Gui;
class Scene;
} // namespace engine

// [SECTION] Ads

enum class enAdFormat : std::int32_t { Banner = 0, Interstitial = 1, Rewarded = 2 };

// What one ad did. Loaded and LoadFailed answer a load; the rest come from a loaded ad.
enum class enAdEvent : std::int32_t {
    Loaded = 0,
    LoadFailed = 1,
    Paid = 2,
    Impression = 3,
    Clicked = 4,
    Opened = 5, // full-screen content opened
    Closed = 6, // full-screen content closed
    ShowFailed = 7,
    Rewarded = 8 // the rewarded video earned its reward
};

struct stAdEvent {
    enAdFormat pFormat = enAdFormat::Banner;
    enAdEvent pEvent = enAdEvent::Loaded;
    std::string pText;        // response information, or the error
    std::int64_t pValue = 0;  // Paid: the value in micros
    std::string pCurrency;    // Paid
    std::int32_t pAmount = 0; // Rewarded
    std::string pRewardType;  // Rewarded
};

// What a request may use of the player. Without consent only non-personalised ads may be asked for.
struct stAdRequest {
    bool pNonPersonalised = false;
};

class clAdsService {
public:
    using tInitialised = std::function<void(std::optional<std::string> aStatus)>; // none: failed
    using tEvents = std::function<void(const stAdEvent&)>;

    virtual ~clAdsService() = default;

    // Starts the service; aDone gets its status, or none when it could not start.
    virtual void mInitialise(tInitialised aDone) = 0;
    // Loads one ad of the format for the unit; the answer is a Loaded or LoadFailed event. A banner
    // is created at the bottom of the screen, full width, by its first load.
    virtual void mLoad(enAdFormat aFormat, const std::string& aUnit,
                       const stAdRequest& aRequest) = 0;
    // A loaded ad of the format that can be shown now.
    virtual bool mCanShow(enAdFormat aFormat) const = 0;
    // Shows it (a banner stays until hidden); failures come as ShowFailed.
    virtual void mShow(enAdFormat aFormat) = 0;
    virtual void mHide(enAdFormat aFormat) = 0;
    // Forgets the format's ad.
    virtual void mDestroy(enAdFormat aFormat) = 0;
    // A full-screen ad covers the game.
    virtual bool mCovering() const = 0;
    // Whether showing needs the network (the game then checks it before offering a video).
    virtual bool mNeedsNetwork() const = 0;

    // Frame step: hands the queued results and events over, in order, on the caller's thread.
    virtual void mDeliver(float aDeltaTime, const tEvents& aEvents) = 0;
    // What the service shows over the game (house ads draw here).
    virtual void mDraw(engine::Gui& aGui) { (void)aGui; }
};

// [SECTION] Consent

enum class enConsentStatus : std::int32_t {
    Unknown = 0,
    Required = 1,
    NotRequired = 2,
    Obtained = 3
};

class clConsentService {
public:
    using tDone = std::function<void(std::optional<std::string> aError)>; // none: success

    virtual ~clConsentService() = default;

    // Asks for the player's consent information; aUnderAgeOfConsent tags the request.
    virtual void mRequestUpdate(bool aUnderAgeOfConsent, tDone aDone) = 0;
    virtual enConsentStatus mStatus() const = 0;
    virtual bool mFormAvailable() const = 0;
    virtual void mLoadForm(tDone aDone) = 0;
    // Shows the loaded form; aDismissed when the player has answered it.
    virtual void mShowForm(tDone aDismissed) = 0;
    // Whether the player agreed to personalised ads (false unless Obtained).
    virtual bool mPersonalised() const { return mStatus() == enConsentStatus::Obtained; }

    // Frame step: hands the queued callbacks over, in order.
    virtual void mDeliver(float aDeltaTime) = 0;
    virtual void mDraw(engine::Gui& aGui) { (void)aGui; }
};

const char* mName(enAdFormat aFormat);
const char* mName(enAdEvent aEvent);
const char* mName(enConsentStatus aStatus);
