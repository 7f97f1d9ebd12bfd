#include "engine/render/VideoPlayer.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"

namespace engine {

namespace {
std::function<std::unique_ptr<VideoDecoder>()>& decoderFactory() {
    static std::function<std::unique_ptr<VideoDecoder>()> factory;
    return factory;
}

// A big-endian number of `bytes` bytes at `at`; the caller has checked that they are there.
std::uint64_t readBig(const std::vector<std::uint8_t>& data, std::uint64_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | data[at + static_cast<std::uint64_t>(i)];
    return v;
}
} // namespace

void VideoPlayer::setDecoderFactory(std::function<std::unique_ptr<VideoDecoder>()> factory) {
    decoderFactory() = std::move(factory);
}

bool VideoPlayer::mp4Duration(const std::string& path, double& seconds, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    if (!mp4Duration(bytes, seconds, error)) {
        error += " in " + path;
        return false;
    }
    return true;
}

// Walks the top-level boxes to "moov", then its children to "mvhd": time scale and duration.
// Every box must fit in what is left of its parent, so no size, however large, moves the walk
// backwards or past the end.
bool VideoPlayer::mp4Duration(const std::vector<std::uint8_t>& bytes, double& seconds,
                              std::string& error) {
    auto scan = [&](std::uint64_t begin, std::uint64_t end, const char* want,
                    std::uint64_t& bodyBegin, std::uint64_t& bodyEnd) {
        std::uint64_t at = begin;
        while (end - at >= 8) {
            std::uint64_t size = readBig(bytes, at, 4);
            const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
            std::uint64_t header = 8;
            if (size == 1) {
                if (end - at < 16) return false;
                size = readBig(bytes, at + 8, 8);
                header = 16;
            } else if (size == 0) {
                size = end - at; // to the end of the parent
            }
            if (size < header || size > end - at) return false;
            if (type == want) {
                bodyBegin = at + header;
                bodyEnd = at + size;
                return true;
            }
            at += size;
        }
        return false;
    };
    std::uint64_t moovBegin, moovEnd, mvhdBegin, mvhdEnd;
    if (!scan(0, bytes.size(), "moov", moovBegin, moovEnd) ||
        !scan(moovBegin, moovEnd, "mvhd", mvhdBegin, mvhdEnd)) {
        error = "no movie header";
        return false;
    }
    const std::uint64_t length = mvhdEnd - mvhdBegin;
    if (length < 1) {
        error = "bad movie header";
        return false;
    }
    const int version = bytes[mvhdBegin];
    // version, flags, then two dates of 8 (version 1) or 4 bytes before the time scale
    const std::uint64_t dates = version == 1 ? 16 : 8;
    const int durationBytes = version == 1 ? 8 : 4;
    if (length < 4 + dates + 4 + static_cast<std::uint64_t>(durationBytes)) {
        error = "bad movie header";
        return false;
    }
    const std::uint64_t timescale = readBig(bytes, mvhdBegin + 4 + dates, 4);
    const std::uint64_t duration = readBig(bytes, mvhdBegin + 8 + dates, durationBytes);
    if (timescale == 0) {
        error = "bad movie header";
        return false;
    }
    seconds = static_cast<double>(duration) / static_cast<double>(timescale);
    return true;
}

void VideoPlayer::prepare() {
    if (prepared_) return;
    std::string error;
    if (!mp4Duration(url, length_, error)) {
        logWarning("VideoPlayer: " + error);
        if (errorReceived) errorReceived(*this, error);
        return;
    }
    if (decoderFactory()) {
        decoder_ = decoderFactory()();
        // A decoder that cannot read the file means it is no video we can show.
        if (decoder_ && !decoder_->open(url, error)) {
            logWarning("VideoPlayer: " + error);
            decoder_.reset();
            if (errorReceived) errorReceived(*this, error);
            return;
        }
    }
    prepared_ = true;
    time_ = 0;
    if (prepareCompleted) prepareCompleted(*this);
}

void VideoPlayer::play() {
    if (!prepared_) prepare();
    if (prepared_) playing_ = true;
}

void VideoPlayer::pause() {
    playing_ = false;
}

void VideoPlayer::stop() {
    playing_ = false;
    prepared_ = false;
    time_ = 0;
    decoder_.reset();
}

void VideoPlayer::onStart() {
    if (playOnAwake) play();
}

void VideoPlayer::onFrame() {
    if (!playing_) return;
    time_ += scene().time().unscaledDeltaTime();
    if (time_ >= length_) {
        if (isLooping) {
            time_ = length_ > 0 ? time_ - length_ : 0;
        } else {
            time_ = length_;
            playing_ = false;
        }
        if (loopPointReached) loopPointReached(*this);
    }
    if (decoder_ && targetTexture) decoder_->frameAt(time_, *targetTexture);
}

void VideoPlayer::readTemplate(TemplateReader& r) {
    // keys: url (""), loop (false), playOnAwake (false)
    url = r.text("url");
    isLooping = r.flag("loop", false);
    playOnAwake = r.flag("playOnAwake", false);
}

} // namespace engine
