#include "export.hpp"

#include "vorbis_io.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace soundgen {

namespace fs = std::filesystem;

namespace {

// Lossy coding can push a transient's peak up by a dB or so. Rather than leave that much
// headroom on every clip, decode what was written and trim the level of the few that overshoot.
constexpr double kDecodedPeakLimitDb = -0.5;
// Where a loop may start anywhere, this many candidate starts are tried.
constexpr std::size_t kStartCandidates = 16;

std::uint32_t streamSerial(std::string_view name) {
    std::uint32_t h = 2166136261u; // FNV-1a: stable across platforms, unlike std::hash
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

Audio encodeAndDecode(const fs::path& path, const Audio& audio, const EncodeOptions& options) {
    encodeOgg(path, audio, options);
    return decodeOgg(path).audio;
}

void trimToDecodedPeak(const fs::path& path, Audio& audio, const EncodeOptions& options) {
    const double limit = dbToGain(kDecodedPeakLimitDb);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const double decodedPeak = peak(encodeAndDecode(path, audio, options));
        if (decodedPeak <= limit) return;
        applyGain(audio, 0.99 * limit / decodedPeak);
    }
    throw std::runtime_error("cannot bring the decoded peak of " + path.string() + " down");
}

Audio rotated(const Audio& audio, std::size_t start) {
    Audio out = audio;
    for (Signal& c : out.channels) {
        std::rotate(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(start), c.end());
    }
    return out;
}

// The gentlest zero crossing in each of several stretches of the loop: starting there means the
// first play does not click in, and gives the codec a soft start.
std::vector<std::size_t> quietStarts(const Signal& s) {
    const std::size_t stretch = s.size() / kStartCandidates;
    if (stretch == 0) return {0};
    std::vector<std::size_t> starts;
    for (std::size_t from = 0; from + stretch <= s.size(); from += stretch) {
        std::size_t best = from;
        double bestScore = 1e9;
        for (std::size_t i = from; i < from + stretch; ++i) {
            const double score = std::fabs(s[i]) + std::fabs(s[(i + 1) % s.size()] - s[i]);
            if (score < bestScore) {
                bestScore = score;
                best = i;
            }
        }
        starts.push_back(best);
    }
    return starts;
}

// The codec's error is largest in the low end, and the errors of the last and first samples
// are unrelated, so they meet at the seam as a small step even when the loop itself is perfect.
// Where the clip allows it, we try a few starts and keep the one the codec joins best.
Audio bestLoopStart(const fs::path& path, const Audio& audio, const EncodeOptions& options) {
    Audio best = audio;
    double bestSeam = 1e9;
    for (std::size_t start : quietStarts(audio.channels.front())) {
        Audio candidate = rotated(audio, start);
        const double seam = seamJump(encodeAndDecode(path, candidate, options));
        if (seam < bestSeam) {
            bestSeam = seam;
            best = std::move(candidate);
        }
    }
    return best;
}

} // namespace

double seamJump(const Audio& audio) {
    double jump = 0.0;
    for (const Signal& c : audio.channels) {
        if (!c.empty()) jump = std::max(jump, static_cast<double>(std::fabs(c.front() - c.back())));
    }
    return jump;
}

Exported exportClip(const ClipSpec& entry, const fs::path& resourcesDir) {
    const fs::path path = resourcesDir / entry.file;
    fs::create_directories(path.parent_path());
    Audio audio = renderClip(entry);

    EncodeOptions options;
    options.quality = static_cast<float>(entry.quality);
    options.serial = streamSerial(entry.file);
    options.tags.emplace_back("TITLE", path.stem().string());
    if (entry.loop != Loop::None) {
        options.tags.emplace_back("LOOPSTART", "0");
        options.tags.emplace_back("LOOPLENGTH", std::to_string(audio.frames()));
    }

    trimToDecodedPeak(path, audio, options);
    if (entry.loop == Loop::AnyStart) audio = bestLoopStart(path, audio, options);
    encodeOgg(path, audio, options);

    return Exported{path, audio.frames(), audio.channels.size(), fs::file_size(path)};
}

} // namespace soundgen
