/*
 * Takes the ads from the consent question to the start of the service, then decides at game over
 * whether an interstitial or a rewarded video is due. onCreate picks the two services; onFrame
 * delivers their results, marks the screen as covered and moves pPrgCtrl on by at most one step.
 * Ad events return through mOnEvent, which updates the counters, times and request flags that
 * mAvaliate reads. With ads switched off pAds stays empty and the methods that need it return
 * early. A small separate component at the end shifts the banner cover.
 */
#include "services/clAdManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "conductor/clGameManager.h"
#include "core/clAuxFunctions.h"
#include "core/clGameRefs.h"
#include "core/clNotificationCenter.h"
#include "engine/base/Log.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clMenuTouchComponent.h"
#include "presentation/clMenuCamera.h"
#include "profile/clProfileManager.h"
#include "services/clSettings.h"

namespace {

// One tick is 100 ns, so a difference of 25,000,000 ticks is 2.5 s.
constexpr double cTICKS_PER_SECOND = 1e7;
constexpr const char* cSUMMARY_SECTION = "clAdManager";

const char* consentName(const clConsentService* aConsent) {
    return aConsent ? mName(aConsent->mStatus()) : "none";
}

} // namespace

// [SECTION] Start

void clAdManager::readTemplate(engine::TemplateReader& r) {
    if (r.has("looks")) {
        engine::TemplateReader looks = r.record("looks");
        pLooks.mRead(looks);
    }
}

void clAdManager::onCreate() {
    pPrgCtrl = enPrgCtrl::RequestConsent;
    // The summary entry holds a reference and tests it, so it writes nothing once the manager is
    // gone. It is added before the ads-off return, so the state can be read with ads off too.
    pSummaryOwner = engine::Ref<clAdManager>(this);
    engine::StateSummary::instance().add(cSUMMARY_SECTION,
                                         [self = pSummaryOwner](nlohmann::json& j) {
                                             if (const clAdManager* m = self.get()) m->mDescribe(j);
                                         });

    // Leaving here keeps both services empty, and the Null state stops the start sequence.
    if (sAdsOff || clSettings::mAds() == "off") {
        engine::log("clAdManager: ads are switched off");
        pPrgCtrl = enPrgCtrl::Null;
        return;
    }
    stServices services;
    // The factory may supply both services, one or none; each one it leaves empty is filled with
    // the desktop kind below.
    if (sServiceFactory) services = sServiceFactory(*this);
    if (!services.pAds) {
        services.pAds = std::make_unique<clDesktopAds>(scene(), pLooks, [] {
            stHouseContent c;
            // The profile is looked up on each call, so the lines follow the current best score.
            // Without a profile the best counts as 0 and the player is invited to set a first one;
            // a best of 42 gives "YOUR BEST: 42".
            const clProfileManager* profile = clGameRefs::pProfileManager.get();
            const std::int32_t best = profile ? profile->mGetScoreBest() : 0;
            c.pLines.push_back(best > 0 ? "YOUR BEST: " + std::to_string(best)
                                        : "SET YOUR FIRST BEST");
            c.pLines.push_back(best > 0 ? "Can you beat it next run?"
                                        : "Every 2 s on the move is a point");
            c.pLines.push_back("56 balls wait in the shop");
            c.pLines.push_back("100 gems unlock one of them");
            return c;
        });
        // The cast holds because this branch has just made a clDesktopAds itself; a service from
        // the factory does not come through here.
        if (sUnattendedCloseSeconds > 0)
            static_cast<clDesktopAds&>(*services.pAds)
                .mCloseUnattendedAfter(sUnattendedCloseSeconds);
    }
    if (!services.pConsent) {
        const std::string folder = clAuxFunctions::mGetApplicationSavePath();
        services.pConsent = std::make_unique<clDesktopConsent>(
            scene(), clSettings::mConsent() == "ask",
            std::filesystem::path(folder) / clDesktopConsent::cCHOICE_FILE, pLooks);
    }
    // Both are set together, and onFrame and onGui rely on that: they test pAds alone and then use
    // pConsent as well.
    pAds = std::move(services.pAds);
    pConsent = std::move(services.pConsent);
}

