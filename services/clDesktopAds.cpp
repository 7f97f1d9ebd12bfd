/*
 * Stands in for a phone network's ads and consent on the desktop, with screens drawn by the game
 * itself. Requests change the state at once, but their answers wait in a queue or a kept callback
 * until the frame step mDeliver, which reads the taps first and then hands everything over. mDraw
 * paints from that same state, and both take the button boxes from the same functions, so a button
 * can be tapped just where it is seen. Loading fills a format's slot, showing a full-screen ad
 * empties it, and pShowing admits one such ad at a time. The consent half follows the same pattern
 * and keeps the player's answer in a one-byte file.
 */
#include "services/clDesktopAds.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"

namespace {

constexpr int cDEPTH = -50; // over the menus and their popups
constexpr float cTIP_SECONDS = 8.0f;

// The tap of this frame: a finger that came down, or the left mouse button.
bool tappedAt(engine::Scene& aScene, const engine::Rect& aRect) {
    // An empty box stands for a button that is not there: mCloseButton returns one while the ad
    // may not be closed.
    if (aRect.width <= 0) return false;
    const engine::Input& in = aScene.input();
    for (const engine::Touch& t : in.touches())
        if (t.phase == engine::TouchPhase::Began && aRect.contains(t.position)) return true;
    return in.mouseButtonDown(0) && aRect.contains(in.mousePosition());
}

// A line of the panel, set smaller where the screen is too narrow for it at its size: the sizes
// follow the screen's height, the panel its width.
constexpr float cFIT_SHARE = 0.94f; // of a box's width, the rest left as margin
// Only the box's width counts here, so callers that merely measure may pass any y or height.
float fitted(engine::Gui& aGui, const engine::Rect& aRect, std::string_view aText, float aSize) {
    return aGui.fittingSize(aText, aSize, aRect.width * cFIT_SHARE);
}

void line(engine::Gui& aGui, const engine::Rect& aRect, std::string_view aText, float aSize,
          const engine::Color& aColor,
          engine::TextAnchor aAnchor = engine::TextAnchor::MiddleCenter) {
    aGui.fittedLabel(aRect, aText, aSize, aColor, aAnchor, cFIT_SHARE);
}

// The shadow goes first so that the fill covers it. Screen y grows upwards, hence the minus that
// drops the shadow below the button.
void button(engine::Gui& aGui, const engine::Rect& aRect, const std::string& aText,
            const engine::Color& aFill, const engine::Color& aInk) {
    aGui.drawRect({aRect.x + 4, aRect.y - 6, aRect.width, aRect.height}, {0, 0, 0, 0.35f});
    aGui.drawRect(aRect, aFill);
    line(aGui, aRect, aText, aRect.height * 0.46f, aInk);
}

// The house screens' panel and the boxes of the interstitial's lines, in pixels of a w x h screen.
engine::Rect panelBox(float w, float h) {
    // On a 1000 x 2000 screen this is x 80, y 240, 840 wide and 1520 high, so the top edge is at
    // 1760. The other boxes take their height positions from the screen, not from the panel, and
    // have to be moved with it.
    return {w * 0.08f, h * 0.12f, w * 0.84f, h * 0.76f};
}

engine::Rect titleBox(float w, float h) {
    const engine::Rect panel = panelBox(w, h);
    return {panel.x, h * 0.74f, panel.width, h * 0.1f};
}

engine::Rect lineBox(float w, float h, float y) {
    const engine::Rect panel = panelBox(w, h);
    return {panel.x + panel.width * 0.03f, y, panel.width * 0.94f, h * 0.07f};
}

engine::Rect footerBox(float w, float h) {
    const engine::Rect panel = panelBox(w, h);
    return {panel.x, h * 0.29f, panel.width, h * 0.04f};
}

engine::Rect closeBox(float w, float h) {
    return {w * 0.25f, h * 0.17f, w * 0.5f, h * 0.085f};
}

constexpr const char* cFOOTER = "a message from the Gyrolla team";

} // namespace

// [SECTION] Looks

