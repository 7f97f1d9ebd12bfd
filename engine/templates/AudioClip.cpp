#include "engine/templates/AudioClip.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <vorbis/vorbisfile.h>

namespace engine {

namespace {

// The stream reads from memory through these callbacks, so nothing touches the file system.
struct Memory {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::size_t at = 0;
};

std::size_t memoryRead(void* out, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    if (size == 0) return 0;
    const std::size_t left = m->bytes->size() - m->at;
    const std::size_t n = std::min(count, left / size);
    if (n > 0) std::memcpy(out, m->bytes->data() + m->at, n * size);
    m->at += n * size;
    return n;
}

int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const auto size = static_cast<ogg_int64_t>(m->bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(m->at);
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return -1;
    if (offset > size || offset < -size) return -1;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    m->at = static_cast<std::size_t>(to);
    return 0;
}

long memoryTell(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->at);
}

std::string vorbisError(long code) {
    switch (code) {
    case OV_EREAD:
        return "cannot read the stream";
    case OV_ENOTVORBIS:
        return "not an Ogg Vorbis stream";
    case OV_EVERSION:
        return "unsupported Vorbis version";
    case OV_EBADHEADER:
        return "broken Vorbis header";
    case OV_EFAULT:
        return "internal decoder fault";
    case OV_HOLE:
        return "data missing in the stream";
    case OV_EBADLINK:
        return "broken link in the stream";
    case OV_ENOSEEK:
        return "the stream cannot seek";
    default:
        return "not an Ogg Vorbis stream";
    }
}

// The CRC of Ogg pages: polynomial 0x04C11DB7, no reflection, over the page with its own CRC
// field read as zero.
std::uint32_t pageCrc(const std::uint8_t* page, std::size_t length) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xff];
    }
    return crc;
}

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Our clips are one logical stream in whole pages, one after the other. The Ogg library resyncs
// over anything else (damaged pages, bytes between pages, pages of other streams, pages out of
// order), but after such a resync its seek back to the start can hand the stream a page whose
// header and body no longer belong together, and the next read corrupts memory. So every page
// is checked here before the library sees the bytes: capture pattern, version, flags, segment
// table and body within what is left, checksum, one serial number, no second start of stream,
// and page numbers counting up from 0.
bool wholePages(const std::vector<std::uint8_t>& bytes, std::string& error) {
    constexpr std::size_t kHeader = 27;
    if (bytes.empty()) {
        error = "no data";
        return false;
    }
    std::uint32_t serial = 0;
    std::uint32_t expected = 0;
    for (std::size_t at = 0; at < bytes.size(); ++expected) {
        const std::uint8_t* page = bytes.data() + at;
        const std::size_t left = bytes.size() - at;
        const std::string where = " at byte " + std::to_string(at);
        if (left < kHeader || std::memcmp(page, "OggS", 4) != 0) {
            error = (at == 0 ? "not an Ogg stream" : "no whole Ogg page") + where;
            return false;
        }
        if (page[4] != 0 || (page[5] & ~0x07) != 0) {
            error = "an Ogg page of an unknown version or kind" + where;
            return false;
        }
        const std::size_t segments = page[26];
        if (left < kHeader + segments) {
            error = "the stream ends inside a page" + where;
            return false;
        }
        std::size_t length = kHeader + segments;
        for (std::size_t i = 0; i < segments; ++i) length += page[kHeader + i];
        if (left < length) {
            error = "the stream ends inside a page" + where;
            return false;
        }
        if (pageCrc(page, length) != le32(page + 22)) {
            error = "a damaged Ogg page (checksum)" + where;
            return false;
        }
        const bool first = at == 0;
        const bool begins = page[5] & 0x02;
        if (first) serial = le32(page + 14);
        if (begins != first || le32(page + 14) != serial) {
            error = "more than one logical stream" + where;
            return false;
        }
        if (le32(page + 18) != expected) {
            error = "an Ogg page missing or out of order" + where;
            return false;
        }
        at += length;
    }
    return true;
}

} // namespace

struct OggStream::File {
    Memory memory;
    OggVorbis_File vf{};
    bool open = false;
    ~File() {
        if (open) ov_clear(&vf);
    }
};

OggStream::OggStream() = default;
OggStream::~OggStream() = default;

bool OggStream::isOpen() const {
    return file_ && file_->open;
}

void OggStream::close() {
    file_.reset();
    channels_ = sampleRate_ = 0;
    totalFrames_ = -1;
}

bool OggStream::open(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::string& error) {
    close();
    if (!bytes) {
        error = "no data";
        return false;
    }
    if (!wholePages(*bytes, error)) return false;
    auto file = std::make_unique<File>();
    file->memory.bytes = std::move(bytes);
    const ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
    const int status = ov_open_callbacks(&file->memory, &file->vf, nullptr, 0, callbacks);
    if (status != 0) {
        // ov_open_callbacks cleans up after itself on failure.
        error = vorbisError(status);
        return false;
    }
    file->open = true;
    const vorbis_info* info = ov_info(&file->vf, -1);
    if (!info || info->channels < 1 || info->channels > kMaxChannels || info->rate < kMinRate ||
        info->rate > kMaxRate) {
        error = "unsupported stream layout (channels or sample rate)";
        return false;
    }
    channels_ = info->channels;
    sampleRate_ = static_cast<int>(info->rate);
    const ogg_int64_t total = ov_seekable(&file->vf) ? ov_pcm_total(&file->vf, -1) : OV_EINVAL;
    totalFrames_ = total >= 0 ? total : -1;
    file_ = std::move(file);
    return true;
}

