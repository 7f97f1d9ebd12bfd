/*
 * Connects the game to a leaderboard and achievement service and draws the full-screen board for
 * the local one. The wrapper is the gate: it turns calls away on Android, gathers the facts of a
 * finished run and passes score and achievement progress to the client. The client owns the
 * service, signs in when it is created and keeps a copy of the achievements, read again after
 * accepted reports. With the local leaderboard as its service, the client also supplies the data
 * that the view and the state summary read. The view draws and tests taps against the same
 * rectangles, and keeps its proof marks from its last refresh.
 */
#include "services/clGameCenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "conductor/clGameManager.h"
#include "core/clAuxFunctions.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuTouchComponent.h"
#include "profile/clProfileManager.h"

namespace {

// Null while there is no game manager, so callers test the result before they use it.
engine::Scene* gameScene() {
    clGameManager* gm = clGameRefs::pGameManager.get();
    return gm ? &gm->scene() : nullptr;
}

// Without a scene the answer is false, so early calls are treated as coming from a desktop.
bool onAndroid() {
    engine::Scene* s = gameScene();
    return s && s->platform().kind() == engine::PlatformKind::Android;
}

} // namespace

// [SECTION] Client

clGameCenter& clGameCenter::pInstance() {
    // The instance is stored before anything else runs, so a nested call made during the setup
    // below finds it and does not build a second one.
    if (!instance) {
        instance = std::make_unique<clGameCenter>();
        instance->pService = sServiceFactory ? sServiceFactory() : nullptr;
        // Covers both a missing factory and a factory that returns null: the client needs a
        // service, since later calls use pService without testing it.
        if (!instance->pService)
            instance->pService = std::make_unique<clLocalLeaderboard>(
                std::filesystem::path(clAuxFunctions::mGetApplicationSavePath()));
        if (auto* local = instance->mLocal())
            local->mSetShow([](bool aAchievements) {
                if (engine::Scene* s = gameScene()) clLeaderboardView::mShow(*s, aAchievements);
            });
        // Comes after the show callback is set, so the service is fully wired before sign-in
        // starts.
        instance->mInitialize();
        engine::StateSummary::instance().add("clGameCenter", [](nlohmann::json& j) {
            if (instance) instance->mDescribe(j);
        });
    }
    return *instance;
}

// The summary entry tests the instance itself, so it does nothing between these two steps. The
// next pInstance() call builds a fresh client and signs in again.
void clGameCenter::mReset() {
    instance.reset();
    engine::StateSummary::instance().remove("clGameCenter");
}

// The callback holds a bare this, so it must not run once mReset has destroyed the client.
void clGameCenter::mInitialize() {
    if (!mIsUserAuthenticated())
        pService->mAuthenticate([this](bool aSuccess) { mProcessAuthentication(aSuccess); });
}

void clGameCenter::mProcessAuthentication(bool aSuccess) {
    engine::log(aSuccess ? "Authenticated, checking achievements" : "Failed to authenticate");
    if (aSuccess) mLoadAchievements();
}

// Logs a line at every refusal. Code that merely wants to know, such as the state summary, asks
// the service directly and keeps the log quiet.
bool clGameCenter::mIsUserAuthenticated() const {
    if (pService->mIsAuthenticated()) return true;
    engine::log("User not Authenticated");
    return false;
}

// When the player is not signed in, the call starts a sign-in instead. Its callback loads
// achievements but opens no screen, so the player has to ask again afterwards.
void clGameCenter::mShowLeaderboardUI() {
    if (mIsUserAuthenticated())
        pService->mShowLeaderboard();
    else
        mInitialize();
}

void clGameCenter::mShowAchievementUI() {
    if (mIsUserAuthenticated())
        pService->mShowAchievements();
    else
        mInitialize();
}

// A score that arrives while signed out is dropped, not kept for later.
void clGameCenter::mReportScore(std::int64_t aScore, const std::string& aLeaderBoardID) {
    if (!mIsUserAuthenticated()) return;
    engine::log("Reporting score " + std::to_string(aScore) + " on leaderboard " + aLeaderBoardID);
    pService->mReportScore(aScore, aLeaderBoardID, [](bool aOk) {
        engine::log(aOk ? "Reported score successfully" : "Failed to report score");
    });
}

