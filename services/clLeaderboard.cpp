/*
 * Keeps the player's best runs and achievement progress in one JSON file and serves reports
 * against it from memory. A report changes the board held by clLocalLeaderboard at once; mSave
 * then gathers a frame's changes into one write, and the answers come back later through
 * FileWriter callbacks. A score that makes the board also stores a copy of the launch's recording
 * as its proof, and once proof and board are both written, old recordings are pruned and a
 * separate process is started to check the new one. mSetRunEnd has to come before mReportScore,
 * which takes the run's frame and time from it.
 */
#include "services/clLeaderboard.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Platform.h"

// posix_spawn takes the child's environment as an argument; the verifier is given the game's own.
extern char** environ;

// [SECTION] The file

namespace {

// The parser accepts this number alone. After a change, existing files are refused, the
// constructor starts with an empty board, and the next save replaces the file.
constexpr int cFILE_VERSION = 1;
// An entry's proof is a plain file name of ours: no path, no dot-dot.
bool plainProofName(const std::string& aName) {
    // The name is joined to the replay folder, so a slash must not get through. Names built by
    // mReportScore have at most 39 characters, well inside the limit.
    if (aName.empty() || aName.size() > 96) return false;
    for (char c : aName)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    return aName.find("..") == std::string::npos;
}

} // namespace

// Everything is gathered in a local board and moved to aOut at the very end, so a refused file
// leaves aOut empty. A missing or mistyped section is skipped and keeps its defaults.
bool mParseLeaderboard(const std::vector<std::uint8_t>& aBytes, stLeaderboardData& aOut,
                       std::string& aError) {
    aOut = stLeaderboardData{};
    // The last argument turns exceptions off: malformed text gives a discarded value, tested on
    // the next line.
    nlohmann::json j = nlohmann::json::parse(aBytes.begin(), aBytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return aError = "not a JSON object", false;
    const auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer() || *version != cFILE_VERSION)
        return aError = "not a leaderboard of version 1", false;
    stLeaderboardData data;
    if (const auto e = j.find("entries"); e != j.end() && e->is_array()) {
        for (const auto& item : *e) {
            if (!item.is_object()) continue;
            // A missing key yields a null value here, which fails the type tests below, so the
            // entry is skipped without an exception.
            const auto score = item.value("score", nlohmann::json());
            const auto ticks = item.value("ticks", nlohmann::json());
            const auto frame = item.value("frame", nlohmann::json());
            const auto proof = item.value("proof", nlohmann::json());
            const auto digest = item.value("digest", nlohmann::json());
            if (!score.is_number_integer() || !ticks.is_number_integer() ||
                !frame.is_number_integer() || !proof.is_string() || !digest.is_string())
                continue;
            stLeaderboardEntry entry;
            // Read as 64 bits before the range test, so 2147483648 is dropped and not wrapped to a
            // negative score.
            const auto s = score.get<std::int64_t>();
            if (s < 0 || s > INT32_MAX) continue;
            entry.pScore = static_cast<std::int32_t>(s);
            entry.pTicks = ticks.get<std::int64_t>();
            entry.pFrame = frame.get<std::int64_t>();
            entry.pProof = proof.get<std::string>();
            entry.pDigest = digest.get<std::string>();
            if (!plainProofName(entry.pProof) || entry.pFrame < 0) continue;
            data.pEntries.push_back(std::move(entry));
        }
    }
    // The stable sort keeps equal scores in file order, in which the older run stands first, as
    // mReportScore places them. Sorting has to precede the cut to ten, so that the lowest scores
    // are the ones lost.
    std::stable_sort(data.pEntries.begin(), data.pEntries.end(),
                     [](const auto& a, const auto& b) { return a.pScore > b.pScore; });
    if (data.pEntries.size() > cLEADERBOARD_MAX_ENTRIES)
        data.pEntries.resize(cLEADERBOARD_MAX_ENTRIES);
    // Identifiers that cACHIEVEMENTS does not list are kept too, and so survive the next save.
    if (const auto a = j.find("achievements"); a != j.end() && a->is_object())
        for (const auto& [id, percent] : a->items())
            if (percent.is_number())
                // Clamped while still a double: a float cannot hold every number of the file.
                data.pAchievements[id] =
                    static_cast<float>(std::clamp(percent.get<double>(), 0.0, 100.0));
    if (const auto r = j.find("runs"); r != j.end() && r->is_number_integer())
        data.pRuns = static_cast<std::int32_t>(std::clamp<std::int64_t>(*r, 0, INT32_MAX));
    aOut = std::move(data);
    return true;
}

