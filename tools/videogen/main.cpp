// gyrolla_videogen: writes a short test video, H.264 pictures and an AAC tone in MP4 (MPEG-4
// pictures where this FFmpeg has no H.264 encoder), and on request one JPEG picture of it.
//
//   gyrolla_videogen OUT.mp4 [--seconds S] [--size WxH] [--fps N] [--poster OUT.jpg]
//
// Every picture differs from the last: a colour wash that drifts, a ball that crosses the frame
// and a bar that counts the frames.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// `out` must be given; an empty `poster` means no JPEG is written. The other defaults make a two
// second video of 60 pictures.
struct Options {
    std::string out, poster;
    double seconds = 2;
    int width = 320, height = 180, fps = 30;
};

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Leaves through std::exit, so callers' locals are not destroyed and code after a call may rely on
// the tested condition.
[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "ERROR: gyrolla_videogen: %s\n", what.c_str());
    std::exit(1);
}

// FFmpeg reports errors as negative numbers. Zero and positive results pass, as
// avformat_write_header can return 1 on success.
void check(int r, const char* what) {
    if (r < 0) die(std::string(what) + ": " + avError(r));
}

// Picture n in YUV 4:2:0.
void draw(AVFrame* f, int n, int fps) {
    // Motion follows time rather than the frame number, so the ball moves equally fast at any
    // frame rate.
    const double t = static_cast<double>(n) / fps;
    const int w = f->width, h = f->height;
    // The ball runs from 10% to 90% of the width in two seconds, then jumps back. At 320 pixels it
    // starts at 32 and is at 160 after one second.
    const double bx = (0.1 + 0.8 * std::fmod(t * 0.5, 1.0)) * w;
    const double by = h * (0.5 + 0.3 * std::sin(t * 3.0));
    // The centre stays between 0.2 and 0.8 of the height, so a radius of 0.18 never touches the
    // top or bottom edge.
    const double r = h * 0.18;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x - bx, dy = y - by;
            int luma = 60 + static_cast<int>(80.0 * x / w) + static_cast<int>(30 * std::sin(t * 2));
            // The ball covers the wash, and the bar below covers both. The bar grows 4 pixels a
            // frame and wraps at the width: at 320, frame 79 has 316 pixels and frame 80 has none.
            if (dx * dx + dy * dy < r * r) luma = 235;
            // The frame counter: a bar whose length is the frame number.
            if (y >= h - 8 && x < (n * 4) % w) luma = 16;
            // Rows are linesize bytes apart, which can be more than the width because of padding.
            f->data[0][y * f->linesize[0] + x] =
                static_cast<std::uint8_t>(std::clamp(luma, 16, 235));
        }
    // The colour planes have half the width and height, one sample for 2 × 2 pixels. Values stay
    // within 38 to 218, so they need no clamp.
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            f->data[1][y * f->linesize[1] + x] =
                static_cast<std::uint8_t>(128 + 90 * std::sin(t + x * 0.02));
            f->data[2][y * f->linesize[2] + x] =
                static_cast<std::uint8_t>(128 + 90 * std::cos(t * 0.7 + y * 0.03));
        }
}

// Sends one frame and writes every packet the encoder has ready, which can be none or several. A
// null frame ends the stream and brings out what the encoder still holds.
void writePackets(AVCodecContext* c, AVStream* s, AVFormatContext* fmt, AVFrame* frame) {
    check(avcodec_send_frame(c, frame), "encoding");
    AVPacket* p = av_packet_alloc();
    for (;;) {
        const int r = avcodec_receive_packet(c, p);
        // EAGAIN means the encoder wants another frame, EOF that it has been emptied; neither is a
        // failure.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        check(r, "encoding");
        // The encoder counts in its own ticks, the stream in those the muxer settled on. With
        // stream ticks of 1/15360 s, picture 1 at 30 fps goes from 1 to 512.
        av_packet_rescale_ts(p, c->time_base, s->time_base);
        p->stream_index = s->index;
        // The muxer takes over the packet's data and leaves it blank, so the same packet can be
        // filled again.
        check(av_interleaved_write_frame(fmt, p), "writing");
    }
    av_packet_free(&p);
}