// True means the report was handed to the service or was not needed because the achievement is
// complete; the service may still refuse it later. Until a list has been loaded nothing counts as
// complete, so the report goes out.
bool clGameCenter::mReportAchievementProgress(const std::string& aID, float aProgress) {
    if (!mIsUserAuthenticated()) {
        engine::logError("GameCenter user not authenticated");
        return false;
    }
    if (mIsAchievementComplete(aID)) return true;
    // The service answers when it knows, which may be frames later: the achievements are read
    // again once it has answered every report sent, and taken at least one of them. A game over
    // reports them all together, and their answers come together too: one read covers them.
    ++pReportsOut;
    pService->mReportAchievementProgress(aID, aProgress, [this](bool aOk) {
        if (aOk)
            pReloadWanted = true;
        else
            engine::log("Failed to report progress");
        // Three reports answered yes, no, yes count 3, 2, 1, 0: the first yes sets the flag and
        // the single read happens at 0. If all are refused, there is no read. A service that
        // answers inside the call brings the count from 1 to 0 each time, so each accepted report
        // is then followed by its own read.
        if (--pReportsOut > 0 || !pReloadWanted) return;
        pReloadWanted = false;
        mLoadAchievements();
    });
    return true;
}

// The service is sent a total, not a step: a kept 40 plus 10 is reported as 50. An achievement
// that is unknown or not yet loaded starts from 0.
bool clGameCenter::mAddAchievementProgress(const std::string& aID, float aPercentageToAdd) {
    const stAchievementRecord* a = mGetAchievement(aID);
    return mReportAchievementProgress(aID, (a ? a->pPercent : 0.0f) + aPercentageToAdd);
}

void clGameCenter::mLoadAchievements() {
    pService->mLoadAchievements([this](std::vector<stAchievementRecord> aList) {
        mProcessLoadedAchievements(std::move(aList));
    });
}

void clGameCenter::mProcessLoadedAchievements(std::vector<stAchievementRecord> aList) {
    // The old copy goes even when the new list is empty, after which lookups find nothing and no
    // achievement counts as complete.
    pAchievements.reset();
    if (aList.empty()) {
        engine::log("Error: no achievements found");
        return;
    }
    pAchievements = std::move(aList);
}

// The pointer leads into pAchievements and is dead after the next load, so use it at once and do
// not store it.
const stAchievementRecord* clGameCenter::mGetAchievement(const std::string& aID) const {
    if (!pAchievements) return nullptr;
    for (const auto& a : *pAchievements)
        if (a.pID == aID) return &a;
    return nullptr;
}

bool clGameCenter::mIsAchievementComplete(const std::string& aID) const {
    const stAchievementRecord* a = mGetAchievement(aID);
    return a && a->pCompleted;
}

void clGameCenter::mDescribe(nlohmann::json& j) const {
    j["signedIn"] = pService->mIsAuthenticated();
    if (const clLocalLeaderboard* local = mLocal()) {
        j["entries"] = nlohmann::json::array();
        for (const auto& e : local->mData().pEntries)
            j["entries"].push_back({{"score", e.pScore},
                                    {"ticks", e.pTicks},
                                    {"frame", e.pFrame},
                                    {"proof", e.pProof},
                                    {"verified", local->mVerified(e)}});
        j["newEntry"] = local->mNewEntry();
        j["runs"] = local->mData().pRuns;
        j["achievements"] = local->mData().pAchievements;
    }
    j["shown"] = static_cast<bool>(clLeaderboardView::sShown);
    if (const clLeaderboardView* v = clLeaderboardView::sShown.get()) {
        j["tab"] = v->pAchievements ? "achievements" : "leaderboard";
        // It covers the screen: where a tap answers, in pixels.
        nlohmann::json buttons = nlohmann::json::array();
        // A button without an area is left out, as there is nothing to tap.
        for (const engine::Rect& r : {v->mCloseButton(), v->mTabButton()})
            if (r.width > 0 && r.height > 0) buttons.push_back({r.x, r.y, r.width, r.height});
        j["overlay"] = {{"buttons", std::move(buttons)}};
    }
}

// [SECTION] Wrapper

clGameCenterWrapper& clGameCenterWrapper::pInstance() {
    if (!instance) instance = std::make_unique<clGameCenterWrapper>();
    return *instance;
}