// Works on its argument alone, because mSave lets the writer thread run it on a copy of the board.
// The keys must stay the same as those mParseLeaderboard looks up.
std::vector<std::uint8_t> mWriteLeaderboard(const stLeaderboardData& aData) {
    nlohmann::json j;
    j["version"] = cFILE_VERSION;
    // Set explicitly so that a board without entries is written as an empty array and not as null.
    j["entries"] = nlohmann::json::array();
    for (const auto& e : aData.pEntries)
        j["entries"].push_back({{"score", e.pScore},
                                {"ticks", e.pTicks},
                                {"proof", e.pProof},
                                {"frame", e.pFrame},
                                {"digest", e.pDigest}});
    j["achievements"] = aData.pAchievements;
    j["runs"] = aData.pRuns;
    const std::string text = j.dump(1);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Each byte is mixed in by XOR first and multiplied after, with the product wrapping at 64 bits.
// Empty input returns the starting value, "cbf29ce484222325". Stored entries hold these digests,
// so a change here stops them matching.
std::string mDigest(const std::vector<std::uint8_t>& aBytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : aBytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    char out[17];
    // Padded with zeros to 16 digits, which with the terminator fill the buffer exactly.
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// "run-5-42.rec" gives "run-5-42.rec.verified". mPrune recognises result files by this ending, so
// the two must change together.
std::string mVerifiedFileName(const std::string& aProof) {
    return aProof + ".verified";
}

// [SECTION] Achievements

std::array<stAchievementProgress, cACHIEVEMENTS.size()>
mAchievementProgress(const stAchievementFacts& f) {
    // The share of the goal in percent, held within 0 to 100: 7 points towards 50 give 14, and 60
    // points give 100.
    auto pct = [](double aHave, double aNeed) {
        return static_cast<float>(std::clamp(aHave / aNeed * 100.0, 0.0, 100.0));
    };
    // The run just ended counts even if the stored best does not include it yet.
    const std::int32_t best = std::max(f.pBest, f.pScore);
    const float percent[] = {pct(f.pRuns, 1),   pct(best, 10),    pct(best, 50),
                             pct(f.pGems, 100), pct(f.pRuns, 25), pct(f.pBallsOwned, f.pBalls)};
    // Catches a differing number of values, but not a differing order: the values above are
    // matched to cACHIEVEMENTS by position.
    static_assert(std::size(percent) == cACHIEVEMENTS.size());
    std::array<stAchievementProgress, cACHIEVEMENTS.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = {cACHIEVEMENTS[i].pID, percent[i]};
    return out;
}

// [SECTION] The local service

clLocalLeaderboard::clLocalLeaderboard(std::filesystem::path aSaveFolder)
    : pFolder(std::move(aSaveFolder)), pBoardPath(pFolder / cLEADERBOARD_FILE) {
    // With no file yet, as on a first launch, the board starts empty and nothing is logged.
    if (!engine::Platform::fileExists(pBoardPath)) return;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!engine::Platform::readFile(pBoardPath, bytes, error) ||
        !mParseLeaderboard(bytes, pData, error))
        engine::logError("clLocalLeaderboard::mLoad -> Exception: " + pBoardPath.string() + ": " +
                         error + " (starting an empty leaderboard)");
}

// The pending save's producer holds a plain pointer to this object and reads pData, so it has to
// run here, before the members are destroyed.
clLocalLeaderboard::~clLocalLeaderboard() {
    engine::FileWriter::shared().commit(pBoardPath);
}

// aDone runs inside this call, before it returns, so the caller must be ready for the answer by
// then.
void clLocalLeaderboard::mAuthenticate(std::function<void(bool)> aDone) {
    pSignedIn = true; // the player at this computer
    if (aDone) aDone(true);
}

void clLocalLeaderboard::mSetRunEnd(std::int64_t aFrame, std::int64_t aTicks) {
    pRunFrame = aFrame;
    pRunTicks = aTicks;
}

void clLocalLeaderboard::mReportScore(std::int64_t aScore, const std::string& aLeaderboardID,
                                      std::function<void(bool)> aDone) {
    (void)aLeaderboardID;
    const auto score = static_cast<std::int32_t>(std::clamp<std::int64_t>(aScore, 0, INT32_MAX));
    // Recorded for every report, whether or not the score reaches the board.
    sReports.push_back({pRunFrame, score});
    ++pData.pRuns;
    // Cleared first, so that a score that misses the board does not leave an earlier run marked as
    // new.
    pNewEntry = -1;
    // Where the entry would stand; a score that ties an older one goes below it.
    auto& entries = pData.pEntries;
    // Finds the first entry with a lower score. With 50, 30, 30, 10 on the board, a new 30 gets
    // rank 3. On a full board, a tie with the last entry gives rank 10 and makes no entry.
    const auto at = std::upper_bound(entries.begin(), entries.end(), score,
                                     [](std::int32_t s, const auto& e) { return s > e.pScore; });
    const auto rank = static_cast<std::size_t>(at - entries.begin());
    // The report's answer waits for the board's save and, with a new entry, its proof's.
    struct stJoin {
        int pWaiting = 1;
        bool pOk = true;
        std::optional<stLeaderboardEntry> pMade;
        std::function<void(bool)> pDone;
    };
    auto join = std::make_shared<stJoin>();
    join->pDone = std::move(aDone);
    // The answers can arrive after the service is destroyed. pSelf dies with it, so the lock then
    // fails and the answer ends without calling aDone.
    std::weak_ptr<clLocalLeaderboard*> self = pSelf;
    auto answer = [self, join](bool aOk) {
        // One failure settles the result, whichever of the two answers comes first.
        join->pOk = join->pOk && aOk;
        if (--join->pWaiting > 0) return;
        const auto board = self.lock();
        if (!board) return;
        // Recordings of entries that fell off go once this one's is written (the writer keeps
        // the order asked, so every older one is on disk by now). The proof is checked once it
        // and the board that names it are on disk: the check reads both.
        if (join->pMade) (*board)->mPrune();
        if (join->pOk && join->pMade) (*board)->mVerifyInBackground(*join->pMade);
        if (join->pDone) join->pDone(join->pOk);
    };
    // Without a recording no entry is made, but the run is still counted and the board saved.
    if (rank < cLEADERBOARD_MAX_ENTRIES && !sRecording.empty()) {
        // The proof: this launch's recording as far as the game over.
        std::vector<std::uint8_t> bytes;
        std::string error;
        stLeaderboardEntry entry;
        entry.pScore = score;
        entry.pTicks = pRunTicks;
        entry.pFrame = pRunFrame;
        entry.pProof = "run-" + std::to_string(pRunTicks) + "-" + std::to_string(score) + ".rec";
        std::error_code ec;
        std::filesystem::create_directories(mReplayFolder(), ec);
        if (engine::Platform::readFile(sRecording, bytes, error)) {
            entry.pDigest = mDigest(bytes);
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(rank), entry);
            // Inserting into a full board makes eleven, and the last one goes. The new entry
            // cannot be the one cut, as its rank is below ten.
            if (entries.size() > cLEADERBOARD_MAX_ENTRIES) entries.resize(cLEADERBOARD_MAX_ENTRIES);
            pNewEntry = static_cast<std::int32_t>(rank);
            join->pMade = entry;
            // Raised before the write is asked for, so that neither answer alone can bring the
            // count to zero.
            ++join->pWaiting;
            engine::FileWriter::shared().write(
                mReplayFolder() / entry.pProof, std::move(bytes),
                [self, answer, proof = entry.pProof](bool aOk, const std::string& aError) {
                    if (!aOk) {
                        engine::logError("clLocalLeaderboard::mReportScore -> Exception: " +
                                         aError);
                        // An entry is only as good as its proof.
                        if (const auto board = self.lock()) (*board)->mDropEntry(proof);
                    }
                    answer(aOk);
                });
        } else {
            engine::logError("clLocalLeaderboard::mReportScore -> Exception: " + error);
            // Only the board's save is awaited in this case; it still goes ahead, and the report
            // is then answered with false.
            join->pOk = false;
        }
    }
    mSave(std::move(answer));
}

