#pragma once
// The screens' way to the leaderboard and achievements. clGameCenterWrapper is what the screens
// and the game manager call; clGameCenter is the client of the leaderboard service (sign-in,
// views, score and achievement reports). Both create themselves on first use; on the desktop the
// service is the local one, whose screens clLeaderboardView draws.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "services/clLeaderboard.h"

namespace engine {
class Scene;
}

class clGameCenter {
public:
    static clGameCenter& pInstance();
    // Forgets the singleton (tests boot the game more than once).
    static void mReset();
    // The service the next pInstance uses; empty: the local one in the save folder.
    static inline std::function<std::unique_ptr<clLeaderboardService>()> sServiceFactory;

    void mInitialize();
    bool mIsUserAuthenticated() const;
    void mShowLeaderboardUI();
    void mShowAchievementUI();
    void mReportScore(std::int64_t aScore, const std::string& aLeaderBoardID);
    // False when no one is signed in; true once the report is on its way (or the achievement is
    // already complete). Whether the service took it is its answer, which comes later.
    bool mReportAchievementProgress(const std::string& aAchievementID, float aProgressCompleted);
    bool mAddAchievementProgress(const std::string& aAchievementID, float aPercentageToAdd);
    void mLoadAchievements();
    bool mIsAchievementComplete(const std::string& aAchievementID) const;
    const stAchievementRecord* mGetAchievement(const std::string& aAchievementID) const;

    clLeaderboardService* mService() const { return pService.get(); }
    clLocalLeaderboard* mLocal() const { return dynamic_cast<clLocalLeaderboard*>(pService.get()); }
    void mDescribe(nlohmann::json& aOut) const;

private:
    void mProcessAuthentication(bool aSuccess);
    void mProcessLoadedAchievements(std::vector<stAchievementRecord> aAchievements);

    std::unique_ptr<clLeaderboardService> pService;
    std::optional<std::vector<stAchievementRecord>> pAchievements;
    int pReportsOut = 0;        // progress reports the service has not answered yet
    bool pReloadWanted = false; // one of those answered has been taken: read them again after
    static inline std::unique_ptr<clGameCenter> instance;
};

class clGameCenterWrapper {
public:
    static constexpr bool cENABLED = true;
    static inline const std::string cIOS_LEADERBOARD_ID = "ZX_Brenlow_Leaderboard_ID";
    static constexpr std::int32_t GOOGLE_ACTION_NONE = -1;
    static constexpr std::int32_t GOOGLE_ACTION_LEADERBOARD_SHOW = 0;
    static constexpr std::int32_t GOOGLE_ACTION_LEADERBOARD_POST_SCORE = 1;

    static clGameCenterWrapper& pInstance();
    std::int32_t googlePlayActionRequestType = GOOGLE_ACTION_NONE;

    void mInitialize() {}
    // Opens the leaderboard screen (the main menu's and the results' leaderboard buttons).
    // Makes the client now where the game has one (it signs in and reads the board): the loader
    // calls it, so that the first game over does not.
    void mStartClient();
    void mShowLeaderboard();
    void mShowAchievements();
    // At each game over: the score, its recording and the achievements' progress.
    void mReportScore(std::int64_t aScore, const std::string& aLeaderBoardName);
    bool mIsUserAuthenticated() const;

private:
    static inline std::unique_ptr<clGameCenterWrapper> instance;
};

// The leaderboard and achievements screens of the local service: a template of its own, made when
// shown and destroyed by its close button.
class clLeaderboardView : public engine::Component {
public:
    static constexpr const char* cPREFAB = "Menus/Leaderboard";
    static inline engine::Ref<clLeaderboardView> sShown;
    // Shows the screen in aScene (or switches the shown one to the tab).
    static void mShow(engine::Scene& aScene, bool aAchievements);

    bool pAchievements = false;
    std::vector<bool> pVerified; // per entry, read when shown

    engine::Rect mCloseButton() const;
    engine::Rect mTabButton() const;

    void readTemplate(engine::TemplateReader& aReader) override;
    void onCreate() override;
    void onFrame() override;
    void onGui(engine::Gui& aGui) override;
    void onDestroy() override;

    void mRefresh();

private:
    engine::Color pBackdrop{0.05f, 0.07f, 0.13f, 0.97f}, pPanel{0.15f, 0.2f, 0.34f, 1.0f},
        pAccent{1.0f, 0.76f, 0.18f, 1.0f}, pText{1.0f}, pDim{0.72f, 0.76f, 0.88f, 1.0f},
        pHighlight{0.33f, 0.5f, 0.9f, 1.0f}, pVerifiedColor{0.35f, 0.85f, 0.45f, 1.0f};
    std::string pTitle = "BEST RUNS", pAchievementsTitle = "ACHIEVEMENTS";
    float pShownTime = 0;
};
