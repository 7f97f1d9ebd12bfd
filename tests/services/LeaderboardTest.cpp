// The leaderboard file and the local service: damaged files of every kind load without a crash and
// lose nothing else; reports keep the ten best with their proofs; the client's rules.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Platform.h"
#include "services/clGameCenter.h"
#include "services/clLeaderboard.h"

namespace {

namespace fs = std::filesystem;

// Scores fall from 100 to 91, so the entries already stand best first and a test can compare them
// index by index after a read. The digest's tail runs from 10 to 19, which keeps every digest 16
// characters long.
stLeaderboardData fullBoard() {
    stLeaderboardData d;
    for (int i = 0; i < 10; ++i)
        d.pEntries.push_back({100 - i, 639028224000000000 + i, "run-" + std::to_string(i) + ".rec",
                              600 + i, "00112233445566" + std::to_string(10 + i)});
    d.pAchievements = {{"first_run", 100.0f}, {"points_10", 40.0f}};
    d.pRuns = 12;
    return d;
}

// Gives each test an empty folder, a small recording to serve as proof, and a clean log. The
// recording path, the report list, the service factory and the client are static, so whatever a
// test leaves in them would reach the next one unless it is cleared here.
class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder. Ids
        // come round again, so a folder left by a run that died is removed first.
        dir = fs::temp_directory_path() / ("gyrolla-board-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::LogCapture::instance().setEcho(false);
        // Tests compare errors() with exact counts, so the log has to start empty.
        engine::LogCapture::instance().reset();
        recording = dir / "session.rec";
        // The stream is a temporary and closes at the end of the statement, so the recording is
        // whole on disk before a board reads it.
        std::ofstream(recording) << "# a recording\nframe 0.016 0 768 1024\n";
        clLocalLeaderboard::sRecording = recording;
        clLocalLeaderboard::sReports.clear();
    }
    void TearDown() override {
        clLocalLeaderboard::sRecording.clear();
        // A test's factory captures that test's locals by reference, so it must not outlive the
        // test. It goes before the client is reset.
        clGameCenter::sServiceFactory = nullptr;
        clGameCenter::mReset();
        engine::FileWriter::shared().finish(); // nothing still writing into the folder
        fs::remove_all(dir);
    }
    // Ends a run and reports its score, in that order, since the report itself carries neither
    // frame nor time. The ticks follow the frame: frame 160 gives 639028224000000160. The null
    // callback means nobody waits for the answer.
    void report(clLocalLeaderboard& b, int aScore, std::int64_t aFrame) {
        b.mSetRunEnd(aFrame, 639028224000000000 + aFrame);
        b.mReportScore(aScore, "", nullptr);
    }
    fs::path dir, recording;
};

TEST_F(LeaderboardTest, AFileReadsBackAsItWasWritten) {
    const stLeaderboardData want = fullBoard();
    stLeaderboardData got;
    std::string error;
    ASSERT_TRUE(mParseLeaderboard(mWriteLeaderboard(want), got, error)) << error;
    ASSERT_EQ(got.pEntries.size(), want.pEntries.size());
    for (std::size_t i = 0; i < want.pEntries.size(); ++i) {
        EXPECT_EQ(got.pEntries[i].pScore, want.pEntries[i].pScore);
        EXPECT_EQ(got.pEntries[i].pTicks, want.pEntries[i].pTicks);
        EXPECT_EQ(got.pEntries[i].pProof, want.pEntries[i].pProof);
        EXPECT_EQ(got.pEntries[i].pFrame, want.pEntries[i].pFrame);
        EXPECT_EQ(got.pEntries[i].pDigest, want.pEntries[i].pDigest);
    }
    EXPECT_EQ(got.pAchievements, want.pAchievements);
    EXPECT_EQ(got.pRuns, 12);
}