// Does nothing if better runs have pushed the entry off the board since. Otherwise pNewEntry
// follows the shift: with 5 marked as new, removing entry 2 makes it 4, and removing entry 5 makes
// it -1.
void clLocalLeaderboard::mDropEntry(const std::string& aProof) {
    auto& entries = pData.pEntries;
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const stLeaderboardEntry& e) { return e.pProof == aProof; });
    if (it == entries.end()) return;
    const auto index = static_cast<std::int32_t>(it - entries.begin());
    entries.erase(it);
    if (pNewEntry == index)
        pNewEntry = -1;
    else if (pNewEntry > index)
        --pNewEntry;
    mSave(nullptr);
}

void clLocalLeaderboard::mReportAchievementProgress(const std::string& aID, float aPercent,
                                                    std::function<void(bool)> aDone) {
    // An identifier seen for the first time starts at 0. Progress never goes back: a report of 40
    // after 60 leaves 60 and counts as unchanged.
    float& kept = pData.pAchievements[aID];
    const float now = std::max(kept, std::clamp(aPercent, 0.0f, 100.0f));
    const bool changed = now != kept;
    kept = now;
    if (changed)
        mSave(std::move(aDone));
    else if (pBatch) // no new write: the answer of the save still on its way is this one's
        pBatch->pWaiting.push_back(aDone ? std::move(aDone) : [](bool) {});
    else if (aDone)
        aDone(true); // progress that did not move, already on disk
}