void stHouseLooks::mRead(engine::TemplateReader& r) {
    // The field's present value goes in with each key as the fallback, so the defaults live in the
    // struct; the tips are read without one.
    pBackdrop = r.color("backdrop", pBackdrop);
    pPanel = r.color("panel", pPanel);
    pAccent = r.color("accent", pAccent);
    pText = r.color("text", pText);
    pDim = r.color("dim", pDim);
    pBanner = r.color("banner", pBanner);
    pBannerHeight = r.number("bannerHeight", pBannerHeight);
    pRewardSeconds = r.number("rewardSeconds", pRewardSeconds);
    pTitle = r.text("title", pTitle);
    pBannerText = r.text("bannerText", pBannerText);
    pCloseText = r.text("closeText", pCloseText);
    pRewardTitle = r.text("rewardTitle", pRewardTitle);
    pRewardWait = r.text("rewardWait", pRewardWait);
    pRewardReady = r.text("rewardReady", pRewardReady);
    pTips = r.texts("tips");
}

// [SECTION] Ads

clDesktopAds::clDesktopAds(engine::Scene& aScene, stHouseLooks aLooks, tContent aContent)
    : pScene(aScene), pLooks(std::move(aLooks)), pContent(std::move(aContent)) {}

// Nothing starts here: the callback is kept and answered by the next mDeliver. A second call
// before that replaces the first callback.
void clDesktopAds::mInitialise(tInitialised aDone) {
    pInitialised = std::move(aDone);
}

// Queues an event for the next hand-over. The reward's amount and type are filled in here, so
// callers name only the event.
void clDesktopAds::mQueue(enAdFormat aFormat, enAdEvent aEvent, std::string aText) {
    stAdEvent e;
    e.pFormat = aFormat;
    e.pEvent = aEvent;
    e.pText = std::move(aText);
    if (aEvent == enAdEvent::Rewarded) {
        e.pAmount = 1;
        e.pRewardType = "house";
    }
    pQueue.push_back(std::move(e));
}

void clDesktopAds::mLoad(enAdFormat aFormat, const std::string& aUnit,
                         const stAdRequest& aRequest) {
    // The slot counts as loaded at once, so mCanShow can be true before the Loaded event has been
    // handed over. pShown is left alone: reloading a banner that is up does not take it down.
    stSlot& s = slot(aFormat);
    s.pLoaded = true;
    s.pRequest = aRequest;
    // Its lines are measured while it waits, a line a frame, so that its first frame on the
    // screen does not measure them all (those that changed by then are measured there).
    if (aFormat == enAdFormat::Interstitial) {
        // The content is asked for here only to measure it; mShow asks again for what will be
        // displayed. Setting pWarmNext to 0 starts a new measuring pass for this load.
        pWarmLines = pContent ? pContent().pLines : std::vector<std::string>{};
        pWarmNext = 0;
    }
    // House ads are in the game: every load succeeds, on the next frame like a real answer.
    mQueue(aFormat, enAdEvent::Loaded,
           "{unit: " + aUnit + ", source: house, personalised: " +
               (aRequest.pNonPersonalised ? "no" : "yes") + "}");
}

// False for every format while a full-screen ad is up, even for one that is loaded.
bool clDesktopAds::mCanShow(enAdFormat aFormat) const {
    return slot(aFormat).pLoaded && pShowing == enShowing::None;
}

void clDesktopAds::mShow(enAdFormat aFormat) {
    stSlot& s = slot(aFormat);
    if (!s.pLoaded) {
        mQueue(aFormat, enAdEvent::ShowFailed, "no ad is loaded");
        return;
    }
    // A banner only gets its flag set and queues no event. This comes before the check of
    // pShowing, so a banner asked for under a full-screen ad appears once that ad closes.
    if (aFormat == enAdFormat::Banner) {
        s.pShown = true;
        return;
    }
    if (pShowing != enShowing::None) {
        mQueue(aFormat, enAdEvent::ShowFailed, "another ad is on the screen");
        return;
    }
    pShowing = aFormat == enAdFormat::Interstitial ? enShowing::Interstitial : enShowing::Rewarded;
    // Kept for as long as the ad is up, so the lines do not change under the player's eyes.
    pShownContent = pContent ? pContent() : stHouseContent{};
    // Only a rewarded video makes the player wait; at 0 the close button is available from the
    // start.
    pCountdown = aFormat == enAdFormat::Rewarded ? pLooks.pRewardSeconds : 0.0f;
    pShownTime = 0;
    s.pLoaded = false; // a full-screen ad is shown once
    mQueue(aFormat, enAdEvent::Opened);
    mQueue(aFormat, enAdEvent::Impression);
}

