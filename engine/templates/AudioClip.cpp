#include "engine/templates/AudioClip.h"

#include <algorithm>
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
    // A stream with several logical streams of different layouts would change shape mid-read.
    for (int link = 1; link < ov_streams(&file->vf); ++link) {
        const vorbis_info* other = ov_info(&file->vf, link);
        if (!other || other->channels != info->channels || other->rate != info->rate) {
            error = "chained streams of different layouts";
            return false;
        }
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
            error = vorbisError(got);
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