TEST_F(LeaderboardTest, EveryCutOfTheFileAndRandomBytesLoadWithoutACrash) {
    const std::vector<std::uint8_t> full = mWriteLeaderboard(fullBoard());
    // The loop runs up to and including the full size, and the whole file is the one length that
    // may parse. Even the file without its last byte must be refused, and a refused file must
    // leave no entries behind.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        stLeaderboardData got;
        std::string error;
        const bool ok = mParseLeaderboard({full.begin(), full.begin() + n}, got, error);
        EXPECT_EQ(ok, n == full.size()) << n << " bytes: " << error;
        if (!ok) {
            EXPECT_TRUE(got.pEntries.empty());
        }
    }
    // A fixed seed yields the same bytes on every run, so a failure here can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> bytes(random() % 600);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        // Every third round takes the real file and flips one bit of one byte, which gets further
        // into the parser than noise does: 's' becomes 'S' and a key no longer matches, or '0'
        // becomes a control character. The comma keeps both steps under the if, and the index is
        // drawn after the assign, from the file's size.
        if (i % 3 == 0 && !bytes.empty()) // mostly the file, a few bytes changed
            bytes.assign(full.begin(), full.end()), bytes[random() % bytes.size()] ^= 0x20;
        stLeaderboardData got;
        std::string error;
        // The result is ignored because a file with one changed byte may still be valid. What must
        // hold either way is the limit on entries.
        mParseLeaderboard(bytes, got, error);
        EXPECT_LE(got.pEntries.size(), cLEADERBOARD_MAX_ENTRIES);
    }
}

TEST_F(LeaderboardTest, BadEntriesAreDroppedAndTheRestKept) {
    // The good entries stand in the order 5, 7, so finding 7 first shows that the parser sorts.
    // The text holds no achievements, and that alone must not fail the parse.
    const std::string text = R"({"version": 1, "runs": 3, "entries": [
        {"score": 5, "ticks": 1, "proof": "run-a.rec", "frame": 10, "digest": "x"},
        {"score": -4, "ticks": 1, "proof": "run-b.rec", "frame": 10, "digest": "x"},
        {"score": 9, "ticks": 1, "proof": "../../profiles.dat", "frame": 10, "digest": "x"},
        {"score": "many", "ticks": 1, "proof": "run-c.rec", "frame": 10, "digest": "x"},
        {"score": 7, "ticks": 2, "proof": "run-d.rec", "frame": 20, "digest": "y"}]})";
    stLeaderboardData got;
    std::string error;
    ASSERT_TRUE(mParseLeaderboard({text.begin(), text.end()}, got, error)) << error;
    ASSERT_EQ(got.pEntries.size(), 2u) << "a negative score, a path and a text are dropped";
    EXPECT_EQ(got.pEntries[0].pScore, 7) << "best first";
    EXPECT_EQ(got.pEntries[1].pProof, "run-a.rec");
}

TEST_F(LeaderboardTest, ADamagedFileIsOneErrorAndTheNextReportStartsAFreshBoard) {
    std::string error;
    // Three bytes of an object that never closes, as a write cut short would leave it.
    engine::Platform::writeFile(dir / cLEADERBOARD_FILE, {'{', '"', 'v'}, error);
    const std::vector<std::uint8_t> profile = {1, 2, 3};
    engine::Platform::writeFile(dir / "profiles.dat", profile, error);
    clLocalLeaderboard board(dir);
    EXPECT_EQ(engine::LogCapture::instance().errors(), 1u);
    EXPECT_TRUE(board.mData().pEntries.empty());
    report(board, 4, 100);
    // A second board on the same folder is checked, not the memory of the first, so the entry has
    // to have reached the file.
    clLocalLeaderboard again(dir);
    ASSERT_EQ(again.mData().pEntries.size(), 1u);
    std::vector<std::uint8_t> kept;
    engine::Platform::readFile(dir / "profiles.dat", kept, error);
    EXPECT_EQ(kept, profile) << "the profile is never touched";
}

