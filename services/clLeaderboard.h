#pragma once
// The leaderboard and achievements: the service interface the game reports to, and the desktop's
// local service, which keeps the player's ten best runs in "leaderboard.dat" in the save folder.
// Every entry keeps the recording of the launch that made it, cut at its game over (in
// "replays/"), so that `gyrolla --verify` can replay it and show that the run made that score.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// [SECTION] The file

struct stLeaderboardEntry {
    std::int32_t pScore = 0;
    std::int64_t pTicks = 0; // when the run ended, wall-clock ticks (100 ns since 0001-01-01)
    std::string pProof;      // the recording's file name in "replays/"
    std::int64_t pFrame = 0; // the frame of the recording in which the run ended
    std::string pDigest;     // of the recording's bytes, to tell an edited one
};

struct stLeaderboardData {
    std::vector<stLeaderboardEntry> pEntries;   // best first, at most cMAX_ENTRIES
    std::map<std::string, float> pAchievements; // percent by identifier
    std::int32_t pRuns = 0;                     // game overs reported
};

constexpr std::size_t cLEADERBOARD_MAX_ENTRIES = 10;
constexpr const char* cLEADERBOARD_FILE = "leaderboard.dat";
constexpr const char* cLEADERBOARD_REPLAYS = "replays";

// Reads the file's bytes; false with `aError` set (and aOut empty) when they are not a leaderboard.
// Entries whose fields are out of range are dropped with a warning in aError's place... never the
// whole file for one bad entry.
bool mParseLeaderboard(const std::vector<std::uint8_t>& aBytes, stLeaderboardData& aOut,
                       std::string& aError);
std::vector<std::uint8_t> mWriteLeaderboard(const stLeaderboardData& aData);
// The recording digest: 64-bit FNV-1a in hex. It tells an edited file; it is no signature.
std::string mDigest(const std::vector<std::uint8_t>& aBytes);

// [SECTION] Achievements

struct stAchievementDef {
    const char* pID;
    const char* pTitle;
    const char* pDescription;
};
inline constexpr std::array<stAchievementDef, 6> cACHIEVEMENTS = {{
    {"first_run", "FIRST RUN", "Finish a run"},
    {"points_10", "TEN POINTS", "Score 10 points in a run"},
    {"points_50", "HALF A HUNDRED", "Score 50 points in a run"},
    {"gems_100", "SAVINGS", "Bank 100 gems"},
    {"runs_25", "REGULAR", "Play 25 runs"},
    {"all_balls", "COLLECTOR", "Own all 56 balls"},
}};

// What the achievements are measured by at a game over.
struct stAchievementFacts {
    std::int32_t pRuns = 0;
    std::int32_t pScore = 0;
    std::int32_t pBest = 0;
    std::int32_t pGems = 0;
    std::int32_t pBallsOwned = 0;
    std::int32_t pBalls = 56;
};
struct stAchievementProgress {
    const char* pID;
    float pPercent; // 0-100
};
// Every achievement's progress for these facts, in cACHIEVEMENTS' order.
std::array<stAchievementProgress, cACHIEVEMENTS.size()>
mAchievementProgress(const stAchievementFacts& aFacts);

// [SECTION] The service

struct stAchievementRecord {
    std::string pID;
    float pPercent = 0;
    bool pCompleted = false;
};

class clLeaderboardService {
public:
    virtual ~clLeaderboardService() = default;
    virtual void mAuthenticate(std::function<void(bool)> aDone) = 0;
    virtual bool mIsAuthenticated() const = 0;
    virtual void mReportScore(std::int64_t aScore, const std::string& aLeaderboardID,
                              std::function<void(bool)> aDone) = 0;
    virtual void mReportAchievementProgress(const std::string& aID, float aPercent,
                                            std::function<void(bool)> aDone) = 0;
    virtual void mLoadAchievements(std::function<void(std::vector<stAchievementRecord>)> aDone) = 0;
    virtual void mShowLeaderboard() = 0;
    virtual void mShowAchievements() = 0;
};