void clLocalLeaderboard::mLoadAchievements(
    std::function<void(std::vector<stAchievementRecord>)> aDone) {
    // From the board in memory: it is what the file holds, or will once its save lands.
    std::vector<stAchievementRecord> out;
    out.reserve(pData.pAchievements.size());
    for (const auto& [id, percent] : pData.pAchievements)
        out.push_back({id, percent, percent >= 100.0f});
    if (aDone) aDone(std::move(out));
}

// Nothing happens until mSetShow has supplied a function.
void clLocalLeaderboard::mShowLeaderboard() {
    if (pShow) pShow(false);
}

void clLocalLeaderboard::mShowAchievements() {
    if (pShow) pShow(true);
}

void clLocalLeaderboard::mSave(std::function<void(bool)> aDone) {
    // A batch can be joined only until the board is copied; a change made after that is not in the
    // copy and needs a save of its own. A game over's score and six achievements thus cost one
    // write.
    if (pBatch && !pBatch->pProduced) { // this frame's save answers this report too
        if (aDone) pBatch->pWaiting.push_back(std::move(aDone));
        return;
    }
    auto batch = std::make_shared<stSaveBatch>();
    batch->pWaiting.reserve(1 + cACHIEVEMENTS.size()); // a game over's score and achievements
    if (aDone) batch->pWaiting.push_back(std::move(aDone));
    pBatch = batch;
    std::weak_ptr<clLocalLeaderboard*> self = pSelf;
    // At the end of the frame the board is copied, and the writer thread turns the copy into
    // the file's text.
    engine::FileWriter::shared().writeSnapshotAtFrameEnd(
        pBoardPath,
        [this, batch]() -> engine::FileWriter::Serialize {
            // Set at the moment of the copy, which closes the batch to further reports. The writer
            // thread then works on the copy and never touches pData.
            batch->pProduced = true;
            return [board = pData] { return mWriteLeaderboard(board); };
        },
        [self, batch](bool aOk, const std::string& aError) {
            if (!aOk) engine::logError("clLocalLeaderboard::mSaveData -> Exception: " + aError);
            const auto board = self.lock();
            if (!board) return; // the service is gone, and whoever it was to tell with it
            // A later save may have put its own batch here already, and that one must stay.
            if ((*board)->pBatch == batch) (*board)->pBatch.reset();
            // By now this batch is closed, so a report made from within an answer goes to another
            // batch and cannot grow the list being walked. Each function here must be callable:
            // mSave leaves empty ones out, and mReportAchievementProgress puts one that does
            // nothing in their place.
            for (auto& done : batch->pWaiting) done(aOk);
        });
}

