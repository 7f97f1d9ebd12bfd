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

std::uint64_t readBig(std::istream& in, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<std::uint8_t>(in.get());
    return v;
}
} // namespace

void VideoPlayer::setDecoderFactory(std::function<std::unique_ptr<VideoDecoder>()> factory) {
    decoderFactory() = std::move(factory);
}

// Walks the top-level boxes to "moov", then its children to "mvhd": time scale and duration.
bool VideoPlayer::mp4Duration(const std::string& path, double& seconds, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    auto scan = [&](std::uint64_t begin, std::uint64_t end, const char* want,
                    std::uint64_t& bodyBegin, std::uint64_t& bodyEnd) {
        std::uint64_t at = begin;
        while (at + 8 <= end) {
            in.seekg(static_cast<std::streamoff>(at));
            std::uint64_t size = readBig(in, 4);
            char type[4];
            in.read(type, 4);
            std::uint64_t header = 8;
            if (size == 1) {
                size = readBig(in, 8);
                header = 16;
            } else if (size == 0) {
                size = end - at;
            }
            if (!in || size < header || at + size > end) return false;
            if (std::string(type, 4) == want) {
                bodyBegin = at + header;
                bodyEnd = at + size;
                return true;
            }
            at += size;
        }
        return false;
    };
    std::uint64_t moovBegin, moovEnd, mvhdBegin, mvhdEnd;
    if (!scan(0, fileSize, "moov", moovBegin, moovEnd) ||
        !scan(moovBegin, moovEnd, "mvhd", mvhdBegin, mvhdEnd)) {
        error = "no movie header in " + path;
        return false;
    }
    in.seekg(static_cast<std::streamoff>(mvhdBegin));
    const int version = in.get();
    in.ignore(3); // flags
    std::uint64_t timescale, duration;
    if (version == 1) {
        in.ignore(16);
        timescale = readBig(in, 4);
        duration = readBig(in, 8);
    } else {
        in.ignore(8);
        timescale = readBig(in, 4);
        duration = readBig(in, 4);
    }
    if (!in || timescale == 0) {
        error = "bad movie header in " + path;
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