void clAdManager::onStart() {
    const auto& suppressed = clSettings::mSuppressBannerAppIds();
    // mOnInitialised reads this to decide about the banner, so it has to be settled before the ads
    // service reports its start.
    pSuppressBanners = std::find(suppressed.begin(), suppressed.end(), cAPP_ID) != suppressed.end();
    pFirstRun = true;
    pCounter.pInterstitial =
        cREQUEST_COUNT_INTER - 1; // the first game over already counts as the third
    // Both waits are measured from the start of this component. pFirstRun lets the first
    // interstitial skip its wait, while the rewarded video has to sit it out.
    pTimeSpan.pInterstitial = pTimeSpan.pReward = mNow();
}

void clAdManager::onDestroy() {
    // Another manager may have registered its own summary since; removing the section then would
    // drop that one's entry.
    if (pSummaryOwner.get() != this) return;
    engine::StateSummary::instance().remove(cSUMMARY_SECTION);
    pSummaryOwner.reset();
}

std::int64_t clAdManager::mNow() const {
    return scene().time().wallTicks();
}

double clAdManager::mSecondsSince(std::int64_t aTicks) const {
    return static_cast<double>(mNow() - aTicks) / cTICKS_PER_SECOND;
}

// [SECTION] Frame step

void clAdManager::onFrame() {
    if (!pAds) return;
    // Unscaled time keeps the consent timeout and the services running while the game's own time
    // is slowed or stopped.
    const float dt = scene().time().unscaledDeltaTime();
    // Results are delivered before the overlay bit is worked out, so a change that arrives in this
    // frame is already counted.
    pConsent->mDeliver(dt);
    pAds->mDeliver(dt, [this](const stAdEvent& e) { mOnEvent(e); });
    auto* form = dynamic_cast<const clDesktopConsent*>(pConsent.get());
    // Just this one bit is set or cleared, and the other overlays' bits stay as they are. The form
    // is considered only for the desktop consent service, as the cast gives null for another kind.
    if (pAds->mCovering() || (form && form->mFormShown()))
        clMenuTouchComponent::sOverlays |= clMenuTouchComponent::cOVERLAY_ADS;
    else
        clMenuTouchComponent::sOverlays &= ~clMenuTouchComponent::cOVERLAY_ADS;

    // The start runs through RequestConsent, ConsentStatus, Initiate and Null, one step a frame.
    // ConsentStatus is the one that waits, and Null is where the sequence rests.
    switch (pPrgCtrl) {
    case enPrgCtrl::RequestConsent:
        pConsent->mRequestUpdate(
            false, [this](const std::optional<std::string>& aError) { mOnConsentUpdated(aError); });
        pPrgCtrl = enPrgCtrl::ConsentStatus;
        break;
    case enPrgCtrl::ConsentStatus: {
        pConsentTimeout += dt;
        const enConsentStatus status = pConsent->mStatus();
        // The status is tested before the timeout, so an answer that arrives in the very frame the
        // time runs out still wins. A failed consent update is merely logged; if the status stays
        // open, the timeout lets the sequence go on.
        if (status == enConsentStatus::Obtained || status == enConsentStatus::NotRequired) {
            // The leading :: reaches the free mName for consent statuses; inside the class the
            // member mName, which takes an enPrgCtrl, would hide it.
            engine::log(std::string("clAdManager: consent status ") + ::mName(status));
            pPrgCtrl = enPrgCtrl::Initiate;
        } else if (pConsentTimeout >= cCONSENT_TIMEOUT_DURATION) {
            // No answer in time: ads start, but only general ones may be asked for until the
            // player has agreed.
            pConsentTimedOut = true;
            engine::logWarning(std::string("clAdManager: consent still ") + ::mName(status) +
                               " after 10 s; only non-personalised ads are requested");
            pPrgCtrl = enPrgCtrl::Initiate;
        }
        break;
    }
    case enPrgCtrl::Initiate:
        pAds->mInitialise(
            [this](const std::optional<std::string>& aStatus) { mOnInitialised(aStatus); });
        // Leaving the state at once keeps mInitialise from being called again in the next frame;
        // the answer comes through mOnInitialised.
        pPrgCtrl = enPrgCtrl::Null;
        break;
    case enPrgCtrl::Null:
    case enPrgCtrl::AppTrackingStatus:
        break;
    }
}

void clAdManager::onGui(engine::Gui& aGui) {
    // The splash is alone on the screen while the game loads; the banner comes with the menu.
    if (!pAds || clGameRefs::pLoader) return;
    pAds->mDraw(aGui);
    pConsent->mDraw(aGui);
}

// [SECTION] Consent