bool clGameCenterWrapper::mIsUserAuthenticated() const {
    // The platform test comes first, so on Android this question does not create the client.
    // Elsewhere asking it does, and that starts the sign-in.
    return !onAndroid() && clGameCenter::pInstance().mService()->mIsAuthenticated();
}

void clGameCenterWrapper::mStartClient() {
    if (!cENABLED || onAndroid()) return;
    // Called for its side effect alone: creating the client begins the sign-in.
    clGameCenter::pInstance();
}

void clGameCenterWrapper::mShowLeaderboard() {
    // The Android build has no games service of ours: its buttons change nothing.
    if (!cENABLED || onAndroid()) return;
    clGameCenter::pInstance().mShowLeaderboardUI();
}

void clGameCenterWrapper::mShowAchievements() {
    if (!cENABLED || onAndroid()) return;
    clGameCenter::pInstance().mShowAchievementUI();
}

void clGameCenterWrapper::mReportScore(std::int64_t aScore, const std::string& aLeaderBoardName) {
    (void)aLeaderBoardName;
    // Also turns Android away, so nothing below needs its own platform test.
    if (!mIsUserAuthenticated()) return;
    clGameCenter& center = clGameCenter::pInstance();
    engine::Scene* scene = gameScene();
    // The frame and the wall clock go in before the score, so the board already has them when the
    // score arrives.
    if (clLocalLeaderboard* local = center.mLocal(); local && scene)
        local->mSetRunEnd(scene->time().frameCount(), scene->time().wallTicks());
    center.mReportScore(aScore, cIOS_LEADERBOARD_ID);

    stAchievementFacts facts;
    // Read after the score was reported, so this is the count the board holds once it has been
    // given this run.
    if (const clLocalLeaderboard* local = center.mLocal()) facts.pRuns = local->mData().pRuns;
    facts.pScore = static_cast<std::int32_t>(aScore);
    // Without a profile the best score, gems and balls keep their default values, and progress is
    // worked out from the rest.
    if (const clProfileManager* profile = clGameRefs::pProfileManager.get()) {
        facts.pBest = profile->mGetScoreBest();
        facts.pGems = profile->mGetShopTokens();
        const auto shop = profile->mGetShopData();
        facts.pBalls = static_cast<std::int32_t>(shop.pProduct.size());
        // One flag per ball, true when owned: true, false, true gives 3 balls with 2 owned.
        facts.pBallsOwned =
            static_cast<std::int32_t>(std::count(shop.pProduct.begin(), shop.pProduct.end(), true));
    }
    for (const auto& [id, percent] : mAchievementProgress(facts))
        center.mReportAchievementProgress(id, percent);
}

// [SECTION] Screens

void clLeaderboardView::mShow(engine::Scene& aScene, bool aAchievements) {
    // A board that is already open is reused: only its tab and its proof marks change, so there is
    // one view at a time.
    if (!sShown) {
        engine::Ref<engine::SceneObject> o = aScene.templates().instantiate(aScene, cPREFAB);
        if (!o) return; // the template's own error lines say why
        sShown = engine::Ref<clLeaderboardView>(o->getComponent<clLeaderboardView>());
        if (!sShown) {
            engine::logError("clLeaderboardView: " + std::string(cPREFAB) + " has no view");
            return;
        }
    }
    sShown->pAchievements = aAchievements;
    sShown->mRefresh();
}

// Each field's present value is its own fallback, so a template may give only the values it wants
// to change.
void clLeaderboardView::readTemplate(engine::TemplateReader& r) {
    pBackdrop = r.color("backdrop", pBackdrop);
    pPanel = r.color("panel", pPanel);
    pAccent = r.color("accent", pAccent);
    pText = r.color("text", pText);
    pDim = r.color("dim", pDim);
    pHighlight = r.color("highlight", pHighlight);
    pVerifiedColor = r.color("verified", pVerifiedColor);
    pTitle = r.text("title", pTitle);
    pAchievementsTitle = r.text("achievementsTitle", pAchievementsTitle);
}

void clLeaderboardView::onCreate() {
    // Sets this screen's own bit and leaves those of other overlays alone; onDestroy must clear
    // the same bit.
    clMenuTouchComponent::sOverlays |= clMenuTouchComponent::cOVERLAY_LEADERBOARD;
}