// A full-screen ad is not hidden from outside; it leaves the screen through mClose.
void clDesktopAds::mHide(enAdFormat aFormat) {
    if (aFormat == enAdFormat::Banner) pBanner.pShown = false;
}

// Clears the slot only: a full-screen ad already on the screen stays, and events already queued
// are still delivered.
void clDesktopAds::mDestroy(enAdFormat aFormat) {
    slot(aFormat) = stSlot{};
}

// Both the tap test and the drawing use this box, so while the countdown runs the button is
// neither shown nor answered.
engine::Rect clDesktopAds::mCloseButton() const {
    if (pShowing == enShowing::None || pCountdown > 0) return {};
    return closeBox(static_cast<float>(pScene.screenWidth()),
                    static_cast<float>(pScene.screenHeight()));
}

void clDesktopAds::mWarmInterstitial(engine::Gui& g) {
    // What the interstitial fits to its boxes, as it will when shown: the title, the lines as
    // they read when it was loaded, the footer and the close button. The GUI keeps the sizes.
    // One pass a load: a GUI that has since let a size go measures it again at the show.
    if (pWarmNext >= pWarmLines.size() + 3) return;
    // With 4 lines, index 0 is the title, 1 to 4 the lines, 5 the footer and 6 the close button;
    // at 7 = 4 + 3 the pass is over.
    const std::size_t i = pWarmNext++;
    const float w = static_cast<float>(pScene.screenWidth());
    const float h = static_cast<float>(pScene.screenHeight());
    // Boxes, texts and sizes here repeat those mDraw uses for the interstitial. Change them in
    // both places, or the pass measures something the show never asks for.
    if (i == 0) {
        fitted(g, titleBox(w, h), pLooks.pTitle, h * 0.075f);
    } else if (i <= pWarmLines.size()) {
        fitted(g, lineBox(w, h, 0), pWarmLines[i - 1], h * 0.036f);
    } else if (i == pWarmLines.size() + 1) {
        fitted(g, footerBox(w, h), cFOOTER, h * 0.024f);
    } else {
        const engine::Rect close = closeBox(w, h);
        fitted(g, close, pLooks.pCloseText, close.height * 0.46f);
    }
}

// Needs an ad on the screen, as anything but an interstitial is taken for a rewarded video. Both
// callers make sure that the countdown has run out, so the reward cannot be earned early. Rewarded
// is queued before Closed, so the game knows of the reward by the time it hears that the ad is
// gone.
void clDesktopAds::mClose() {
    const enAdFormat format =
        pShowing == enShowing::Interstitial ? enAdFormat::Interstitial : enAdFormat::Rewarded;
    if (format == enAdFormat::Rewarded) mQueue(format, enAdEvent::Rewarded);
    mQueue(format, enAdEvent::Closed);
    pShowing = enShowing::None;
}

void clDesktopAds::mDeliver(float aDeltaTime, const tEvents& aEvents) {
    if (pInitialised) {
        // Moved out and cleared before the call, so it is answered once and the callback may
        // itself call mInitialise. A moved-from std::function is not sure to be empty, hence the
        // explicit nullptr.
        auto done = std::move(pInitialised);
        pInitialised = nullptr;
        done(std::string("{adapter: house, state: ready, latency: 0}"));
    }
    if (pShowing != enShowing::None) {
        // With steps of 0.016 s the first one after the show leaves pShownTime at 0.016, not above
        // aDeltaTime, so a tap is ignored; the second makes it 0.032 and taps count. An unattended
        // close also waits for the countdown: set to 2 s, it closes a 5 s video only when the 5 s
        // are over.
        pShownTime += aDeltaTime;
        if (pCountdown > 0) pCountdown = std::max(0.0f, pCountdown - aDeltaTime);
        // The tap that showed the ad must not close it.
        if (pShownTime > aDeltaTime && tappedAt(pScene, mCloseButton()))
            mClose();
        else if (pUnattendedClose > 0 && pShownTime >= pUnattendedClose && pCountdown <= 0)
            mClose();
    }
    // Swapped out because a handler may load or show an ad, which adds to pQueue; that would upset
    // the loop over it. Such new events go out in the next frame. Events queued by mClose just
    // above still go out in this one.
    std::vector<stAdEvent> events;
    events.swap(pQueue);
    for (const stAdEvent& e : events) aEvents(e);
}

