// The file writer: saves leave the main thread, a path keeps only its newest bytes, reads wait for
// the path's saves, and every answer is the real one, handed over in a frame fixed by when it was
// asked for however slow the disk is.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Answer {
    std::optional<bool> ok;
    std::string error;
    FileWriter::Done done() {
        return [this](bool aOk, const std::string& aError) {
            ok = aOk;
            error = aError;
        };
    }
};

Bytes contents(const std::filesystem::path& aPath) {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(Platform::readFile(aPath, bytes, error)) << error;
    return bytes;
}

class FileWriterTest : public ::testing::Test {
protected:
    void TearDown() override {
        writer.finish();
        Platform::setFileChangedHook({});
    }
    void frames(std::int64_t aCount) {
        for (std::int64_t i = 0; i < aCount; ++i) writer.frameStart();
    }
    Harness h;
    FileWriter& writer = FileWriter::shared();
};

TEST_F(FileWriterTest, AFrameOfSavesIsOneProductionAndTheFileHoldsTheNewest) {
    const auto path = h.saveFolder() / "board.dat";
    int produced = 0;
    std::uint8_t state = 0;
    Answer a, b, c;
    for (Answer* answer : {&a, &b, &c}) {
        ++state;
        writer.writeAtFrameEnd(
            path,
            [&] {
                ++produced;
                return Bytes{state};
            },
            answer->done());
    }
    EXPECT_EQ(produced, 0) << "nothing is made before the frame ends";
    EXPECT_TRUE(writer.pending(path));
    writer.frameStart();
    EXPECT_EQ(produced, 1);
    EXPECT_EQ(contents(h.saveFolder() / "." / "board.dat"), Bytes{3})
        << "a read waits for the path's save, however the path is written";

    // Direct writes of one path, many times over: the file ends with the last bytes.
    for (std::uint8_t i = 0; i < 50; ++i) writer.write(path, Bytes{i, i});
    EXPECT_EQ(contents(path), (Bytes{49, 49}));
    frames(FileWriter::kAnswerFrames);
    for (Answer* answer : {&a, &b, &c}) EXPECT_EQ(answer->ok, true);
}

TEST_F(FileWriterTest, AnAnswerIsTheRealOneAndComesInItsFrameHoweverSlowTheDisk) {
    // The disk is held up until the test lets it go.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    Platform::setFileChangedHook([&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
    });
    const auto path = h.saveFolder() / "profiles.dat";
    Answer saved, failed;
    writer.write(h.saveFolder() / "no-such-folder" / "x.dat", Bytes{1}, failed.done());
    writer.write(path, Bytes{1, 2, 3}, saved.done());
    // The frames go on while the disk is busy, and nobody hears of the save before its frame.
    frames(FileWriter::kAnswerFrames - 1);
    EXPECT_FALSE(saved.ok.has_value());
    EXPECT_FALSE(failed.ok.has_value()) << "not even the failure that was quickly known";
    std::thread disk([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard lock(m);
        release = true;
        cv.notify_all();
    });
    writer.frameStart(); // its frame: waits for the disk
    disk.join();
    EXPECT_EQ(saved.ok, true);
    EXPECT_EQ(failed.ok, false);
    EXPECT_NE(failed.error.find("x.dat"), std::string::npos) << failed.error;
    EXPECT_EQ(contents(path), (Bytes{1, 2, 3}));
}

TEST_F(FileWriterTest, ADirectWriteRemovalOrCheckNeverRacesAQueuedSave) {
    const auto path = h.saveFolder() / "sound.dat";
    std::string error;
    for (int round = 0; round < 20; ++round) {
        writer.write(path, Bytes(4096, 7));
        ASSERT_TRUE(Platform::writeFile(path, Bytes{1}, error)) << error;
        EXPECT_EQ(contents(path), Bytes{1}) << "the older queued save landed after the newer one";
        writer.write(path, Bytes{2});
        ASSERT_TRUE(Platform::removeFile(path, error)) << error;
        EXPECT_FALSE(Platform::fileExists(path)) << "the queued save came back after the removal";
        writer.writeAtFrameEnd(path, [] { return Bytes{5}; });
        EXPECT_TRUE(Platform::fileExists(path)) << "a check counts the save asked for";
    }
}