void clLeaderboardView::onDestroy() {
    clMenuTouchComponent::sOverlays &= ~clMenuTouchComponent::cOVERLAY_LEADERBOARD;
    // The test keeps a view that is destroyed late from dropping the reference to a newer one.
    if (sShown.get() == this) sShown.reset();
}

// Takes the verdicts once for onGui to use every frame. pVerified runs parallel to the entries by
// index, and a verdict reached later shows only after the next opening or tab change.
void clLeaderboardView::mRefresh() {
    pVerified.clear();
    clLocalLeaderboard::mReapVerifiers();
    if (const clLocalLeaderboard* local = clGameCenter::pInstance().mLocal())
        for (const auto& e : local->mData().pEntries) pVerified.push_back(local->mVerified(e));
}

// Heights count upwards from the bottom of the screen. On 1000 by 2000 pixels this is x 520 to
// 880, y 280 to 430, and the tab button ends at x 480, which leaves a gap of 40. Drawing, taps and
// the state summary all use these two methods, so a change here moves all three together.
engine::Rect clLeaderboardView::mCloseButton() const {
    const float w = static_cast<float>(scene().screenWidth());
    const float h = static_cast<float>(scene().screenHeight());
    return {w * 0.52f, h * 0.14f, w * 0.36f, h * 0.075f};
}

engine::Rect clLeaderboardView::mTabButton() const {
    const float w = static_cast<float>(scene().screenWidth());
    const float h = static_cast<float>(scene().screenHeight());
    return {w * 0.12f, h * 0.14f, w * 0.36f, h * 0.075f};
}

void clLeaderboardView::onFrame() {
    // Unscaled time, so the screen answers taps even when game time is slowed or stopped.
    pShownTime += scene().time().unscaledDeltaTime();
    if (pShownTime < 0.1f) return; // the tap that opened the screen
    const engine::Input& in = scene().input();
    auto tapped = [&](const engine::Rect& r) {
        for (const engine::Touch& t : in.touches())
            if (t.phase == engine::TouchPhase::Began && r.contains(t.position)) return true;
        return in.mouseButtonDown(0) && r.contains(in.mousePosition());
    };
    if (tapped(mCloseButton()) || in.keyDown("Escape")) {
        scene().destroy(object());
        // Leaves at once, so a frame that closes the screen cannot also switch its tab.
        return;
    }
    if (tapped(mTabButton())) {
        pAchievements = !pAchievements;
        mRefresh();
    }
}

