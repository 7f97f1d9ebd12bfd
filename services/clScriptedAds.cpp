/*
 * Plays the part of an ad service and a consent service whose outcomes are set beforehand through
 * cue fields. Requests change the flags at once but put their answers in a queue, which mDeliver
 * hands over at its next call. The ad class keeps the one full-screen ad in pOnScreen, from mShow
 * until mFinish, while the banner has a flag of its own. The consent class queues closures instead
 * of events.
 */
#include "services/clScriptedAds.h"

// [SECTION] Ads

void clScriptedAds::mQueue(enAdFormat aFormat, enAdEvent aEvent, std::string aText) {
    stAdEvent e;
    e.pFormat = aFormat;
    e.pEvent = aEvent;
    e.pText = std::move(aText);
    if (aEvent == enAdEvent::Rewarded) {
        e.pAmount = 10;
        e.pRewardType = "coins";
    }
    if (aEvent == enAdEvent::Paid) {
        e.pValue = 1200;
        e.pCurrency = "EUR";
    }
    pQueue.push_back(std::move(e));
}

void clScriptedAds::mInitialise(tInitialised aDone) {
    pInitialise = std::move(aDone);
}

void clScriptedAds::mLoad(enAdFormat aFormat, const std::string& aUnit,
                          const stAdRequest& aRequest) {
    pLoads.push_back({aFormat, aUnit, aRequest.pNonPersonalised});
    auto& cues = pFailLoads[static_cast<int>(aFormat)];
    const bool fail = !cues.empty() && cues.front();
    if (!cues.empty()) cues.pop_front();
    // A failed load also clears an ad of this format that was loaded earlier, so mCanShow turns
    // false.
    pLoaded[static_cast<int>(aFormat)] = !fail;
    mQueue(aFormat, fail ? enAdEvent::LoadFailed : enAdEvent::Loaded,
           fail ? "No fill." : "scripted response");
}

bool clScriptedAds::mCanShow(enAdFormat aFormat) const {
    return pLoaded[static_cast<int>(aFormat)];
}

void clScriptedAds::mShow(enAdFormat aFormat) {
    const int f = static_cast<int>(aFormat);
    ++pShows[f];
    if (aFormat == enAdFormat::Banner) {
        pBannerShown = pLoaded[f];
        return;
    }
    // A show failed by the cue leaves pLoaded set, so the same ad can be shown again without a new
    // load.
    if (pFailNextShow || !pLoaded[f]) {
        pFailNextShow = false;
        mQueue(aFormat, enAdEvent::ShowFailed, "Internal error.");
        return;
    }
    pLoaded[f] = false;
    pOnScreen = f;
    mQueue(aFormat, enAdEvent::Opened);
    mQueue(aFormat, enAdEvent::Impression);
    mQueue(aFormat, enAdEvent::Paid);
}

void clScriptedAds::mFinish(bool aWithReward) {
    if (pOnScreen < 0) return;
    const auto format = static_cast<enAdFormat>(pOnScreen);
    // The reward is queued before the close, so a listener has it by the time the ad closes.
    if (format == enAdFormat::Rewarded && aWithReward) mQueue(format, enAdEvent::Rewarded);
    mQueue(format, enAdEvent::Closed);
    pOnScreen = -1;
}

void clScriptedAds::mHide(enAdFormat aFormat) {
    if (aFormat == enAdFormat::Banner) pBannerShown = false;
}

void clScriptedAds::mDestroy(enAdFormat aFormat) {
    pLoaded[static_cast<int>(aFormat)] = false;
    if (aFormat == enAdFormat::Banner) pBannerShown = false;
}

void clScriptedAds::mDeliver(float aDeltaTime, const tEvents& aEvents) {
    (void)aDeltaTime;
    if (pInitialise) {
        // Moved out first, so that the callback can register a new one without it being cleared
        // afterwards.
        auto done = std::move(pInitialise);
        pInitialise = nullptr;
        pInitialised = !pFailInitialise;
        done(pFailInitialise ? std::nullopt : std::optional<std::string>("scripted: ready"));
    }
    std::vector<stAdEvent> events;
    // Events that a handler causes go to the emptied queue and wait for the next call; pushed into
    // the list being walked, they could invalidate the loop.
    events.swap(pQueue);
    for (const stAdEvent& e : events) aEvents(e);
}

// [SECTION] Consent

void clScriptedConsent::mRequestUpdate(bool aUnderAgeOfConsent, tDone aDone) {
    ++pUpdates;
    pUnderAgeTag = aUnderAgeOfConsent;
    // The cues are read at delivery, so pAnswer and pFailUpdate can still be changed after the
    // request.
    pQueue.push_back([this, done = std::move(aDone)] {
        if (pFailUpdate) return done(std::string("scripted: consent information unavailable"));
        pStatus = pAnswer;
        done(std::nullopt);
    });
}

void clScriptedConsent::mLoadForm(tDone aDone) {
    ++pFormLoads;
    pQueue.push_back([this, done = std::move(aDone)] {
        done(pHasForm ? std::nullopt : std::optional<std::string>("scripted: no form"));
    });
}

void clScriptedConsent::mShowForm(tDone aDismissed) {
    ++pFormShows;
    pDismissed = std::move(aDismissed);
}

void clScriptedConsent::mAnswerForm(bool aYes) {
    if (!pDismissed) return;
    pYes = aYes;
    pStatus = enConsentStatus::Obtained;
    pQueue.push_back([done = std::move(pDismissed)] { done(std::nullopt); });
    // A moved-from function has no specified state; the explicit null makes mFormShown false.
    pDismissed = nullptr;
}

void clScriptedConsent::mDeliver(float aDeltaTime) {
    (void)aDeltaTime;
    std::vector<std::function<void()>> calls;
    calls.swap(pQueue);
    for (auto& call : calls) call();
}
