/*
 * Carries a launch's settings and save files into a recording header and back out again, and
 * checks a leaderboard entry's recording before it is replayed. captureRecordingHeader stores the
 * options as text under fixed keys, and applyRecordingHeader reads the same keys, so the two must
 * change together. The files travel in the same header and writeRecordedFiles puts them into a
 * folder, for which ReplayFolder can supply a temporary one. checkProofFile works from the
 * leaderboard file and the raw recording alone.
 */
#include "app/Replays.h"

#include <charconv>
#include <random>
#include <unistd.h>

#include "engine/platform/Platform.h"
#include "services/clLeaderboard.h"

namespace {

// In bytes, 1048576; a file of exactly this size is still recorded.
constexpr std::uintmax_t cMAX_RECORDED_FILE = 1 << 20; // the save folder's files are small

template <class T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

// Only regular files directly in the folder are taken, keyed by bare file name; subfolders are not
// entered. A folder that cannot be opened yields a header without files, not an error.
engine::RecordingHeader captureRecordingHeader(const CommandLine& c,
                                               const std::filesystem::path& aSaveFolder) {
    engine::RecordingHeader h;
    h.meta["autoplay"] = c.autoplay ? "1" : "0";
    h.meta["no-ads"] = c.noAds ? "1" : "0";
    h.meta["dev"] = c.dev ? "1" : "0";
    h.meta["platform"] = engine::platformName(c.platform);
    h.meta["size"] = std::to_string(c.width) + "x" + std::to_string(c.height);
    h.meta["seed"] = std::to_string(c.seed);
    // Stored only when it was given; without the key, applyRecordingHeader leaves startTicks as it
    // finds it.
    if (c.startTicks) h.meta["start-time"] = std::to_string(*c.startTicks);
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(aSaveFolder, ec)) {
        const std::string name = f.path().filename().string();
        if (!f.is_regular_file(ec) || f.path().extension() == ".tmp") continue;
        // On failure file_size returns the largest uintmax_t, so a file whose size cannot be read
        // is skipped here as well.
        if (f.file_size(ec) > cMAX_RECORDED_FILE) continue;
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (engine::Platform::readFile(f.path(), bytes, error)) h.files[name] = std::move(bytes);
    }
    return h;
}

// A missing key keeps the value c already has. On failure the options handled before the bad one
// have already been replaced, so c should not be used then.
bool applyRecordingHeader(const engine::RecordingHeader& h, CommandLine& c, std::string& error) {
    auto get = [&](const char* key) -> const std::string* {
        const auto it = h.meta.find(key);
        return it == h.meta.end() ? nullptr : &it->second;
    };
    if (const std::string* v = get("autoplay")) c.autoplay = *v == "1";
    if (const std::string* v = get("no-ads")) c.noAds = *v == "1";
    if (const std::string* v = get("dev")) c.dev = *v == "1";
    if (const std::string* v = get("platform"); v && !engine::platformFromName(*v, c.platform))
        return error = "the recording names an unknown platform \"" + *v + "\"", false;
    if (const std::string* v = get("size")) {
        // The same form and limits as --size, but sizeGiven is left alone.
        const auto x = v->find('x');
        if (x == std::string::npos || !number(v->substr(0, x), c.width) ||
            !number(v->substr(x + 1), c.height) || c.width < 16 || c.height < 16 ||
            c.width > 16384 || c.height > 16384)
            return error = "the recording's screen size \"" + *v + "\" does not read", false;
    }
    if (const std::string* v = get("seed"); v && !number(*v, c.seed))
        return error = "the recording's seed \"" + *v + "\" does not read", false;
    if (const std::string* v = get("start-time")) {
        std::int64_t ticks = 0;
        if (!number(*v, ticks) || ticks < 0)
            return error = "the recording's start time \"" + *v + "\" does not read", false;
        c.startTicks = ticks;
    }
    return true;
}

// Stops at the first file that fails; those written before it stay in the folder.
bool writeRecordedFiles(const engine::RecordingHeader& h, const std::filesystem::path& aFolder,
                        std::string& error) {
    for (const auto& [name, bytes] : h.files)
        if (!engine::Platform::writeFile(aFolder / name, bytes, error)) return false;
    return true;
}

// The process id and a random number keep replays running side by side in separate folders.
// create_directories throws if the folder cannot be made.
ReplayFolder::ReplayFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("gyrolla-replay-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

// The error code keeps a failed removal from throwing out of the destructor. Anything wanted from
// the folder must be taken before the object goes.
ReplayFolder::~ReplayFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Each early return leaves ok false with the reason in line. aDigest is set even when the digests
// differ, the score and frame only on success.
Verdict checkProofFile(const std::filesystem::path& aProof, std::int32_t& aEntryScore,
                       std::int64_t& aEntryFrame, std::string& aDigest) {
    Verdict v;
    const std::string name = aProof.filename().string();
    // Two levels up from the recording: for DIR/sub/run.rec the leaderboard file is looked for in
    // DIR.
    const std::filesystem::path board = aProof.parent_path().parent_path() / cLEADERBOARD_FILE;
    std::vector<std::uint8_t> bytes;
    std::string error;
    stLeaderboardData data;
    if (!engine::Platform::readFile(board, bytes, error) ||
        !mParseLeaderboard(bytes, data, error)) {
        v.line = "ERROR: verify: no leaderboard to check against: " + error;
        return v;
    }
    // Points into data.pEntries, so that list must not change while entry is in use. The loop has
    // no break: if several entries keep the same name, the last one counts.
    const stLeaderboardEntry* entry = nullptr;
    for (const auto& e : data.pEntries)
        if (e.pProof == name) entry = &e;
    if (!entry) {
        v.line = "ERROR: verify: no entry of " + board.string() + " keeps " + name;
        return v;
    }
    if (!engine::Platform::readFile(aProof, bytes, error)) {
        v.line = "ERROR: verify: " + error;
        return v;
    }
    aDigest = mDigest(bytes);
    if (aDigest != entry->pDigest) {
        v.line = "ERROR: verify: " + name + " was changed after its run (digest " + aDigest +
                 ", the entry keeps " + entry->pDigest + "): refused";
        return v;
    }
    aEntryScore = entry->pScore;
    aEntryFrame = entry->pFrame;
    v.ok = true;
    return v;
}