TEST_F(LeaderboardTest, ReportsKeepTheTenBestEachWithItsProof) {
    clLocalLeaderboard board(dir);
    board.mAuthenticate(nullptr);
    // The first ten scores fill the board. Then 2 pushes out 1, 10 pushes out 2, and 0 finds no
    // place, leaving 12, 12, 10, 9, 8, 7, 6, 5, 4, 3.
    const int scores[] = {5, 12, 3, 12, 8, 1, 9, 4, 7, 6, 2, 10, 0};
    std::int64_t frame = 100;
    // Each report gets its own frame, starting at 160. The two twelves get 220 and 340, which is
    // how the tie check below tells them apart.
    for (int s : scores) report(board, s, frame += 60);
    engine::FileWriter::shared().finish(); // the reports' saves written and answered
    const auto& entries = board.mData().pEntries;
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.front().pScore, 12);
    EXPECT_EQ(entries.back().pScore, 3);
    EXPECT_LT(entries[0].pFrame, entries[1].pFrame) << "a tie goes below the older run";
    // Runs are counted whether or not they make an entry: 13 reports, 10 entries.
    EXPECT_EQ(board.mData().pRuns, 13);
    EXPECT_EQ(board.mNewEntry(), -1) << "the last score made no entry";
    EXPECT_EQ(clLocalLeaderboard::sReports.size(), 13u);

    // The folder is counted before the verification result is written into it further down, as
    // that file would raise the count.
    std::vector<std::string> proofs;
    for (const auto& f : fs::directory_iterator(board.mReplayFolder()))
        proofs.push_back(f.path().filename().string());
    EXPECT_EQ(proofs.size(), 10u) << "recordings of entries that fell off are removed";
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(
        engine::Platform::readFile(board.mReplayFolder() / entries[0].pProof, bytes, error));
    EXPECT_EQ(mDigest(bytes), entries[0].pDigest);

    // Verified only by a result that matches the entry's digest, score and frame.
    const auto& e = entries[0];
    const auto result = board.mReplayFolder() / mVerifiedFileName(e.pProof);
    // Replaces the whole result file with one line: digest, score and frame, separated by spaces.
    auto write = [&](const std::string& s) {
        engine::Platform::writeFile(result, {s.begin(), s.end()}, error);
    };
    // No result file exists yet, which must read as not verified. Next comes a result of 13 for an
    // entry of 12, then the matching one.
    EXPECT_FALSE(board.mVerified(e));
    write(e.pDigest + " " + std::to_string(e.pScore + 1) + " " + std::to_string(e.pFrame) + "\n");
    EXPECT_FALSE(board.mVerified(e));
    write(e.pDigest + " " + std::to_string(e.pScore) + " " + std::to_string(e.pFrame) + "\n");
    EXPECT_TRUE(board.mVerified(e));
}

