#pragma once
// A decoded sound: 16-bit samples, interleaved by channel; and the Ogg Vorbis stream that
// decodes one, whole or a block at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An Ogg Vorbis stream read from memory, a block of samples at a time: music streams through it,
// and decodeOgg reads one to its end. Streams of more than kMaxChannels channels or outside
// kMinRate..kMaxRate are refused, as they come from no file of ours.
class OggStream {
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinRate = 1000, kMaxRate = 192000;

    OggStream();
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Opens the stream over `bytes` (kept alive by the stream); false with `error` set when they
    // are not a readable Ogg Vorbis stream. An open stream is closed first.
    bool open(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::string& error);
    bool isOpen() const;
    void close();

    // Decodes up to `maxFrames` frames into `out` (interleaved, `channels()` samples a frame);
    // answers the frames written: 0 at the end, -1 with `error` set when the data is corrupt.
    long read(std::int16_t* out, long maxFrames, std::string& error);
    // Back to the first sample; false with `error` set when the stream cannot seek.
    bool rewind(std::string& error);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Frames in the whole stream as its last page says, or -1 when it does not say.
    std::int64_t totalFrames() const { return totalFrames_; }

private:
    struct File;
    std::unique_ptr<File> file_;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::int64_t totalFrames_ = -1;
};

class AudioClip {
public:
    // Longest clip decoded whole: longer ones are for streaming.
    static constexpr double kMaxDecodedSeconds = 30 * 60;

    // Decodes Ogg Vorbis; false with `error` set when the data is not a readable stream, is
    // corrupt, holds no samples, or would decode to more than kMaxDecodedSeconds. `out` is left
    // as it was on failure.
    static bool decodeOgg(const std::vector<std::uint8_t>& bytes, AudioClip& out,
                          std::string& error);

    std::string name; // file name without folder and extension ("03_Money")
    int channels = 1;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples; // interleaved

    std::int64_t frames() const {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
    // Seconds at pitch 1.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0;
    }
};

} // namespace engine