long OggStream::read(std::int16_t* out, long maxFrames, std::string& error) {
    if (!isOpen()) {
        error = "stream not open";
        return -1;
    }
    long frames = 0;
    while (frames < maxFrames) {
        const long bytesWanted = (maxFrames - frames) * channels_ * 2;
        int section = 0;
        const long got = ov_read(&file_->vf, reinterpret_cast<char*>(out + frames * channels_),
                                 static_cast<int>(std::min<long>(bytesWanted, 1 << 20)),
                                 0 /* little endian */, 2, 1 /* signed */, &section);
        if (got == 0) break;
        if (got < 0) {
            if (got == OV_HOLE) continue; // a lost page: decoding goes on after it
            // Done with for good: after a decoder that failed to set up, the Vorbis library keeps
            // its half-made codebooks, and a second try (a read or a rewind) decodes with them.
            error = vorbisError(got);
            close();
            return -1;
        }
        frames += got / (channels_ * 2);
    }
    return frames;
}

bool OggStream::rewind(std::string& error) {
    return seek(0, error);
}

bool OggStream::seek(std::int64_t frame, std::string& error) {
    if (!isOpen()) {
        error = "stream not open";
        return false;
    }
    const int status = ov_pcm_seek(&file_->vf, static_cast<ogg_int64_t>(frame));
    if (status != 0) {
        error = vorbisError(status);
        if (status != OV_EINVAL) close(); // the data failed, not the frame asked for: as in read
        return false;
    }
    return true;
}

bool AudioClip::decodeOgg(const std::vector<std::uint8_t>& bytes, AudioClip& out,
                          std::string& error) {
    OggStream stream;
    if (!stream.open(std::make_shared<const std::vector<std::uint8_t>>(bytes), error)) return false;
    const auto maxFrames = static_cast<std::int64_t>(kMaxDecodedSeconds * stream.sampleRate());
    if (stream.totalFrames() > maxFrames) {
        error = "longer than " + std::to_string(static_cast<int>(kMaxDecodedSeconds)) + " seconds";
        return false;
    }
    std::vector<std::int16_t> samples;
    if (stream.totalFrames() > 0)
        samples.reserve(static_cast<std::size_t>(stream.totalFrames()) * stream.channels());
    constexpr long kBlock = 4096;
    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlock) * stream.channels());
    for (;;) {
        const long n = stream.read(block.data(), kBlock, error);
        if (n < 0) return false;
        if (n == 0) break;
        samples.insert(samples.end(), block.begin(), block.begin() + n * stream.channels());
        if (static_cast<std::int64_t>(samples.size()) / stream.channels() > maxFrames) {
            error =
                "longer than " + std::to_string(static_cast<int>(kMaxDecodedSeconds)) + " seconds";
            return false;
        }
    }
    if (samples.empty()) {
        error = "no sound in the stream";
        return false;
    }
    out.channels = stream.channels();
    out.sampleRate = stream.sampleRate();
    out.samples = std::move(samples);
    return true;
}

bool AudioClip::openOgg(std::shared_ptr<const std::vector<std::uint8_t>> bytes, AudioClip& out,
                        std::string& error) {
    if (!bytes) bytes = std::make_shared<const std::vector<std::uint8_t>>();
    OggStream stream;
    if (!stream.open(bytes, error)) return false;
    const auto maxFrames = static_cast<std::int64_t>(kMaxDecodedSeconds * stream.sampleRate());
    if (stream.totalFrames() > maxFrames) {
        error = "longer than " + std::to_string(static_cast<int>(kMaxDecodedSeconds)) + " seconds";
        return false;
    }
    if (stream.totalFrames() <= 0) {
        // No length to go by until it is decoded: decode it now, as decodeOgg would.
        stream.close();
        return decodeOgg(*bytes, out, error);
    }
    out.channels = stream.channels();
    out.sampleRate = stream.sampleRate();
    out.samples.clear();
    out.headerFrames_ = stream.totalFrames();
    out.decodeFailed_ = false;
    out.encoded_ = std::move(bytes);
    return true;
}

bool AudioClip::decodeNow(std::string& error) const {
    if (!encoded_) return !decodeFailed_;
    AudioClip whole;
    const bool ok = decodeOgg(*encoded_, whole, error);
    encoded_.reset();
    if (ok && whole.channels == channels && whole.sampleRate == sampleRate) {
        samples = std::move(whole.samples);
        return true;
    }
    if (ok) error = "the stream changed its format after the header";
    decodeFailed_ = true;
    samples.clear();
    return false;
}

} // namespace engine
