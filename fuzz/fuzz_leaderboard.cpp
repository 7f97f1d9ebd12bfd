// "leaderboard.dat" as the desktop's leaderboard reads it at start; what it keeps must stay in
// range, write back and read back the same, and take a new report.
#include "FuzzSupport.h"
#include "services/clLeaderboard.h"

namespace {

bool sameBoard(const stLeaderboardData& a, const stLeaderboardData& b) {
    // Sizes are compared first, so the loop below can index both lists by the same i.
    if (a.pEntries.size() != b.pEntries.size() || a.pAchievements != b.pAchievements ||
        a.pRuns != b.pRuns)
        return false;
    for (std::size_t i = 0; i < a.pEntries.size(); ++i) {
        const stLeaderboardEntry &x = a.pEntries[i], &y = b.pEntries[i];
        if (x.pScore != y.pScore || x.pTicks != y.pTicks || x.pProof != y.pProof ||
            x.pFrame != y.pFrame || x.pDigest != y.pDigest)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        auto f = fuzzing::bench().saveFolder() / "leaderboard";
        std::filesystem::create_directories(f);
        return f;
    }();
    fuzzing::bench();
    // These two are static and outlive the board, so they are emptied before each run; otherwise
    // one input's result could depend on the inputs before it.
    clLocalLeaderboard::sRecording.clear(); // no recording: a report keeps no proof
    clLocalLeaderboard::sReports.clear();
    // The file has to be in place before the board is constructed on its folder.
    fuzzing::writeFile(folder / cLEADERBOARD_FILE, data, size);
    clLocalLeaderboard board(folder);
    const stLeaderboardData& kept = board.mData();
    if (kept.pEntries.size() > cLEADERBOARD_MAX_ENTRIES) __builtin_trap();
    for (std::size_t i = 0; i < kept.pEntries.size(); ++i) {
        if (kept.pEntries[i].pScore < 0 || kept.pEntries[i].pFrame < 0) __builtin_trap();
        // Scores must not rise down the list: 50, 50, 30 passes, while 30, 50 traps.
        if (i > 0 && kept.pEntries[i - 1].pScore < kept.pEntries[i].pScore) __builtin_trap();
        board.mVerified(kept.pEntries[i]);
    }
    // The range test is negated so that NaN traps too: it fails both comparisons, and a plain test
    // for below 0 or above 100 would let it through.
    for (const auto& [id, percent] : kept.pAchievements)
        if (!(percent >= 0.0f && percent <= 100.0f)) __builtin_trap();
    stLeaderboardData again;
    std::string error;
    // The parse runs first and fills "again"; sameBoard() is reached only when it succeeded.
    if (!mParseLeaderboard(mWriteLeaderboard(kept), again, error) || !sameBoard(kept, again))
        __builtin_trap();
    board.mReportScore(size, "", nullptr);
    board.mReportAchievementProgress("first_run", 50.0f, nullptr);
    board.mLoadAchievements([](std::vector<stAchievementRecord>) {});
    return 0;
}
