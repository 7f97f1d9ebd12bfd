#include "engine/backend/sdl/FfmpegVideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/templates/Texture.h"

namespace engine::sdl {

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// One decoded picture, RGBA with the bottom row first, and when it is due: the pass through the
// file it belongs to and its time in the file.
struct Picture {
    std::vector<std::uint8_t> rgba;
    long pass = 0;
    double seconds = 0;
};

// Pictures decoded ahead of the clock, in a ring whose buffers are kept: a steady loop
// allocates nothing of ours.
constexpr std::size_t kAhead = 4;

} // namespace

struct FfmpegVideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double timeBase = 0;
    int width = 0, height = 0; // of the pictures handed out

    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    // Slots [head, head + count) are decoded and wait their turn; the worker alone fills the
    // slot after them, the frame alone reads the one at head.
    std::array<Picture, kAhead> slots;
    std::size_t head = 0, count = 0;

    // The consumer's side: which pass through the file the clock is in.
    long pass = 0;
    double lastSeconds = -1;
    bool shownAny = false;

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Reads the next picture of the file, going round to its start at the end; false on an error
    // that will not go away (or a file without a single picture).
    bool decodeNext(long& filePass, Picture& out) {
        int emptyPasses = 0;
        for (;;) {
            int r = avcodec_receive_frame(codec, frame);
            if (r == 0) {
                const std::int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE
                                             ? frame->best_effort_timestamp
                                             : frame->pts;
                out.seconds = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * timeBase;
                out.pass = filePass;
                convert(out);
                av_frame_unref(frame);
                emptyPasses = 0;
                return true;
            }
            if (r == AVERROR_EOF) {
                // Round again: back to the start, with a decoder that forgets the old pictures.
                if (++emptyPasses > 1) return false;
                ++filePass;
                avcodec_flush_buffers(codec);
                if (av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
                continue;
            }
            if (r != AVERROR(EAGAIN)) return false;
            // The decoder wants more of the file.
            r = av_read_frame(format, packet);
            if (r == AVERROR_EOF) {
                avcodec_send_packet(codec, nullptr); // drain what is left
                continue;
            }
            if (r < 0) return false;
            if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    void convert(Picture& out) {
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        out.rgba.resize(rowBytes * static_cast<std::size_t>(height));
        scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                      static_cast<AVPixelFormat>(frame->format), width, height,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return;
        // Written from the last row up, so the picture lands bottom row first.
        std::uint8_t* planes[4] = {out.rgba.data() +
                                       rowBytes * static_cast<std::size_t>(height - 1),
                                   nullptr, nullptr, nullptr};
        int strides[4] = {-static_cast<int>(rowBytes), 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    }

    void run() {
        long filePass = 0;
        for (;;) {
            std::size_t slot = 0;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return quit || count < kAhead; });
                if (quit) return;
                slot = (head + count) % kAhead;
            }
            if (!decodeNext(filePass, slots[slot])) return; // the last pictures stay on show
            std::lock_guard lock(mutex);
            ++count;
        }
    }
};

FfmpegVideoDecoder::FfmpegVideoDecoder() : impl_(std::make_unique<Impl>()) {}
FfmpegVideoDecoder::~FfmpegVideoDecoder() = default;

bool FfmpegVideoDecoder::open(const std::string& path, std::string& error) {
    Impl& m = *impl_;
    // The file comes from the network (the newsfeed's video): read it as MP4 and nothing else, from
    // this file only. Left to guess, FFmpeg would follow whatever the bytes look like, a playlist
    // among them, and open the files and addresses it names.
    const AVInputFormat* mp4 = av_find_input_format("mp4");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int r = avformat_open_input(&m.format, path.c_str(), mp4, &options);
    av_dict_free(&options);
    if (r < 0) {
        error = "cannot open " + path + ": " + avError(r);
        return false;
    }
    if ((r = avformat_find_stream_info(m.format, nullptr)) < 0) {
        error = "cannot read the streams of " + path + ": " + avError(r);
        return false;
    }
    const AVCodec* decoder = nullptr;
    m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (m.stream < 0 || !decoder) {
        error = path + " has no video we can decode";
        return false;
    }
    const AVStream* s = m.format->streams[m.stream];
    m.codec = avcodec_alloc_context3(decoder);
    if (!m.codec || avcodec_parameters_to_context(m.codec, s->codecpar) < 0) {
        error = "cannot set up the decoder for " + path;
        return false;
    }
    m.codec->thread_count = 1; // the decoding thread is ours; one is plenty for a small video
    if ((r = avcodec_open2(m.codec, decoder, nullptr)) < 0) {
        error = "cannot open the decoder for " + path + ": " + avError(r);
        return false;
    }
    if (m.codec->width <= 0 || m.codec->height <= 0) {
        error = path + " has pictures without a size";
        return false;
    }
    m.width = m.codec->width;
    m.height = m.codec->height;
    if (m.width > kMaxWidth) {
        m.height = std::max(1, m.height * kMaxWidth / m.width);
        m.width = kMaxWidth;
    }
    m.timeBase = av_q2d(s->time_base);
    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    if (!m.packet || !m.frame) {
        error = "out of memory opening " + path;
        return false;
    }
    m.worker = std::thread([&m] { m.run(); });
    return true;
}

void FfmpegVideoDecoder::frameAt(double seconds, Texture& into) {
    Impl& m = *impl_;
    // The player's clock went back to the start: the next pass through the file is due.
    if (m.lastSeconds >= 0 && seconds + 1e-6 < m.lastSeconds) ++m.pass;
    m.lastSeconds = seconds;
    auto due = [&](const Picture& p) {
        return p.pass < m.pass || (p.pass == m.pass && p.seconds <= seconds + 1e-6);
    };
    std::unique_lock lock(m.mutex);
    auto next = [&](std::size_t i) { return (m.head + i) % kAhead; };
    // Every due picture but the newest is passed over unseen.
    while (m.count > 1 && due(m.slots[next(1)])) {
        m.head = next(1);
        --m.count;
    }
    if (m.count == 0 || (!due(m.slots[m.head]) && m.shownAny)) return;
    const Picture& show = m.slots[m.head];
    if (into.width() != m.width || into.height() != m.height) into.resize(m.width, m.height);
    std::vector<std::uint8_t>& bytes = into.mutableBytes();
    if (bytes.size() == show.rgba.size()) std::memcpy(bytes.data(), show.rgba.data(), bytes.size());
    into.apply();
    m.shownAny = true;
    m.head = next(1);
    --m.count;
    lock.unlock();
    m.wake.notify_one();
}

} // namespace engine::sdl