void clDesktopAds::mDraw(engine::Gui& g) {
    const float w = static_cast<float>(pScene.screenWidth());
    const float h = static_cast<float>(pScene.screenHeight());
    const int oldDepth = g.depth;
    g.depth = cDEPTH;
    const double t = pScene.time().unscaledTime();

    // The banner gives way to a full-screen ad but keeps pShown, so it returns by itself
    // afterwards.
    if (pBanner.pShown && pShowing == enShowing::None) {
        // Rounded to whole pixels, so that the accent strip sits exactly on the banner's top edge.
        const float bh = std::round(h * pLooks.pBannerHeight);
        g.drawRect({0, 0, w, bh}, pLooks.pBanner);
        g.drawRect({0, bh - 3, w, 3}, pLooks.pAccent);
        const engine::Rect tag{w * 0.03f, bh * 0.22f, bh * 0.9f, bh * 0.56f};
        g.drawRect(tag, pLooks.pAccent);
        g.label(tag, "AD", tag.height * 0.6f, pLooks.pBanner);
        // The banner's own text or one of the tips in turn, not copied: it is drawn every frame.
        const std::string* text = &pLooks.pBannerText;
        if (!pLooks.pTips.empty()) {
            // Slot 0 is the banner's own text, the others are the tips. With 3 tips at t = 20 s:
            // 20 / 8 gives 2, 2 % 4 is 2, so pTips[1] shows.
            const auto n = static_cast<std::size_t>(t / cTIP_SECONDS) % (pLooks.pTips.size() + 1);
            if (n > 0) text = &pLooks.pTips[n - 1];
        }
        const float left = tag.x + tag.width + w * 0.03f;
        line(g, {left, 0, w * 0.97f - left, bh}, *text, bh * 0.36f, pLooks.pText,
             engine::TextAnchor::MiddleLeft);
    }

    // Measures only while the interstitial waits and no full-screen ad is up, one text per
    // drawing.
    if (pShowing == enShowing::None && slot(enAdFormat::Interstitial).pLoaded) mWarmInterstitial(g);

    if (pShowing != enShowing::None) {
        const bool rewarded = pShowing == enShowing::Rewarded;
        // Painted from back to front: backdrop, shadow, panel, accent edge, then the texts.
        g.drawRect({0, 0, w, h}, pLooks.pBackdrop);
        const engine::Rect panel = panelBox(w, h);
        g.drawRect({panel.x + 8, panel.y - 10, panel.width, panel.height}, {0, 0, 0, 0.4f});
        g.drawRect(panel, pLooks.pPanel);
        g.drawRect({panel.x, panel.y + panel.height - 8, panel.width, 8}, pLooks.pAccent);
        line(g, titleBox(w, h), rewarded ? pLooks.pRewardTitle : pLooks.pTitle, h * 0.075f,
             pLooks.pAccent);
        if (rewarded) {
            if (pCountdown > 0) {
                line(g, {panel.x, h * 0.62f, panel.width, h * 0.06f}, pLooks.pRewardWait, h * 0.04f,
                     pLooks.pDim);
                // Rounded up, so 4.2 s left reads 5 and the number never shows 0 while the player
                // still has to wait.
                g.label({panel.x, h * 0.43f, panel.width, h * 0.18f},
                        std::to_string(static_cast<int>(std::ceil(pCountdown))), h * 0.17f,
                        pLooks.pText);
            } else {
                g.label({panel.x, h * 0.45f, panel.width, h * 0.18f}, "+100", h * 0.15f,
                        pLooks.pAccent);
            }
            // How much of the wait is over.
            const float done =
                pLooks.pRewardSeconds > 0 ? 1.0f - pCountdown / pLooks.pRewardSeconds : 1.0f;
            // With 2 s left of 5 the bar is filled to 1 - 2 / 5 = 0.6 of its width. A reward time
            // of 0 counts as done, which avoids dividing by it.
            const engine::Rect bar{panel.x + panel.width * 0.1f, h * 0.34f, panel.width * 0.8f,
                                   h * 0.022f};
            g.drawRect(bar, {0, 0, 0, 0.35f});
            g.drawRect({bar.x, bar.y, bar.width * done, bar.height}, pLooks.pAccent);
        } else {
            // One size for the lines, the one the longest of them fits at.
            float size = h * 0.036f;
            for (const std::string& text : pShownContent.pLines)
                size = std::min(size, fitted(g, lineBox(w, h, 0), text, h * 0.036f));
            // Lines run downwards from 0.64 h in steps of 0.08 h, and nothing here limits their
            // number. The fourth box starts at 0.40 h; a fifth would start at 0.32 h and reach
            // into the footer's box, which ends at 0.33 h.
            float y = h * 0.64f;
            for (const std::string& text : pShownContent.pLines) {
                g.label(lineBox(w, h, y), text, size, pLooks.pText);
                y -= h * 0.08f;
            }
            line(g, footerBox(w, h), cFOOTER, h * 0.024f, pLooks.pDim);
        }
        const engine::Rect close = mCloseButton();
        if (close.width > 0)
            button(g, close, rewarded ? pLooks.pRewardReady : pLooks.pCloseText, pLooks.pAccent,
                   pLooks.pPanel);
    }
    // The GUI is shared with the rest of the game, so its depth is put back for whoever draws
    // next.
    g.depth = oldDepth;
}