// Uses an encoder of its own, apart from the video's. JPEG codes each picture by itself, so one
// frame in gives one packet out, and that packet is the whole file.
void writePoster(const std::string& path, const AVFrame* picture) {
    const AVCodec* jpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!jpeg) die("this FFmpeg has no JPEG encoder");
    AVCodecContext* c = avcodec_alloc_context3(jpeg);
    c->width = picture->width;
    c->height = picture->height;
    c->pix_fmt = AV_PIX_FMT_YUVJ420P;
    c->time_base = AVRational{1, 25};
    check(avcodec_open2(c, jpeg, nullptr), "opening the JPEG encoder");
    check(avcodec_send_frame(c, picture), "encoding the poster");
    AVPacket* p = av_packet_alloc();
    check(avcodec_receive_packet(c, p), "encoding the poster");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(p->data, 1, static_cast<std::size_t>(p->size), f) !=
                  static_cast<std::size_t>(p->size))
        die("cannot write " + path);
    std::fclose(f);
    av_packet_free(&p);
    avcodec_free_context(&c);
}

} // namespace

// Reads the options, opens both encoders, writes the header, then alternates pictures and sound
// before emptying the encoders and writing the trailer.
int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps `i` past the value, so the loop doesn't take it for an argument of its own.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) die(a + " needs a value");
            return argv[++i];
        };
        if (a == "--seconds")
            o.seconds = std::atof(value().c_str());
        else if (a == "--fps")
            o.fps = std::atoi(value().c_str());
        else if (a == "--size") {
            const std::string v = value();
            if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2) die("--size is WxH");
        } else if (a == "--poster")
            o.poster = value();
        else if (!a.empty() && a[0] != '-' && o.out.empty())
            o.out = a;
        else
            die("unknown argument \"" + a + "\"");
    }
    // Text that is no number reads as 0 through atof and atoi, so it is refused here too. Odd
    // sizes fail because the colour planes are halved.
    if (o.out.empty() || o.seconds <= 0 || o.fps <= 0 || o.width < 16 || o.height < 16 ||
        o.width % 2 || o.height % 2)
        die("usage: gyrolla_videogen OUT.mp4 [--seconds S] [--size WxH (even)] [--fps N] "
            "[--poster OUT.jpg]");

    AVFormatContext* fmt = nullptr;
    check(avformat_alloc_output_context2(&fmt, nullptr, "mp4", o.out.c_str()), "mp4 output");

    // Pictures.
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!vcodec) vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!vcodec) die("this FFmpeg has no H.264 or MPEG-4 encoder");
    AVStream* vs = avformat_new_stream(fmt, nullptr);
    AVCodecContext* vc = avcodec_alloc_context3(vcodec);
    vc->width = o.width;
    vc->height = o.height;
    vc->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per picture, which lets the loop use the frame number as the timestamp.
    vc->time_base = AVRational{1, o.fps};
    vc->framerate = AVRational{o.fps, 1};
    vc->gop_size = o.fps;
    vc->bit_rate = 400000;
    // MP4 keeps the codec's set-up data in the file header instead of the packets. The encoder
    // must know this before it is opened.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (vcodec->id == AV_CODEC_ID_H264) {
        av_opt_set(vc->priv_data, "preset", "veryfast", 0);
        av_opt_set(vc->priv_data, "profile", "baseline", 0);
    }
    check(avcodec_open2(vc, vcodec, nullptr), "opening the picture encoder");
    // Has to follow the opening, which fills in the set-up data copied here.
    check(avcodec_parameters_from_context(vs->codecpar, vc), "picture stream");
    vs->time_base = vc->time_base;

    // A tone.
    const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!acodec) die("this FFmpeg has no AAC encoder");
    AVStream* as = avformat_new_stream(fmt, nullptr);
    AVCodecContext* ac = avcodec_alloc_context3(acodec);
    // Floats with one plane per channel; being mono, the tone loop fills only data[0].
    ac->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ac->sample_rate = 44100;
    av_channel_layout_default(&ac->ch_layout, 1);
    ac->bit_rate = 64000;
    ac->time_base = AVRational{1, ac->sample_rate};
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) ac->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(ac, acodec, nullptr), "opening the sound encoder");
    check(avcodec_parameters_from_context(as->codecpar, ac), "sound stream");
    as->time_base = ac->time_base;

    // The output is opened only after both encoders, so a missing encoder leaves an existing file
    // alone.
    check(avio_open(&fmt->pb, o.out.c_str(), AVIO_FLAG_WRITE), ("cannot write " + o.out).c_str());
    check(avformat_write_header(fmt, nullptr), "mp4 header");

    AVFrame* picture = av_frame_alloc();
    picture->format = vc->pix_fmt;
    picture->width = vc->width;
    picture->height = vc->height;
    check(av_frame_get_buffer(picture, 0), "picture buffer");
    AVFrame* sound = av_frame_alloc();
    sound->format = ac->sample_fmt;
    // The encoder sets its frame size when opened, and each sound frame is filled to exactly that
    // many samples.
    sound->nb_samples = ac->frame_size;
    sound->sample_rate = ac->sample_rate;
    check(av_channel_layout_copy(&sound->ch_layout, &ac->ch_layout), "sound layout");
    check(av_frame_get_buffer(sound, 0), "sound buffer");

    // Rounded, since the product can fall just short: 0.29 s at 100 fps comes to 28.999…, which
    // should count as 29.
    const int pictures = static_cast<int>(std::lround(o.seconds * o.fps));
    const std::int64_t samples = static_cast<std::int64_t>(o.seconds * ac->sample_rate);
    std::int64_t soundAt = 0;
    for (int n = 0; n < pictures; ++n) {
        // The encoder may still hold the last picture's buffer; this gives the frame a fresh one
        // if so.
        check(av_frame_make_writable(picture), "picture buffer");
        draw(picture, n, o.fps);
        picture->pts = n;
        writePackets(vc, vs, fmt, picture);
        if (n == 0 && !o.poster.empty()) writePoster(o.poster, picture);
        // The sound keeps up with the pictures.
        const std::int64_t until =
            std::min<std::int64_t>(samples, (n + 1) * ac->sample_rate / o.fps);
        // Only whole frames go out. At 30 fps with 1024-sample frames, picture 0 allows 1470
        // samples, so one frame is sent; picture 1 allows 2940, so a second follows.
        while (soundAt + sound->nb_samples <= until) {
            check(av_frame_make_writable(sound), "sound buffer");
            auto* s = reinterpret_cast<float*>(sound->data[0]);
            for (int i = 0; i < sound->nb_samples; ++i)
                s[i] = 0.2f * static_cast<float>(
                                  std::sin(2 * M_PI * 440.0 * (soundAt + i) / ac->sample_rate));
            // Timestamps count samples. The sine uses the same counter, so the tone runs on
            // without a click between frames.
            sound->pts = soundAt;
            soundAt += sound->nb_samples;
            writePackets(ac, as, fmt, sound);
        }
    }
    // Both encoders must be emptied before the trailer, which completes the file's index and needs
    // the output still open.
    writePackets(vc, vs, fmt, nullptr);
    writePackets(ac, as, fmt, nullptr);
    check(av_write_trailer(fmt), "mp4 trailer");
    avio_closep(&fmt->pb);
    av_frame_free(&picture);
    av_frame_free(&sound);
    avcodec_free_context(&vc);
    avcodec_free_context(&ac);
    avformat_free_context(fmt);
    std::printf("gyrolla_videogen: %d pictures (%s) and %.2f s of tone in %s\n", pictures,
                vcodec->name, static_cast<double>(soundAt) / 44100.0, o.out.c_str());
    return 0;
}
