/*
 * Turns float channels into an Ogg Vorbis file and reads such a file back into memory. encodeOgg
 * checks the audio first, then drives one VorbisEncoder: the headers go out once, then the audio
 * in chunks, then an end mark that empties the encoder. Samples pass through libvorbis as blocks
 * and packets, and libogg gathers the packets into pages. decodeOgg works on its own through
 * vorbisfile, sharing no state with the encoder. Failures reach the caller as exceptions.
 */
#include "vorbis_io.hpp"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace soundgen {

namespace {

// The libvorbis structs need explicit init/clear calls in a fixed order; holding them in one
// object keeps every exit path (including exceptions) tidy.
class VorbisEncoder {
public:
    VorbisEncoder(int channels, float quality, std::uint32_t serial) {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
        if (vorbis_encode_init_vbr(&info_, channels, kSampleRate, quality) != 0) {
            // A constructor that throws never gets its destructor run, so the two structs set up
            // so far are cleared here.
            vorbis_comment_clear(&comment_);
            vorbis_info_clear(&info_);
            throw std::runtime_error("vorbis encoder rejected the settings");
        }
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        // The serial only changes type here; each page carries it, so a different serial gives
        // different bytes for the same audio.
        ogg_stream_init(&stream_, static_cast<int>(serial));
    }
    // Clears in the reverse order of set-up, because block_ refers to dsp_ and dsp_ refers to
    // info_.
    ~VorbisEncoder() {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // The structs hold pointers to one another, so a copy would point into the old object and
    // clear its memory a second time.
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    void writeHeaders(std::ostream& out, const EncodeOptions& options) {
        vorbis_comment_add_tag(&comment_, "ENCODER", "gyrolla_soundgen");
        for (const auto& [key, value] : options.tags) {
            vorbis_comment_add_tag(&comment_, key.c_str(), value.c_str());
        }
        ogg_packet id, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &codebooks);
        // A decoder expects these three packets in exactly this order, before the first audio
        // packet.
        ogg_stream_packetin(&stream_, &id);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // Audio must start on a fresh page, as the format requires.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) writePage(out, page);
    }

    // Feeds the audio piece by piece: 10000 frames go in as 4096, 4096 and 1808. Call it once,
    // after writeHeaders, since it ends the stream.
    void writeAudio(std::ostream& out, const Audio& audio) {
        constexpr std::size_t kChunk = 4096;
        const std::size_t frames = audio.frames();
        for (std::size_t start = 0; start < frames; start += kChunk) {
            const std::size_t n = std::min(kChunk, frames - start);
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(n));
            for (std::size_t ch = 0; ch < audio.channels.size(); ++ch) {
                std::copy_n(audio.channels[ch].begin() + static_cast<std::ptrdiff_t>(start), n,
                            buffer[ch]);
            }
            vorbis_analysis_wrote(&dsp_, static_cast<int>(n));
            drain(out);
        }
        vorbis_analysis_wrote(&dsp_, 0); // end of stream: flushes the last, partial block
        drain(out);
    }

private:
    // Moves on whatever the encoder has ready, which may be nothing when too little has been fed
    // for a block. Ordinary calls write full pages only; the rest waits in stream_.
    void drain(std::ostream& out) {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                while (ogg_stream_pageout(&stream_, &page) != 0) writePage(out, page);
            }
        }
        // Set once the packet marked as the last has gone in. Only then is a part-filled page
        // forced out.
        if (ogg_stream_eos(&stream_) == 0) return;
        while (ogg_stream_flush(&stream_, &page) != 0) writePage(out, page);
    }

    static void writePage(std::ostream& out, const ogg_page& page) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
};

} // namespace

void encodeOgg(const std::filesystem::path& path, const Audio& audio,
               const EncodeOptions& options) {
    const std::size_t channels = audio.channels.size();
    if (channels < 1 || channels > 2) throw std::runtime_error("only mono or stereo is supported");
    if (audio.frames() == 0) throw std::runtime_error("nothing to encode");
    // writeAudio reads the same range from each channel, so a shorter one would be read past its
    // end.
    for (const Signal& c : audio.channels) {
        if (c.size() != audio.frames()) throw std::runtime_error("channels differ in length");
    }
    // Opening empties an existing file, so the audio checks above come first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());

    VorbisEncoder encoder(static_cast<int>(channels), options.quality, options.serial);
    encoder.writeHeaders(out, options);
    encoder.writeAudio(out, audio);
    out.flush();
    // Stream errors stick, so this one test also covers the writes made page by page in writePage.
    if (!out) throw std::runtime_error("write failed for " + path.string());
}

DecodedOgg decodeOgg(const std::filesystem::path& path) {
    OggVorbis_File file;
    if (ov_fopen(path.string().c_str(), &file) != 0) {
        throw std::runtime_error("not a readable Ogg Vorbis file: " + path.string());
    }
    const vorbis_info* info = ov_info(&file, -1);
    DecodedOgg result;
    result.rate = static_cast<int>(info->rate);
    result.audio.channels.assign(static_cast<std::size_t>(info->channels), Signal{});

    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Gives up to 4096 frames, often fewer. The buffers belong to the decoder and last until
        // the next call, hence the copy below.
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&file);
            throw std::runtime_error("corrupt audio data in " + path.string());
        }
        for (std::size_t ch = 0; ch < result.audio.channels.size(); ++ch) {
            Signal& c = result.audio.channels[ch];
            c.insert(c.end(), pcm[ch], pcm[ch] + n);
        }
    }
    ov_clear(&file);
    return result;
}

} // namespace soundgen