// The desktop's service: the local user is signed in at start; reports go to the file.
class clLocalLeaderboard : public clLeaderboardService {
public:
    // The recording of this launch, which an entry's proof is cut from; empty: none (a replay).
    static inline std::filesystem::path sRecording;
    // Scores reported in this launch, with the frame of each (a replay checks them).
    struct stReport {
        std::int64_t pFrame;
        std::int32_t pScore;
    };
    static inline std::vector<stReport> sReports;
    // The executable that verifies new entries in the background (the game names itself); empty:
    // entries are verified only by hand with `gyrolla --verify`.
    static inline std::filesystem::path sVerifier;
    // Collects the verifications that have finished.
    static void mReapVerifiers();
    // Shows the screens: the leaderboard (with the entry just made, or -1) or the achievements.
    using tShow = std::function<void(bool aAchievements)>;

    explicit clLocalLeaderboard(std::filesystem::path aSaveFolder);

    void mAuthenticate(std::function<void(bool)> aDone) override;
    bool mIsAuthenticated() const override { return pSignedIn; }
    // Both change the board at once and save it at the end of the frame; aDone gets the save's
    // answer when it comes (with a new entry, also its proof's: an entry whose proof could not be
    // written is taken out again then). A progress that did not move costs no save and is
    // answered at once, unless a save is still on its way.
    void mReportScore(std::int64_t aScore, const std::string& aLeaderboardID,
                      std::function<void(bool)> aDone) override;
    void mReportAchievementProgress(const std::string& aID, float aPercent,
                                    std::function<void(bool)> aDone) override;
    void mLoadAchievements(std::function<void(std::vector<stAchievementRecord>)> aDone) override;
    void mShowLeaderboard() override;
    void mShowAchievements() override;

    // The frame and time of the report that follows (the game manager sets them at game over).
    void mSetRunEnd(std::int64_t aFrame, std::int64_t aTicks);
    void mSetShow(tShow aShow) { pShow = std::move(aShow); }

    const stLeaderboardData& mData() const { return pData; }
    std::int32_t mNewEntry() const { return pNewEntry; }
    // Whether the entry's replay was verified: its result file matches its digest and score.
    bool mVerified(const stLeaderboardEntry& aEntry) const;
    std::filesystem::path mReplayFolder() const { return pFolder / cLEADERBOARD_REPLAYS; }
    // Checks each entry's proof in the background with `gyrolla --verify`.
    void mVerifyInBackground(const stLeaderboardEntry& aEntry) const;

    // The board's save asked for in this frame is made now (before anything reads the file).
    ~clLocalLeaderboard() override;

private:
    // The reports of one frame and the one save that answers them all.
    struct stSaveBatch {
        std::vector<std::function<void(bool)>> pWaiting; // each report's aDone
        bool pProduced = false;                          // its bytes are made and queued
    };
    // Saves the board at the end of the frame, once however many reports asked for it; aDone
    // gets the save's answer when it comes (FileWriter::kAnswerFrames later).
    void mSave(std::function<void(bool)> aDone);
    // Removes recordings in replays/ that no entry keeps.
    void mPrune();
    // Takes out the entry whose proof could not be kept, and saves the board without it.
    void mDropEntry(const std::string& aProof);

    std::filesystem::path pFolder;
    std::filesystem::path pBoardPath; // pFolder / cLEADERBOARD_FILE
    stLeaderboardData pData;
    bool pSignedIn = false;
    std::int32_t pNewEntry = -1;
    std::int64_t pRunFrame = 0, pRunTicks = 0;
    tShow pShow;
    std::shared_ptr<stSaveBatch> pBatch; // the newest save not answered yet; empty: none
    // Read by the answers of saves, which may come after the board is gone.
    std::shared_ptr<clLocalLeaderboard*> pSelf = std::make_shared<clLocalLeaderboard*>(this);
    static inline std::vector<int> sVerifiers; // running verifications
};

// What the verification of a proof found (written beside it, read by the leaderboard).
std::string mVerifiedFileName(const std::string& aProof);