// [SECTION] Consent

clDesktopConsent::clDesktopConsent(engine::Scene& aScene, bool aAsk,
                                   std::filesystem::path aChoiceFile, stHouseLooks aLooks)
    : pScene(aScene), pAsk(aAsk), pChoiceFile(std::move(aChoiceFile)), pLooks(std::move(aLooks)) {}

// The status is settled here, before aDone is queued, so the callback can rely on mStatus. Without
// pAsk no consent is needed and the file is not looked at.
void clDesktopConsent::mRequestUpdate(bool aUnderAgeOfConsent, tDone aDone) {
    (void)aUnderAgeOfConsent;
    pStatus = enConsentStatus::NotRequired;
    if (pAsk) {
        // A kept choice is one byte: '1' personalised ads allowed, '0' refused.
        std::vector<std::uint8_t> bytes;
        std::string error;
        // Holds unless a valid choice is found below, so a missing or damaged file leads to the
        // question being asked.
        pStatus = enConsentStatus::Required;
        if (engine::Platform::fileExists(pChoiceFile)) {
            if (engine::Platform::readFile(pChoiceFile, bytes, error) && bytes.size() == 1 &&
                (bytes[0] == '0' || bytes[0] == '1')) {
                // Obtained means that the player has answered, not that they agreed: a kept '0'
                // gives Obtained with pYes false.
                pStatus = enConsentStatus::Obtained;
                pYes = bytes[0] == '1';
            } else {
                engine::logWarning("clDesktopConsent: the kept choice is unreadable; asking again");
            }
        }
    }
    pQueue.push_back([done = std::move(aDone)] { done(std::nullopt); });
}

void clDesktopConsent::mLoadForm(tDone aDone) {
    pQueue.push_back([this, done = std::move(aDone)] {
        done(pAsk ? std::nullopt : std::optional<std::string>("no consent form is needed"));
    });
}

void clDesktopConsent::mShowForm(tDone aDismissed) {
    // A kept callback is also the sign that the form is up: mDraw and mDeliver test it, so an
    // empty one would show no form.
    pDismissed = std::move(aDismissed);
}

engine::Rect clDesktopConsent::mYesButton() const {
    const float w = static_cast<float>(pScene.screenWidth());
    const float h = static_cast<float>(pScene.screenHeight());
    return {w * 0.14f, h * 0.3f, w * 0.72f, h * 0.08f};
}

