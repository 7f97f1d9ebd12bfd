#pragma once
// Self-contained recordings: what a launch writes before its first frame (the options that change
// the game and the save folder's files), how a replay takes them back, and the check of a
// leaderboard entry against the replay of its recording.
#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "engine/runtime/Recording.h"

// The options of `c` that change the game, and the save folder's files as they are now.
engine::RecordingHeader captureRecordingHeader(const CommandLine& c,
                                               const std::filesystem::path& aSaveFolder);
// Takes a recording's options over into `c`; false with `error` on a value that does not read.
bool applyRecordingHeader(const engine::RecordingHeader& aHeader, CommandLine& c,
                          std::string& error);
// Writes the recorded files into the folder.
bool writeRecordedFiles(const engine::RecordingHeader& aHeader,
                        const std::filesystem::path& aFolder, std::string& error);

// A fresh folder for one replay, removed with the object.
class ReplayFolder {
public:
    ReplayFolder();
    ~ReplayFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// What --verify found about one entry.
struct Verdict {
    bool ok = false;
    std::string line; // the line to print
};
// Checks the entry that keeps `aProof` in the leaderboard of the save folder above it, before any
// replay: its existence and the recording's digest. On success aEntryScore and aEntryFrame are set.
Verdict checkProofFile(const std::filesystem::path& aProof, std::int32_t& aEntryScore,
                       std::int64_t& aEntryFrame, std::string& aDigest);