void clLeaderboardView::onGui(engine::Gui& g) {
    const float w = static_cast<float>(scene().screenWidth());
    const float h = static_cast<float>(scene().screenHeight());
    // Kept and put back at the end, so whatever is drawn next with this Gui has its own depth
    // again.
    const int oldDepth = g.depth;
    g.depth = -45;
    g.drawRect({0, 0, w, h}, pBackdrop);
    const engine::Rect panel{w * 0.06f, h * 0.1f, w * 0.88f, h * 0.8f};
    // The shadow, 8 pixels right and 10 down, is drawn before the panel so that only its edges
    // show.
    g.drawRect({panel.x + 8, panel.y - 10, panel.width, panel.height}, {0, 0, 0, 0.4f});
    g.drawRect(panel, pPanel);
    g.drawRect({panel.x, panel.y + panel.height - 8, panel.width, 8}, pAccent);
    // Sizes follow the screen's height and widths its width, so on a narrow phone a long text
    // is set smaller to keep to its room.
    g.fittedLabel({panel.x, h * 0.8f, panel.width, h * 0.07f},
                  pAchievements ? pAchievementsTitle : pTitle, h * 0.055f, pAccent,
                  engine::TextAnchor::MiddleCenter, 0.94f);

    const clLocalLeaderboard* local = clGameCenter::pInstance().mLocal();
    const float rowH = h * 0.052f;
    // The top edge of the next row, moving down as rows are drawn. At a height of 1000 a row takes
    // 52, so the first lies from 688 to about 735 and the second starts at 636.
    float y = h * 0.74f;
    const float left = panel.x + panel.width * 0.05f, inner = panel.width * 0.9f;
    if (!pAchievements) {
        // The conditional makes a temporary list, which the const reference keeps alive to the end
        // of the block. Another kind of service has no entries here and shows the "No runs yet"
        // line.
        const auto& entries = local ? local->mData().pEntries : std::vector<stLeaderboardEntry>{};
        if (entries.empty())
            g.label({panel.x, h * 0.5f, panel.width, rowH}, "No runs yet: play one!", h * 0.032f,
                    pDim);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            const engine::Rect row{left, y - rowH, inner, rowH * 0.9f};
            // Drawn before the row's texts so that it lies behind them.
            if (local && static_cast<std::int32_t>(i) == local->mNewEntry())
                g.drawRect(row, pHighlight);
            const auto c = engine::localCalendar(e.pTicks);
            char date[32];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day,
                          c.hour, c.minute);
            const float fs = rowH * 0.55f;
            g.label({row.x + 8, row.y, inner * 0.1f, row.height}, std::to_string(i + 1) + ".", fs,
                    pDim, engine::TextAnchor::MiddleLeft);
            g.label({row.x + inner * 0.1f, row.y, inner * 0.2f, row.height},
                    std::to_string(e.pScore), fs, pText, engine::TextAnchor::MiddleRight);
            g.fittedLabel({row.x + inner * 0.36f, row.y, inner * 0.4f, row.height}, date,
                          fs * 0.85f, pDim, engine::TextAnchor::MiddleLeft);
            // The entries are read afresh each frame but the verdicts are not, so a row added
            // since the last refresh has none yet and goes unmarked.
            if (i < pVerified.size() && pVerified[i]) {
                const engine::Rect mark{row.x + inner * 0.8f, row.y + row.height * 0.2f,
                                        inner * 0.18f, row.height * 0.6f};
                g.drawRect(mark, pVerifiedColor);
                g.fittedLabel(mark, "PROVEN", mark.height * 0.6f, pPanel,
                              engine::TextAnchor::MiddleCenter, 0.9f);
            }
            y -= rowH;
        }
    } else {
        const auto& kept = local ? local->mData().pAchievements : std::map<std::string, float>{};
        // Walks the fixed list of definitions, not the kept values, so an achievement without
        // progress still appears, at 0%.
        for (const stAchievementDef& a : cACHIEVEMENTS) {
            const auto it = kept.find(a.pID);
            const float pct = it == kept.end() ? 0.0f : it->second;
            const float rh = rowH * 1.45f;
            g.fittedLabel({left, y - rh * 0.5f, inner * 0.6f, rh * 0.5f}, a.pTitle, rh * 0.32f,
                          pct >= 100.0f ? pAccent : pText, engine::TextAnchor::MiddleLeft);
            g.fittedLabel({left, y - rh, inner * 0.6f, rh * 0.45f}, a.pDescription, rh * 0.24f,
                          pDim, engine::TextAnchor::MiddleLeft);
            const engine::Rect bar{left + inner * 0.62f, y - rh * 0.72f, inner * 0.26f, rh * 0.22f};
            g.drawRect(bar, {0, 0, 0, 0.35f});
            // The fill is a share of the bar's width: 40 percent of a 200 pixel bar is 80 pixels.
            g.drawRect({bar.x, bar.y, bar.width * pct / 100.0f, bar.height}, pAccent);
            // Rounded down, so 99.6 reads 99% and 100% appears only when the title has turned to
            // the accent colour too.
            g.fittedLabel(
                {bar.x + bar.width, bar.y - rh * 0.2f, inner * 0.12f, bar.height + rh * 0.4f},
                std::to_string(static_cast<int>(std::floor(pct))) + "%", rh * 0.26f, pText,
                engine::TextAnchor::MiddleRight);
            y -= rh;
        }
    }
    auto button = [&](const engine::Rect& r, const std::string& text, const engine::Color& fill) {
        g.drawRect({r.x + 4, r.y - 6, r.width, r.height}, {0, 0, 0, 0.35f});
        g.drawRect(r, fill);
        g.fittedLabel(r, text, r.height * 0.4f, pPanel, engine::TextAnchor::MiddleCenter, 0.9f);
    };
    // The label names the tab a tap leads to, not the one on show.
    button(mTabButton(), pAchievements ? "BEST RUNS" : "ACHIEVEMENTS", pDim);
    button(mCloseButton(), "CLOSE", pAccent);
    g.depth = oldDepth;
}