// Ends at 0.27 h, below the yes button's start at 0.30 h, so one tap cannot hit both.
engine::Rect clDesktopConsent::mNoButton() const {
    const float w = static_cast<float>(pScene.screenWidth());
    const float h = static_cast<float>(pScene.screenHeight());
    return {w * 0.14f, h * 0.19f, w * 0.72f, h * 0.08f};
}

// Status and choice are set before the callback is queued, so it sees the new answer. If the file
// cannot be written, the answer still holds for this run but is not kept.
void clDesktopConsent::mAnswer(bool aYes) {
    pYes = aYes;
    pStatus = enConsentStatus::Obtained;
    std::string error;
    if (!engine::Platform::writeFile(pChoiceFile, {static_cast<std::uint8_t>(aYes ? '1' : '0')},
                                     error))
        engine::logError("clDesktopConsent::mAnswer -> Exception: " + error);
    // Clearing pDismissed takes the form down and stops further taps from answering it again.
    auto done = std::move(pDismissed);
    pDismissed = nullptr;
    pQueue.push_back([done = std::move(done)] { done(std::nullopt); });
}

void clDesktopConsent::mDeliver(float aDeltaTime) {
    (void)aDeltaTime;
    // Taps are read before the queue runs, so a form opened by one of the calls below cannot be
    // answered by this same frame's tap. The dismissal that mAnswer queues is still delivered in
    // this frame.
    if (pDismissed) {
        if (tappedAt(pScene, mYesButton()))
            mAnswer(true);
        else if (tappedAt(pScene, mNoButton()))
            mAnswer(false);
    }
    std::vector<std::function<void()>> calls;
    // A callback may ask for the next step, such as loading the form after the update. That lands
    // in the emptied pQueue and runs in the next frame, so the loop never walks a vector that is
    // growing.
    calls.swap(pQueue);
    for (auto& call : calls) call();
}

void clDesktopConsent::mDraw(engine::Gui& g) {
    if (!pDismissed) return;
    const float w = static_cast<float>(pScene.screenWidth());
    const float h = static_cast<float>(pScene.screenHeight());
    const int oldDepth = g.depth;
    // One step in front of the ads, so the question covers a banner or a full-screen ad.
    g.depth = cDEPTH - 1;
    g.drawRect({0, 0, w, h}, pLooks.pBackdrop);
    const engine::Rect panel{w * 0.08f, h * 0.12f, w * 0.84f, h * 0.76f};
    g.drawRect({panel.x + 8, panel.y - 10, panel.width, panel.height}, {0, 0, 0, 0.4f});
    g.drawRect(panel, pLooks.pPanel);
    g.drawRect({panel.x, panel.y + panel.height - 8, panel.width, 8}, pLooks.pAccent);
    line(g, {panel.x, h * 0.74f, panel.width, h * 0.08f}, "YOUR PRIVACY", h * 0.06f,
         pLooks.pAccent);
    const char* lines[] = {
        "Gyrolla is free and paid for by ads.", "May our ad partners use data from this",
        "device to choose ads that suit you?", "Either way you get the same game.",
        "Your answer is kept on this computer."};
    // One size for the lines, the one the longest of them fits at: a paragraph, not a ladder of
    // sizes on a narrow phone.
    float size = h * 0.03f;
    for (const char* text : lines)
        size = std::min(size, fitted(g, {panel.x, 0, panel.width, h * 0.05f}, text, h * 0.03f));
    // The five lines start at 0.64 h and the last sits at 0.44 h, clear of the yes button, whose
    // top is at 0.38 h. Another line or a larger step has to keep that gap.
    float y = h * 0.64f;
    for (const char* text : lines) {
        g.label({panel.x, y, panel.width, h * 0.05f}, text, size, pLooks.pText);
        y -= h * 0.05f;
    }
    button(g, mYesButton(), "YES, PERSONALISED ADS", pLooks.pAccent, pLooks.pPanel);
    button(g, mNoButton(), "NO, ONLY GENERAL ADS", pLooks.pDim, pLooks.pPanel);
    g.depth = oldDepth;
}