// A game over's reports (a score, then every achievement) change the board at once and cost one
// save at the end of the frame; each report hears that save's real answer, in the same frame
// whatever the disk, and a folder that cannot take the file fails them all with one error line.
TEST_F(LeaderboardTest, AFrameOfReportsIsOneSaveAndEachHearsItsRealAnswer) {
    // Atomic because the hook runs on the writer's thread while the test reads the count.
    std::atomic<int> writes{0};
    engine::Platform::setFileChangedHook([&] { ++writes; });
    struct stCase {
        const char* pName;
        bool pWritable;
    };
    for (const stCase c :
         {stCase{"a working folder", true}, stCase{"a folder whose name a file took", false}}) {
        SCOPED_TRACE(c.pName);
        const fs::path folder = dir / c.pName;
        if (c.pWritable)
            fs::create_directories(folder);
        else
            std::ofstream(folder) << "not a folder";
        clLocalLeaderboard board(folder);
        // The log and the write count are cleared after the board is built, so the totals below
        // cover the reports and not the loading.
        engine::LogCapture::instance().reset();
        writes = 0;
        // An empty slot means no answer yet, which is different from a false one. Slot 0 belongs
        // to the score, the rest to the achievements.
        std::vector<std::optional<bool>> answers(1 + cACHIEVEMENTS.size());
        board.mSetRunEnd(600, 639028224000000600);
        board.mReportScore(12, "", [&](bool aOk) { answers[0] = aOk; });
        std::size_t i = 1;
        // Each callback keeps its slot number by value. The answers arrive after this loop has
        // ended, when a shared i would already point past the last slot.
        for (const auto& [id, percent] : mAchievementProgress({1, 12, 12, 0, 1, 56}))
            board.mReportAchievementProgress(id, percent,
                                             [&, at = i++](bool aOk) { answers[at] = aOk; });
        EXPECT_EQ(board.mData().pRuns, 1) << "the board in memory changes at once";
        EXPECT_EQ(board.mNewEntry(), 0);
        engine::FileWriter& writer = engine::FileWriter::shared();
        // The slots are checked before every frameStart, so an answer that comes a frame early
        // fails here, and one that comes late fails just after the loop.
        for (std::int64_t f = 0; f < engine::FileWriter::kAnswerFrames; ++f) {
            for (const auto& a : answers) EXPECT_FALSE(a.has_value()) << "frame " << f;
            writer.frameStart();
        }
        for (const auto& a : answers) EXPECT_EQ(a, std::optional<bool>(c.pWritable));
        EXPECT_EQ(board.mData().pEntries.size(), c.pWritable ? 1u : 0u)
            << "an entry whose proof was not written goes again";
        EXPECT_EQ(board.mNewEntry(), c.pWritable ? 0 : -1);
        EXPECT_EQ(writes.load(), c.pWritable ? 2 : 0) << "the proof and one save of the board";
        EXPECT_EQ(engine::LogCapture::instance().errors(), c.pWritable ? 0u : 2u)
            << "the proof and the board";
        if (c.pWritable) {
            clLocalLeaderboard again(folder);
            EXPECT_EQ(again.mData().pRuns, 1);
            EXPECT_EQ(again.mData().pAchievements.at("points_10"), 100.0f);
        }
    }
    // The hook refers to the local counter, so it must be gone before the test returns.
    engine::Platform::setFileChangedHook({});
}

