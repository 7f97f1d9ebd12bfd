// gyrolla_soundgen: synthesises every music loop and sound effect of the game into Ogg Vorbis.
//
//   gyrolla_soundgen OUTPUT_RESOURCES_DIR   writes OUTPUT/Musics/*.ogg and OUTPUT/Sounds/*.ogg
//   gyrolla_soundgen --check RESOURCES_DIR  decodes them back and checks length, peak and seams
//
// Output is deterministic: the same build gives byte-identical files, so regenerating only
// shows up in review when a sound really changed.
#include "clips.hpp"
#include "export.hpp"
#include "vorbis_io.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

constexpr std::array<const char*, 2> kFolders = {"Musics", "Sounds"};

// A loop seam passes when the jump from the last sample to the first is an ordinary step for
// this clip: smaller than 99.9% of the steps between neighbouring samples inside it. A click
// would be an outlier far beyond that. (A fixed threshold does not work: codec noise alone
// makes a smooth motor hum rougher than a quiet pad, and a busy beat rougher than both.)
constexpr double kSeamRankLimit = 0.999;
// One-shots must start and end this close to silence, or the engine will click on them.
constexpr double kEdgeLimit = 0.005;
// Loops start from their first sample too. Music cannot start on exact silence (the end of the
// loop rings into it), but it must start quietly.
constexpr double kLoopStartLimit = 0.02;

double toDb(double gain) {
    return gain > 0.0 ? 20.0 * std::log10(gain) : -999.0;
}

int generate(const fs::path& root) {
    std::uintmax_t total = 0;
    for (const ClipSpec& entry : allClips()) {
        const Exported out = exportClip(entry, root);
        total += out.bytes;
        std::printf("wrote %-32s %6.3f s  %s  %7.1f KiB\n", std::string(entry.file).c_str(),
                    static_cast<double>(out.frames) / kSampleRate,
                    out.channels == 2 ? "stereo" : "mono  ", out.bytes / 1024.0);
    }
    std::printf("total %.1f KiB\n", total / 1024.0);
    return 0;
}

struct Stats {
    double seconds = 0;
    double peak = 0;
    double start = 0;    // loudest first sample over the channels
    double end = 0;      // loudest last sample
    double seam = 0;     // jump from the last sample back to the first
    double seamRank = 0; // share of the clip's own sample-to-sample steps smaller than the seam
};

Stats measure(const Audio& audio, int rate) {
    Stats s;
    const std::size_t n = audio.frames();
    s.seconds = static_cast<double>(n) / rate;
    s.peak = peak(audio);
    if (n < 2) return s;
    s.seam = seamJump(audio);
    std::vector<float> steps;
    steps.reserve(n * audio.channels.size());
    for (const Signal& c : audio.channels) {
        s.start = std::max(s.start, static_cast<double>(std::fabs(c.front())));
        s.end = std::max(s.end, static_cast<double>(std::fabs(c.back())));
        for (std::size_t i = 1; i < n; ++i) steps.push_back(std::fabs(c[i] - c[i - 1]));
    }
    const auto smaller =
        std::count_if(steps.begin(), steps.end(), [&](float step) { return step < s.seam; });
    s.seamRank = static_cast<double>(smaller) / static_cast<double>(steps.size());
    return s;
}

std::vector<fs::path> oggFiles(const fs::path& root) {
    std::vector<fs::path> files;
    for (const char* folder : kFolders) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().extension() == ".ogg") {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

int check(const fs::path& root) {
    int problems = 0;
    const auto fail = [&](const std::string& file, const std::string& what) {
        std::printf("  FAIL %s: %s\n", file.c_str(), what.c_str());
        ++problems;
    };

    std::uintmax_t total = 0;
    std::vector<std::string> seen;
    std::printf("%-32s %7s %3s %8s %8s  %s\n", "file", "seconds", "ch", "peak", "peak dB",
                "edges and seam");
    for (const fs::path& path : oggFiles(root)) {
        const std::string name = fs::relative(path, root).generic_string();
        seen.push_back(name);
        total += fs::file_size(path);
        const ClipSpec* entry = findClip(name);

        DecodedOgg decoded;
        try {
            decoded = decodeOgg(path);
        } catch (const std::exception& e) {
            fail(name, e.what());
            continue;
        }
        const Stats s = measure(decoded.audio, decoded.rate);
        const bool loops = entry != nullptr && entry->loop != Loop::None;
        char detail[96];
        if (loops) {
            std::snprintf(detail, sizeof detail, "start %.4f  seam %.4f (above %.1f%% of steps)",
                          s.start, s.seam, 100.0 * s.seamRank);
        } else {
            std::snprintf(detail, sizeof detail, "start %.4f  end %.4f", s.start, s.end);
        }
        std::printf("%-32s %7.3f %3zu %8.4f %8.2f  %s\n", name.c_str(), s.seconds,
                    decoded.audio.channels.size(), s.peak, toDb(s.peak), detail);

        if (entry == nullptr) {
            fail(name, "not in the clip table (stale file?)");
            continue;
        }
        if (decoded.rate != kSampleRate) fail(name, "sample rate " + std::to_string(decoded.rate));
        if (s.seconds < entry->minSeconds || s.seconds > entry->maxSeconds) {
            fail(name, "duration out of range");
        }
        if (s.peak >= 1.0) fail(name, "clips (peak >= 1.0)");
        if (s.peak < dbToGain(entry->peakDb - 3.0)) fail(name, "far quieter than its target peak");
        if (loops) {
            if (s.seamRank > kSeamRankLimit) fail(name, "audible jump at the loop seam");
            if (s.start > kLoopStartLimit) fail(name, "starts too loud: clicks when started");
        } else if (std::max(s.start, s.end) > kEdgeLimit) {
            fail(name, "does not start and end on silence");
        }
    }
    for (const ClipSpec& entry : allClips()) {
        if (std::find(seen.begin(), seen.end(), entry.file) == seen.end()) {
            fail(std::string(entry.file), "missing");
        }
    }
    std::printf("total %.1f KiB in %zu files\n", total / 1024.0, seen.size());
    if (problems == 0) {
        std::printf("all clips OK\n");
        return 0;
    }
    std::printf("%d problem(s)\n", problems);
    return 1;
}

void usage() {
    std::fprintf(stderr, "usage: gyrolla_soundgen OUTPUT_RESOURCES_DIR\n"
                         "       gyrolla_soundgen --check RESOURCES_DIR\n");
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && !args[0].starts_with('-')) {
            return generate(args[0]);
        }
        if (args.size() == 2 && args[0] == "--check") return check(args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gyrolla_soundgen: %s\n", e.what());
        return 1;
    }
    usage();
    return 2;
}