void clAdManager::mOnConsentUpdated(const std::optional<std::string>& aError) {
    // In the consent callbacks a value is an error text and an empty optional means success.
    if (aError) {
        engine::logError("clAdManager: consent update failed: " + *aError);
        return;
    }
    engine::log(std::string("clAdManager: consent status ") + consentName(pConsent.get()) +
                ", form available " + (pConsent->mFormAvailable() ? "yes" : "no"));
    if (pConsent->mFormAvailable())
        pConsent->mLoadForm([this](const std::optional<std::string>& e) { mOnFormLoaded(e); });
}

void clAdManager::mOnFormLoaded(const std::optional<std::string>& aError) {
    if (aError) {
        engine::logError("clAdManager: consent form failed to load: " + *aError);
        return;
    }
    pFormLoaded = true;
    // The form is shown only while an answer is required. After a dismissal it is loaded again and
    // comes back through here, so it reappears if the status is still Required and is otherwise
    // just kept loaded.
    if (pConsent->mStatus() == enConsentStatus::Required)
        pConsent->mShowForm([this](const std::optional<std::string>& e) { mOnFormDismissed(e); });
}

void clAdManager::mOnFormDismissed(const std::optional<std::string>& aError) {
    if (aError) {
        engine::logError("clAdManager: consent form failed: " + *aError);
        return;
    }
    engine::log("==> OnShowForm");
    pConsent->mLoadForm([this](const std::optional<std::string>& e) { mOnFormLoaded(e); });
}

bool clAdManager::mNonPersonalised() const {
    // Falls back to the restricted kind when there is no consent service. A status of NotRequired
    // allows personalised ads without asking for the player's choice; any other status goes by
    // that choice.
    if (!pConsent) return true;
    const enConsentStatus status = pConsent->mStatus();
    if (status == enConsentStatus::NotRequired) return false;
    return !pConsent->mPersonalised();
}

stAdRequest clAdManager::mAdRequest() const {
    // Read anew for each request, so an agreement given after the timeout takes effect with the
    // next load.
    return stAdRequest{mNonPersonalised()};
}

// [SECTION] Ads service start

void clAdManager::mOnInitialised(const std::optional<std::string>& aStatus) {
    // The other way round from the consent callbacks: here an empty value means failure, and a
    // text is the service's status.
    if (!aStatus) {
        engine::logError("clAdManager: the ads service failed to start");
        return;
    }
    engine::log("clAdManager: ads service status " + *aStatus);
    if (!pSuppressBanners) {
        // The order matters, as mShowBanner does nothing until the banner is marked as created.
        // Showing is asked for right after loading, without waiting for the Loaded event.
        mRequestBanner();
        mLoadBanner();
        mShowBanner();
    }
    // Fetched ahead of need, so that an ad can be ready by the time mAvaliate finds one due.
    mRequestInterstitial();
    engine::log("clAdManager: ads service start complete");
}

// [SECTION] Game over

void clAdManager::mAvaliate() {
    // The interstitial flag is decided afresh on each call, whereas the rewarded flag stays up
    // until an ad event clears it. Nothing is shown from here.
    pRequest.pInterstitial = false;
    if (!pAds) return;
    pCounter.pInterstitial += 1;
    // Enough calls and enough time must both have passed, but pFirstRun waives the time. With a
    // threshold of 3 the counter starts at 2, so the first call reaches 3 and asks at once. After
    // an ad has closed it restarts at 0, and three calls plus the wait are needed.
    if (pCounter.pInterstitial >= cREQUEST_COUNT_INTER &&
        (mSecondsSince(pTimeSpan.pInterstitial) >= cREQUEST_TIME_INTERSTITIAL || pFirstRun))
        pRequest.pInterstitial = true;
    // A rewarded video already asked for is still pending, so there is no second fetch and the
    // counter stands still.
    if (pRequest.pVideoReward) return;
    pCounter.pVideoReward += 1;
    if (pCounter.pVideoReward < cREQUEST_COUNT_VIDEO_REWARD) return;
    // When the count is reached too early the counter is left as it is, so later calls test the
    // time again without counting from 0.
    if (mSecondsSince(pTimeSpan.pReward) >= cREQUEST_TIME_REWARD) {
        mRequestVideoReward();
        pCounter.pVideoReward = 0;
        pTimeSpan.pReward = mNow();
        pRequest.pVideoReward = true;
    }
}

// [SECTION] Banner