void clLocalLeaderboard::mPrune() {
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty walk and no exception.
    for (const auto& f : std::filesystem::directory_iterator(mReplayFolder(), ec)) {
        const std::string name = f.path().filename().string();
        // Only proofs and their results: a proof still being written has a temporary file here.
        const auto endsWith = [&](std::string_view aEnd) {
            return name.size() >= aEnd.size() &&
                   name.compare(name.size() - aEnd.size(), aEnd.size(), aEnd) == 0;
        };
        if (name.rfind("run-", 0) != 0 || !(endsWith(".rec") || endsWith(".rec.verified")))
            continue;
        const bool kept = std::any_of(pData.pEntries.begin(), pData.pEntries.end(), [&](auto& e) {
            return name == e.pProof || name == mVerifiedFileName(e.pProof);
        });
        if (!kept) std::filesystem::remove(f.path(), ec);
    }
}

// The result file must hold exactly the digest, score and frame, separated by spaces and ended by
// a line break, such as "cbf29ce484222325 42 900". A result for another score or frame does not
// count.
bool clLocalLeaderboard::mVerified(const stLeaderboardEntry& aEntry) const {
    std::vector<std::uint8_t> bytes;
    std::string error;
    const auto path = mReplayFolder() / mVerifiedFileName(aEntry.pProof);
    if (!engine::Platform::fileExists(path) || !engine::Platform::readFile(path, bytes, error))
        return false;
    const std::string want = aEntry.pDigest + " " + std::to_string(aEntry.pScore) + " " +
                             std::to_string(aEntry.pFrame) + "\n";
    return std::string(bytes.begin(), bytes.end()) == want;
}

// Starts the check and returns without waiting. Its outcome is not taken from the process:
// mVerified looks for the result file.
void clLocalLeaderboard::mVerifyInBackground(const stLeaderboardEntry& aEntry) const {
    // Only the game's own executable verifies, and only when it named itself at start.
    mReapVerifiers();
    if (sVerifier.empty()) return;
    const std::string exe = sVerifier.string();
    const std::string proof = (mReplayFolder() / aEntry.pProof).string();
    std::vector<std::string> args = {exe, "--verify", proof};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // process is started.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output and error are discarded, so they do not mix with the game's own.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Failure comes back as a nonzero result. It costs only the check: the entry stays on the
    // board.
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        engine::logWarning("clLocalLeaderboard: cannot start the verification of " + aEntry.pProof);
    else
        sVerifiers.push_back(pid);
    posix_spawn_file_actions_destroy(&actions);
}

void clLocalLeaderboard::mReapVerifiers() {
    std::erase_if(sVerifiers, [](int pid) {
        int status = 0;
        // Zero means still running, and the process stays listed. Its own number means it has
        // finished and is now collected, and -1 that there is nothing to wait for; both take it
        // off the list. Uncollected children would remain as zombies.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}