// The board is saved from a copy taken at the end of the frame and written out on the writer's
// thread: the file holds, byte for byte, the text of the board as it stood then, even when the
// board has changed again before the writer got to it.
TEST_F(LeaderboardTest, TheFileIsTheBoardAsItStoodAtTheEndOfTheFrameThatSavedIt) {
    clLocalLeaderboard board(dir);
    engine::FileWriter& writer = engine::FileWriter::shared();
    // The writer is held up by an earlier save until the board has changed again.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    // Blocks the writer's thread after the earlier file until release is set. The flag stays true,
    // so later calls pass straight through, and a notify that comes before the wait is not lost.
    engine::Platform::setFileChangedHook([&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
    });
    writer.write(dir / "earlier.dat", {1});
    report(board, 30, 600);
    for (const auto& [id, percent] : mAchievementProgress({1, 30, 30, 40, 3, 56}))
        board.mReportAchievementProgress(id, percent, nullptr);
    // The expected text is taken before frameStart, while the board holds the run of 30 and not
    // yet the run of 50.
    const std::vector<std::uint8_t> want = mWriteLeaderboard(board.mData());
    writer.frameStart(); // the copy is taken
    report(board, 50, 700);
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    const fs::path file = dir / cLEADERBOARD_FILE;
    // Polls for about two seconds instead of calling finish(), because finish() also brings out
    // the save with the run of 50, which would replace the text to be compared.
    for (int i = 0; i < 2000 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(std::string(got.begin(), got.end()), std::string(want.begin(), want.end()));
    writer.finish(); // before the hook goes: the writer calls it
    engine::Platform::setFileChangedHook({});
    std::vector<std::uint8_t> last;
    std::string error;
    ASSERT_TRUE(engine::Platform::readFile(file, last, error)) << error;
    EXPECT_EQ(last, mWriteLeaderboard(board.mData())) << "and the next frame's save, the next";
}

// A game over reports every achievement at once. The client reads them again once, after the
// last answer, and what it then holds is what the file holds.
TEST_F(LeaderboardTest, TheClientReadsTheAchievementsOnceAfterTheLastAnswerAsTheFileHasThem) {
    // The real local service with a counter on its achievement reads.
    struct Counted : clLocalLeaderboard {
        using clLocalLeaderboard::clLocalLeaderboard;
        int loads = 0;
        void mLoadAchievements(std::function<void(std::vector<stAchievementRecord>)> d) override {
            ++loads;
            clLocalLeaderboard::mLoadAchievements(std::move(d));
        }
    };
    Counted* service = nullptr;
    // The client owns the service it is given. The raw pointer kept here is good until the client
    // is reset in TearDown. The factory must be set before pInstance is first called, as that call
    // builds the service and signs in.
    clGameCenter::sServiceFactory = [&] {
        auto s = std::make_unique<Counted>(dir);
        service = s.get();
        return s;
    };
    clGameCenter& center = clGameCenter::pInstance();
    ASSERT_EQ(service->loads, 1) << "read once at the sign-in";
    for (const auto& [id, percent] : mAchievementProgress({2, 30, 30, 40, 2, 56}))
        EXPECT_TRUE(center.mReportAchievementProgress(id, percent));
    engine::FileWriter& writer = engine::FileWriter::shared();
    for (std::int64_t f = 0; f < engine::FileWriter::kAnswerFrames; ++f) writer.frameStart();
    EXPECT_EQ(service->loads, 2) << "one read for all the answers";
    const clLocalLeaderboard fresh(dir);
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(fresh.mData().pAchievements.empty());
    for (const auto& [id, percent] : fresh.mData().pAchievements) {
        const stAchievementRecord* a = center.mGetAchievement(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->pPercent, percent) << id;
        EXPECT_EQ(a->pCompleted, percent >= 100.0f) << id;
    }
    EXPECT_TRUE(center.mIsAchievementComplete("first_run"));
    EXPECT_FALSE(center.mIsAchievementComplete("points_50"));
}

TEST_F(LeaderboardTest, TheClientReportsOnlyWhenSignedInAndSkipsCompleteAchievements) {
    // A service that answers inside the call, so the counts can be checked at once without running
    // frames. Its sign-in is a plain switch for the test to flip.
    struct Service : clLeaderboardService {
        bool signedIn = false;
        int scores = 0, progress = 0;
        void mAuthenticate(std::function<void(bool)> d) override { d(signedIn); }
        bool mIsAuthenticated() const override { return signedIn; }
        void mReportScore(std::int64_t, const std::string&, std::function<void(bool)> d) override {
            ++scores;
            d(true);
        }
        void mReportAchievementProgress(const std::string&, float,
                                        std::function<void(bool)> d) override {
            ++progress;
            d(true);
        }
        void mLoadAchievements(std::function<void(std::vector<stAchievementRecord>)> d) override {
            d({{"first_run", 100.0f, true}});
        }
        void mShowLeaderboard() override {}
        void mShowAchievements() override {}
    };
    Service* service = nullptr;
    clGameCenter::sServiceFactory = [&] {
        auto s = std::make_unique<Service>();
        service = s.get();
        return s;
    };
    clGameCenter& center = clGameCenter::pInstance();
    center.mReportScore(5, "board");
    EXPECT_EQ(service->scores, 0) << "no report before a sign-in";
    EXPECT_FALSE(center.mReportAchievementProgress("points_10", 50));
    service->signedIn = true;
    // This is how the client learns that first_run is complete, so the order matters: without that
    // record it would have no ground to skip the report below.
    center.mLoadAchievements();
    center.mReportScore(5, "board");
    EXPECT_EQ(service->scores, 1);
    EXPECT_TRUE(center.mReportAchievementProgress("first_run", 100));
    EXPECT_EQ(service->progress, 0) << "already complete: the service is not asked";
    // An unfinished achievement does go through, and it is the first progress report to reach the
    // service: the one made before the sign-in returned false and was not passed on.
    EXPECT_TRUE(center.mAddAchievementProgress("points_10", 20));
    EXPECT_EQ(service->progress, 1);
}

} // namespace