void clAdManager::mRequestBanner() {
    if (!pAds) return;
    // Drops an earlier banner first, so there is one at most. The flag is what the show, hide and
    // destroy methods test; the load itself is made in mLoadBanner.
    if (pBannerCreated) pAds->mDestroy(enAdFormat::Banner);
    pBannerCreated = true;
}

void clAdManager::mLoadBanner() {
    if (!pAds) return;
    if (!pBannerCreated) mRequestBanner();
    engine::log("Loading banner ad.");
    pAds->mLoad(enAdFormat::Banner, clSettings::mBannerAdUnit(), mAdRequest());
}

void clAdManager::mShowBanner() {
    if (!pAds || !pBannerCreated) return;
    engine::log("Showing banner view.");
    pAds->mShow(enAdFormat::Banner);
}

void clAdManager::mHideBanner() {
    if (!pAds || !pBannerCreated) return;
    engine::log("Hiding banner view.");
    pAds->mHide(enAdFormat::Banner);
}

void clAdManager::mDestroyBanner() {
    if (!pAds || !pBannerCreated) return;
    engine::log("Destroying banner ad.");
    pAds->mDestroy(enAdFormat::Banner);
    // Makes a later show or hide do nothing until a banner is requested again.
    pBannerCreated = false;
}

// [SECTION] Interstitial and rewarded video

void clAdManager::mRequestInterstitial() {
    if (!pAds) return;
    // An ad that is ready but was not shown is given up before the next one is loaded.
    if (pAds->mCanShow(enAdFormat::Interstitial)) {
        engine::log("Destroying interstitial ad.");
        pAds->mDestroy(enAdFormat::Interstitial);
    }
    engine::log("Loading the interstitial ad.");
    pAds->mLoad(enAdFormat::Interstitial, clSettings::mInterstitialAdUnit(), mAdRequest());
}

bool clAdManager::mIsInterstitialLoaded() const {
    return pAds && pAds->mCanShow(enAdFormat::Interstitial);
}

void clAdManager::mShowInterstitial() {
    // Without a ready ad there is only a log line: mShowGameResults is not called from here, so a
    // caller that counts on the results has to check mIsInterstitialLoaded first.
    if (!mIsInterstitialLoaded()) {
        engine::logError("Interstitial ad is not ready yet.");
        return;
    }
    engine::log("Showing interstitial ad.");
    pAds->mShow(enAdFormat::Interstitial);
}

void clAdManager::mRequestVideoReward() {
    if (!pAds) return;
    if (pAds->mCanShow(enAdFormat::Rewarded)) {
        engine::log("Destroying rewarded ad.");
        pAds->mDestroy(enAdFormat::Rewarded);
    }
    engine::log("Loading rewarded ad.");
    pAds->mLoad(enAdFormat::Rewarded, clSettings::mVideoRewardAdUnit(), mAdRequest());
}

bool clAdManager::mIsVideoRewardLoaded() const {
    return pAds && pAds->mCanShow(enAdFormat::Rewarded);
}

void clAdManager::mShowVideoReward() {
    // As with the interstitial, this return posts no notification, so observers do not learn of
    // it; check mIsVideoRewardLoaded before calling.
    if (!mIsVideoRewardLoaded()) {
        engine::logError("Rewarded ad is not ready yet.");
        return;
    }
    engine::log("Showing rewarded ad.");
    pAds->mShow(enAdFormat::Rewarded);
}

// [SECTION] Events

void clAdManager::mOnEvent(const stAdEvent& e) {
    // There is no default case, so a compiler with switch warnings on can point out a format added
    // later.
    switch (e.pFormat) {
    case enAdFormat::Banner:
        mOnBannerEvent(e);
        break;
    case enAdFormat::Interstitial:
        mOnInterstitialEvent(e);
        break;
    case enAdFormat::Rewarded:
        mOnRewardedEvent(e);
        break;
    }
}

namespace {
std::string paid(const char* aWho, const stAdEvent& e) {
    return std::string(aWho) + " paid " + std::to_string(e.pValue) + " " + e.pCurrency + ".";
}
} // namespace

