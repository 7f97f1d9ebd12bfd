#pragma once
// A decoded sound: 16-bit samples, interleaved by channel; and the Ogg Vorbis stream that
// decodes one, whole or a block at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An Ogg Vorbis stream read from memory, a block of samples at a time: music streams through it,
// and decodeOgg reads one to its end. Refused, as they come from no file of ours: streams of more
// than kMaxChannels channels or outside kMinRate..kMaxRate, and anything but one logical stream
// in whole, undamaged pages in order (no chained or interleaved streams, no bytes between pages).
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
    // answers the frames written: 0 at the end, -1 with `error` set when the data is corrupt,
    // which also closes the stream.
    long read(std::int16_t* out, long maxFrames, std::string& error);
    // Back to the first sample; false with `error` set (and the stream closed) when it cannot.
    bool rewind(std::string& error);
    // To frame `frame` (0 .. totalFrames()); false with `error` set when the stream cannot seek
    // there, closing it when the data is at fault (as read does).
    bool seek(std::int64_t frame, std::string& error);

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
    // Reads only the stream's header now and keeps the bytes: the samples are decoded the first
    // time a device needs them (decodeNow), so loading costs no decoding and a device that only
    // keeps time (headless) never decodes at all. False with `error` set, and `out` left as it
    // was, for the same streams decodeOgg refuses by their header; a stream that does not tell
    // its length is decoded at once.
    static bool openOgg(std::shared_ptr<const std::vector<std::uint8_t>> bytes, AudioClip& out,
                        std::string& error);
    // Decodes a clip that openOgg left waiting, once. False with `error` set when the data turns
    // out corrupt: the clip then holds no samples (and is silent) but keeps its length.
    bool decodeNow(std::string& error) const;
    // Samples still waiting in the encoded bytes.
    bool pending() const { return encoded_ != nullptr; }
    // Those bytes, for a device that streams the clip instead of decoding it whole (null once
    // decoded, or for a clip that never had them).
    std::shared_ptr<const std::vector<std::uint8_t>> encoded() const { return encoded_; }

    std::string name; // file name without folder and extension ("03_Money")
    int channels = 1;
    int sampleRate = 44100;
    // Interleaved; filled by decodeNow for a clip that openOgg made.
    mutable std::vector<std::int16_t> samples;

    std::int64_t frames() const {
        if (encoded_ || decodeFailed_) return headerFrames_;
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
    // Seconds at pitch 1.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0;
    }

private:
    mutable std::shared_ptr<const std::vector<std::uint8_t>> encoded_; // until decoded
    std::int64_t headerFrames_ = 0;     // the length the header gave, for a clip made by openOgg
    mutable bool decodeFailed_ = false; // the waiting bytes proved corrupt
};

} // namespace engine