// A thread other than the game's may read a file whose save the game asked for: it never makes
// the game's bytes (they are made from the game's state), and the game's next frame still does.
TEST_F(FileWriterTest, AnotherThreadsReadLeavesTheGamesSaveToTheGame) {
    const auto path = h.saveFolder() / "board.dat";
    std::thread::id madeOn;
    writer.writeAtFrameEnd(path, [&] {
        madeOn = std::this_thread::get_id();
        return Bytes{4};
    });
    bool existed = true;
    std::thread([&] { existed = Platform::fileExists(path); }).join();
    EXPECT_FALSE(existed);
    EXPECT_EQ(madeOn, std::thread::id());
    writer.frameStart();
    EXPECT_EQ(madeOn, std::this_thread::get_id());
    EXPECT_EQ(contents(path), Bytes{4});
}

// A store saved from a copy: the copy is taken at the end of the frame on the game's thread, the
// bytes are made from it on the writer's (never from the state as it is by then), and bytes that
// cannot be made are a failed save with its reason, not a crash.
TEST_F(FileWriterTest, ASnapshotIsTakenAtTheFrameEndAndMadeIntoBytesOnTheWriter) {
    const auto path = h.saveFolder() / "board.dat";
    std::uint8_t state = 1;
    std::thread::id copiedOn, madeOn;
    Answer saved, broken;
    writer.writeSnapshotAtFrameEnd(
        path,
        [&]() -> FileWriter::Serialize {
            copiedOn = std::this_thread::get_id();
            return [&madeOn, copy = state] {
                madeOn = std::this_thread::get_id();
                return Bytes{copy, copy};
            };
        },
        saved.done());
    state = 2; // still this frame: the copy is taken at its end
    writer.frameStart();
    EXPECT_EQ(copiedOn, std::this_thread::get_id());
    state = 3;
    EXPECT_EQ(contents(path), (Bytes{2, 2}));
    EXPECT_NE(madeOn, std::this_thread::get_id()) << "the bytes are made off the game's thread";

    writer.writeSnapshotAtFrameEnd(
        path,
        []() -> FileWriter::Serialize {
            return []() -> Bytes { throw std::runtime_error("a name that is not text"); };
        },
        broken.done());
    writer.frameStart();
    frames(FileWriter::kAnswerFrames);
    EXPECT_EQ(saved.ok, true);
    EXPECT_EQ(broken.ok, false);
    EXPECT_NE(broken.error.find("a name that is not text"), std::string::npos) << broken.error;
    EXPECT_EQ(contents(path), (Bytes{2, 2})) << "a save that failed leaves the file as it was";
}

// The game quitting at once after its saves: the platform's end writes them all.
TEST_F(FileWriterTest, NothingQueuedIsLostWhenThePlatformGoes) {
    const auto folder = h.saveFolder();
    Answer last;
    {
        Platform platform;
        for (int i = 0; i < 8; ++i)
            writer.write(folder / ("file-" + std::to_string(i)), Bytes(20000, std::uint8_t(i)));
        writer.writeAtFrameEnd(
            folder / "board.dat", [] { return Bytes{9}; }, last.done());
    }
    EXPECT_EQ(last.ok, true) << "answered before the platform went";
    for (int i = 0; i < 8; ++i) {
        std::error_code ec;
        EXPECT_EQ(std::filesystem::file_size(folder / ("file-" + std::to_string(i)), ec), 20000u);
    }
    EXPECT_FALSE(writer.pending(folder / "board.dat"));
}

} // namespace