void clAdManager::mOnInterstitialEvent(const stAdEvent& e) {
    clGameManager* gm = clGameRefs::pGameManager.get();
    switch (e.pEvent) {
    case enAdEvent::Loaded:
        engine::log("Interstitial ad loaded with response : " + e.pText);
        break;
    case enAdEvent::LoadFailed:
        engine::logError("interstitial ad failed to load an ad with error : " + e.pText);
        break;
    case enAdEvent::Paid:
        engine::log(paid("Interstitial ad", e));
        break;
    case enAdEvent::Impression:
        engine::log("Interstitial ad recorded an impression.");
        break;
    case enAdEvent::Clicked:
        engine::log("Interstitial ad was clicked.");
        break;
    case enAdEvent::Opened:
        engine::log("Interstitial ad full screen content opened.");
        break;
    case enAdEvent::Closed:
        engine::log("Interstitial ad full screen content closed.");
        // Closing is what counts as an ad seen: it ends the first-run waiver and restarts both the
        // count and the wait.
        pFirstRun = false;
        pCounter.pInterstitial = 0;
        pTimeSpan.pInterstitial = mNow();
        // The results follow the ad, and the next interstitial is fetched at once so that it has
        // the longest time to load.
        if (gm) gm->mShowGameResults();
        mRequestInterstitial();
        break;
    case enAdEvent::ShowFailed:
        engine::logError("Interstitial ad failed to open full screen content with error : " +
                         e.pText);
        // The player still gets the results when the ad cannot open. Count, time and pFirstRun
        // keep their values, so an interstitial that was due stays due.
        if (gm) gm->mShowGameResults();
        mRequestInterstitial();
        break;
    case enAdEvent::Rewarded:
        break;
    }
}

void clAdManager::mOnRewardedEvent(const stAdEvent& e) {
    switch (e.pEvent) {
    case enAdEvent::Loaded:
        engine::log("Rewarded ad loaded with response : " + e.pText);
        break;
    case enAdEvent::LoadFailed:
        engine::logError("Rewarded ad failed to load an ad with error : " + e.pText);
        // A failed fetch must not hold the request for the rest of the launch: the next game
        // over that the counters allow fetches again.
        pRequest.pVideoReward = false;
        break;
    case enAdEvent::Paid:
        engine::log(paid("Rewarded ad", e));
        break;
    case enAdEvent::Impression:
        engine::log("Rewarded ad recorded an impression.");
        break;
    case enAdEvent::Clicked:
        engine::log("Rewarded ad was clicked.");
        break;
    case enAdEvent::Opened:
        engine::log("Rewarded ad full screen content opened.");
        clNotificationCenter::PostNotification(this, "NTF_VIDEO_REWARD_SHOWN");
        // Once the video is on screen the request is used up, and mAvaliate may count towards
        // another.
        pRequest.pVideoReward = false;
        break;
    case enAdEvent::Closed:
        // Closing posts nothing. Completion hangs on the Rewarded event alone, so a video left
        // without that event grants nothing.
        engine::log("Rewarded ad full screen content closed.");
        break;
    case enAdEvent::ShowFailed:
        engine::logError("Rewarded ad failed to open full screen content with error : " + e.pText);
        clNotificationCenter::PostNotification(this, "NTF_VIDEO_REWARD_FAILED");
        pRequest.pVideoReward = false;
        break;
    case enAdEvent::Rewarded:
        engine::log("Rewarded ad granted a reward: " + std::to_string(e.pAmount) + " " +
                    e.pRewardType);
        engine::log("NTF_VIDEO_REWARD_COMPLETE");
        // A granted reward also restarts the interstitial's wait, so that the two do not follow
        // each other closely. The interstitial counter is not touched, and while pFirstRun is set
        // the wait is still waived.
        pTimeSpan.pInterstitial = pTimeSpan.pReward = mNow();
        pRequest.pVideoReward = false;
        clNotificationCenter::PostNotification(this, "NTF_VIDEO_REWARD_COMPLETE");
        break;
    }
}

void clAdManager::mOnBannerEvent(const stAdEvent& e) {
    // Banner events are only logged and change no counter, time or flag; the last two kinds are
    // ignored.
    switch (e.pEvent) {
    case enAdEvent::Loaded:
        engine::log("Banner view loaded an ad with response : " + e.pText);
        break;
    case enAdEvent::LoadFailed:
        engine::logError("Banner view failed to load an ad with error : " + e.pText);
        break;
    case enAdEvent::Paid:
        engine::log(paid("Banner view", e));
        break;
    case enAdEvent::Impression:
        engine::log("Banner view recorded an impression.");
        break;
    case enAdEvent::Clicked:
        engine::log("Banner view was clicked.");
        break;
    case enAdEvent::Opened:
        engine::log("Banner view full screen content opened.");
        break;
    case enAdEvent::Closed:
        engine::log("Banner view full screen content closed.");
        break;
    case enAdEvent::ShowFailed:
    case enAdEvent::Rewarded:
        break;
    }
}

// [SECTION] Names and summary

const char* clAdManager::mName(enPrgCtrl aState) {
    switch (aState) {
    case enPrgCtrl::Null:
        return "Null";
    case enPrgCtrl::AppTrackingStatus:
        return "AppTrackingStatus";
    case enPrgCtrl::RequestConsent:
        return "RequestConsent";
    case enPrgCtrl::ConsentStatus:
        return "ConsentStatus";
    case enPrgCtrl::Initiate:
        return "Initiate";
    }
    // Reached only by a value that matches none of the enumerators.
    return "?";
}

void clAdManager::mDescribe(nlohmann::json& j) const {
    j["pPrgCtrl"] = mName(pPrgCtrl);
    j["adsOn"] = mAdsOn();
    j["consent"] = consentName(pConsent.get());
    j["nonPersonalised"] = mNonPersonalised();
    j["pConsentTimeout"] = pConsentTimeout;
    j["pFirstRun"] = pFirstRun;
    j["pSuppressBanners"] = pSuppressBanners;
    j["pCounter"] = {{"pBanner", pCounter.pBanner},
                     {"pInterstitial", pCounter.pInterstitial},
                     {"pVideoReward", pCounter.pVideoReward}};
    // The raw ticks stand beside the seconds gone by, which are worked out at the moment the
    // summary is taken.
    j["pTimeSpan"] = {{"pInterstitial", pTimeSpan.pInterstitial},
                      {"pReward", pTimeSpan.pReward},
                      {"secondsSinceInterstitial", mSecondsSince(pTimeSpan.pInterstitial)},
                      {"secondsSinceReward", mSecondsSince(pTimeSpan.pReward)}};
    j["pRequest"] = {{"pBanner", pRequest.pBanner},
                     {"pInterstitial", pRequest.pInterstitial},
                     {"pVideoReward", pRequest.pVideoReward}};
    j["loaded"] = {{"interstitial", mIsInterstitialLoaded()},
                   {"videoReward", mIsVideoRewardLoaded()}};
    j["covering"] = pAds && pAds->mCovering();
    // The banner, countdown and consentForm keys exist only with the desktop services; for another
    // kind the cast gives null and the key is left out.
    if (auto* desktop = dynamic_cast<const clDesktopAds*>(pAds.get())) {
        j["banner"] = desktop->mBannerShown();
        j["countdown"] = desktop->mCountdown();
    }
    if (auto* consent = dynamic_cast<const clDesktopConsent*>(pConsent.get()))
        j["consentForm"] = consent->mFormShown();
    // While an ad or the consent form covers the screen: where a tap answers, in pixels.
    nlohmann::json buttons = nlohmann::json::array();
    const auto add = [&buttons](const engine::Rect& r) {
        // A rectangle without area cannot be tapped, so it is not listed.
        if (r.width > 0 && r.height > 0) buttons.push_back({r.x, r.y, r.width, r.height});
    };
    if (auto* desktop = dynamic_cast<const clDesktopAds*>(pAds.get());
        desktop && desktop->mCovering())
        add(desktop->mCloseButton());
    if (auto* consent = dynamic_cast<const clDesktopConsent*>(pConsent.get());
        consent && consent->mFormShown()) {
        add(consent->mYesButton());
        add(consent->mNoButton());
    }
    // j.value gives false when consentForm was never written, whereas indexing would add a null
    // entry. The overlay key is therefore present only while something covers the screen.
    if (j["covering"] == true || j.value("consentForm", false))
        j["overlay"] = {{"buttons", std::move(buttons)}};
}

// [SECTION] Banner cover

void clAdsCover::readTemplate(engine::TemplateReader& r) {
    adsCover = r.object("adsCover");
}

void clAdsCover::onFrame() {
    // The phone flag is polled for cWATCH_TIME seconds instead of being read once, so it may still
    // be set shortly after the start.
    if (clMenuCamera::isIphoneX) {
        if (engine::SceneObject* cover = adsCover.get())
            cover->transform().translate(engine::Vec3(0, cOFFSET, 0));
        // translate moves the cover from where it stands, so without switching off here the offset
        // would be added again on every frame.
        setEnabled(false);
        return;
    }
    elapsedTime += scene().time().deltaTime();
    if (elapsedTime > cWATCH_TIME) setEnabled(false);
}
