// The decoders of pictures, fonts and sound on hostile data: refused with a reason, never read
// out of bounds or sized from a header that lies.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <jpeglib.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/templates/Assets.h"
#include "engine/templates/AudioClip.h"
#include "engine/templates/Font.h"
#include "engine/templates/Texture.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readResource(const std::string& path) {
    std::ifstream in(std::filesystem::path(GYROLLA_RESOURCE_DIR) / path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void putBe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

// The 8-bit RGB JPEG of a small gradient, written with the same library the game reads with.
Bytes encodeJpeg(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        // Top row red, bottom row blue.
        const auto blue = static_cast<unsigned char>(255 * info.next_scanline / (height - 1));
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<unsigned char>(255 - blue);
            row[x * 3 + 1] = 0;
            row[x * 3 + 2] = blue;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// Ogg pages carry a CRC over the whole page with its own CRC field zeroed.
void resealOggPage(Bytes& b, std::size_t page) {
    const std::size_t segments = b[page + 26];
    std::size_t length = 27 + segments;
    for (std::size_t s = 0; s < segments; ++s) length += b[page + 27 + s];
    for (int k = 0; k < 4; ++k) b[page + 22 + k] = 0;
    std::uint32_t crc = 0;
    for (std::size_t i = page; i < page + length; ++i) {
        crc ^= static_cast<std::uint32_t>(b[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int k = 0; k < 4; ++k) b[page + 22 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
}

// Where each page of a well-formed Ogg stream starts, and where its pages end.
std::vector<std::size_t> oggPages(const Bytes& b) {
    std::vector<std::size_t> at;
    for (std::size_t p = 0; p + 27 <= b.size();) {
        at.push_back(p);
        std::size_t length = 27 + b[p + 26];
        for (std::size_t s = 0; s < b[p + 26]; ++s) length += b[p + 27 + s];
        p += length;
    }
    at.push_back(b.size());
    return at;
}

// The stream with every page given another serial number, resealed.
Bytes withSerial(Bytes b, std::uint32_t serial) {
    const auto at = oggPages(b);
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        for (int k = 0; k < 4; ++k)
            b[at[i] + 14 + k] = static_cast<std::uint8_t>(serial >> (8 * k));
        resealOggPage(b, at[i]);
    }
    return b;
}

std::size_t lastOggPage(const Bytes& b) {
    for (std::size_t i = b.size() - 4; i > 0; --i)
        if (b[i] == 'O' && b[i + 1] == 'g' && b[i + 2] == 'g' && b[i + 3] == 'S') return i;
    return 0;
}

TEST(PictureDecoder, ReadsPngAndJpegBottomRowFirst) {
    Texture png(3, 2, Color(0, 0, 0, 1));
    png.setPixel(0, 0, Color(1, 0, 0, 1));
    Texture back;
    std::string error;
    ASSERT_TRUE(Texture::decode(png.encodePng(), back, error)) << error;
    EXPECT_EQ(back.pixel(0, 0), Color(1, 0, 0, 1));

    ASSERT_TRUE(Texture::decode(encodeJpeg(16, 8), back, error)) << error;
    EXPECT_EQ(back.width(), 16);
    EXPECT_EQ(back.height(), 8);
    EXPECT_GT(back.pixel(4, 0).b, 0.8f) << "the file's last row is the texture's first";
    EXPECT_GT(back.pixel(4, 7).r, 0.8f);
    EXPECT_EQ(back.pixel(4, 4).a, 1.0f);
}

TEST(PictureDecoder, RefusesHugeBrokenAndForeignDataAndKeepsTheOldPicture) {
    Bytes hugePng = Texture(4, 4, Color(1.0f)).encodePng();
    putBe32(hugePng, 16, 30000); // IHDR width
    putBe32(hugePng, 20, 30000); // and height; the chunk's CRC no longer matches either way
    Bytes hugePngSealed = hugePng;
    {
        // Make the CRC right, so only the size stops it.
        std::uint32_t crc = 0xFFFFFFFFu;
        for (std::size_t i = 12; i < 12 + 4 + 13; ++i) {
            crc ^= hugePngSealed[i];
            for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        putBe32(hugePngSealed, 29, ~crc);
    }
    Bytes hugeJpeg = encodeJpeg(16, 8);
    for (std::size_t i = 2; i + 9 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) { // start of frame: height, width
            hugeJpeg[i + 5] = hugeJpeg[i + 7] = 0xEA;
            hugeJpeg[i + 6] = hugeJpeg[i + 8] = 0x60; // 60000 x 60000
            break;
        }
    Bytes shortPng = Texture(4, 4, Color(1.0f)).encodePng();
    shortPng.resize(40);
    Bytes shortJpeg = encodeJpeg(16, 8);
    shortJpeg.resize(shortJpeg.size() / 2);
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const Bytes pngSignatureOnly = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,
                                    0,    0,   13,  'I', 'H',  'D',  'R',  0};

    struct Case {
        const char* what;
        const Bytes& bytes;
        const char* reason; // a part of the error, or null for any
    };
    const Case cases[] = {
        {"PNG claiming 30000 x 30000", hugePngSealed, "larger than"},
        {"PNG claiming 30000 x 30000 with a bad CRC", hugePng, nullptr},
        {"JPEG claiming 60000 x 60000", hugeJpeg, "larger than"},
        {"PNG cut short", shortPng, nullptr},
        {"17 bytes of PNG header", pngSignatureOnly, nullptr},
        {"GIF", gif, "not a PNG or JPEG"},
        {"nothing", Bytes{}, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture t(2, 2, Color(1.0f));
        std::string error;
        EXPECT_FALSE(Texture::decode(c.bytes, t, error));
        EXPECT_FALSE(error.empty());
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(t.pixel(1, 1), Color(1.0f));
    }
    // A JPEG whose data stop half way decodes what it has (libjpeg fills the rest grey), which is
    // no fault: it must only stay in bounds.
    Texture t;
    std::string error;
    if (Texture::decode(shortJpeg, t, error)) {
        EXPECT_EQ(t.width(), 16);
    }
}

TEST(FontDecoder, RefusesEmptyTinyAndTruncatedFontsAndLaysOutARealOne) {
    const Bytes real = readResource("Fonts/DejaVuSans.ttf");
    ASSERT_GT(real.size(), 1000u);
    const Bytes cases[] = {
        {}, {0, 1, 0, 0}, {'t', 't', 'c', 'f'}, Bytes(real.begin(), real.begin() + 12)};
    for (const Bytes& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        Font f;
        std::string error;
        EXPECT_FALSE(f.load(bytes, error));
        EXPECT_FALSE(error.empty());
        std::vector<GlyphQuad> quads;
        f.layout("Gyrolla", TextStyle{}, quads); // an unloaded font lays out nothing visible
        EXPECT_TRUE(quads.empty());
    }
    // Cut half way, the tables past the cut are missing: refused or read in bounds, never more.
    {
        Font f;
        std::string error;
        if (f.load(Bytes(real.begin(), real.begin() + real.size() / 2), error)) {
            std::vector<GlyphQuad> quads;
            f.layout("Gyrolla 0123 \xE6\xB8\xB8", TextStyle{}, quads);
        }
    }
    Font f;
    std::string error;
    ASSERT_TRUE(f.load(real, error)) << error;
    std::vector<GlyphQuad> quads;
    TextStyle style;
    style.size = 48;
    const Vec2 box = f.layout("Hg", style, quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(box.y, 48 * 1.0f, 48 * 0.25f) << "a line is about the style's size";
    EXPECT_LT(quads[1].min.y, quads[0].min.y) << "g reaches below the baseline, H does not";
    EXPECT_GT(quads[1].min.x, quads[0].min.x);
}

TEST(OggDecoder, DecodesWholeOrStreamsTheSameSamples) {
    const Bytes real = readResource("Sounds/03_Money.ogg");
    ASSERT_FALSE(real.empty());
    AudioClip whole;
    std::string error;
    ASSERT_TRUE(AudioClip::decodeOgg(real, whole, error)) << error;
    EXPECT_GT(whole.frames(), 1000);

    OggStream stream;
    ASSERT_TRUE(stream.open(std::make_shared<const Bytes>(real), error)) << error;
    EXPECT_EQ(stream.channels(), whole.channels);
    EXPECT_EQ(stream.sampleRate(), whole.sampleRate);
    EXPECT_EQ(stream.totalFrames(), whole.frames());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first pass" : "after rewinding");
        std::vector<std::int16_t> streamed,
            block(static_cast<std::size_t>(333) * stream.channels());
        for (long n; (n = stream.read(block.data(), 333, error)) > 0;)
            streamed.insert(streamed.end(), block.begin(), block.begin() + n * stream.channels());
        EXPECT_EQ(streamed, whole.samples);
        ASSERT_TRUE(stream.rewind(error)) << error;
    }
    stream.close();
    EXPECT_FALSE(stream.isOpen());
    std::int16_t one[8];
    EXPECT_EQ(stream.read(one, 1, error), -1);
}

TEST(OggDecoder, RefusesBrokenAndOverlongStreams) {
    const Bytes real = readResource("Sounds/03_Money.ogg");
    ASSERT_GT(real.size(), 1000u);
    Bytes headersOnly(real.begin(), real.begin() + 279);
    Bytes overlong = readResource("Musics/00_Default.ogg"); // its last page claims ten hours
    const std::size_t last = lastOggPage(overlong);
    ASSERT_GT(last, 0u);
    const std::uint64_t granule = 10ull * 3600 * 48000;
    for (int k = 0; k < 8; ++k)
        overlong[last + 6 + k] = static_cast<std::uint8_t>(granule >> (8 * k));
    resealOggPage(overlong, last);
    // The Ogg library resyncs over damaged pages, bytes between pages and pages of other streams,
    // and its seek back to the start could then corrupt memory: such streams are refused whole.
    Bytes scrambled = real; // a page whose body is noise fails its checksum
    for (std::size_t i = real.size() / 3; i < real.size() / 3 + 200; ++i) scrambled[i] ^= 0x5A;
    const std::vector<std::size_t> pages = oggPages(real);
    ASSERT_EQ(pages.size(), 4u) << "three pages: two of headers, one of sound";
    Bytes gap = real;
    gap.insert(gap.begin() + static_cast<std::ptrdiff_t>(pages[2]), 5, 'x');
    Bytes interleaved = real; // the sound page of another stream between ours
    const Bytes other = withSerial(real, 77);
    interleaved.insert(interleaved.begin() + static_cast<std::ptrdiff_t>(pages[2]),
                       other.begin() + static_cast<std::ptrdiff_t>(pages[2]), other.end());
    Bytes chained = real; // another stream after ours: a chain
    chained.insert(chained.end(), other.begin(), other.end());
    Bytes reordered; // the sound page before the second header page
    reordered.insert(reordered.end(), real.begin(), real.begin() + 58);
    reordered.insert(reordered.end(), real.begin() + static_cast<std::ptrdiff_t>(pages[2]),
                     real.end());
    reordered.insert(reordered.end(), real.begin() + 58,
                     real.begin() + static_cast<std::ptrdiff_t>(pages[2]));
    Bytes trailing = real;
    trailing.push_back(0);

    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"four bytes", {'O', 'g', 'g', 'S'}},
        {"the first 279 bytes", headersOnly},
        {"a last page claiming ten hours", overlong},
        {"a damaged page", scrambled},
        {"bytes between pages", gap},
        {"a page of another stream inside", interleaved},
        {"another stream chained after", chained},
        {"pages out of order", reordered},
        {"a byte after the last page", trailing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip clip;
        clip.samples = {1, 2};
        std::string error;
        EXPECT_FALSE(AudioClip::decodeOgg(c.bytes, clip, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(clip.samples.size(), 2u) << "a refused clip is left alone";
        OggStream stream; // a stream is not bound by the length of a clip
        if (c.bytes != overlong) {
            EXPECT_FALSE(stream.open(std::make_shared<const Bytes>(c.bytes), error));
        }
    }
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(AudioClip::decodeOgg(withSerial(real, 77), clip, error))
        << "any serial number will do: " << error;
}

} // namespace

namespace {

TEST(OggDecoder, AStreamWhoseDecoderFailsIsClosedAndNeverTriedAgain) {
    // Whole, sealed pages whose setup header makes the Vorbis library fail to make its decoder:
    // it keeps the half-made codebooks, and a second try divided by zero with them.
    Bytes bytes = readResource("../fuzz/regressions/ogg/codebooks_fail_then_retry_a.ogg");
    const auto pages = oggPages(bytes);
    ASSERT_GT(pages.size(), 3u);
    for (std::size_t i = 0; i + 1 < pages.size(); ++i) resealOggPage(bytes, pages[i]);
    OggStream stream;
    std::string error;
    ASSERT_TRUE(stream.open(std::make_shared<const Bytes>(bytes), error)) << error;
    std::vector<std::int16_t> block(static_cast<std::size_t>(512) * stream.channels());
    long n = 0;
    while ((n = stream.read(block.data(), 512, error)) > 0) {
    }
    ASSERT_EQ(n, -1);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(stream.isOpen());
    EXPECT_FALSE(stream.rewind(error));
    EXPECT_EQ(stream.read(block.data(), 512, error), -1);
    AudioClip clip;
    EXPECT_FALSE(AudioClip::decodeOgg(bytes, clip, error));
}

TEST(OggDecoder, AClipOpenedForLaterKnowsItsLengthAndDecodesToTheSameSamples) {
    const Bytes real = readResource("Sounds/03_Money.ogg");
    AudioClip whole, later;
    std::string error;
    ASSERT_TRUE(AudioClip::decodeOgg(real, whole, error)) << error;
    ASSERT_TRUE(AudioClip::openOgg(std::make_shared<const Bytes>(real), later, error)) << error;
    EXPECT_TRUE(later.pending());
    EXPECT_TRUE(later.samples.empty()) << "nothing decoded while loading";
    EXPECT_EQ(later.frames(), whole.frames());
    EXPECT_EQ(later.channels, whole.channels);
    EXPECT_EQ(later.sampleRate, whole.sampleRate);
    ASSERT_TRUE(later.decodeNow(error)) << error;
    EXPECT_FALSE(later.pending());
    EXPECT_EQ(later.samples, whole.samples);
    EXPECT_TRUE(later.decodeNow(error)) << "once decoded, it stays so";

    // What decodeOgg refuses by the header, openOgg refuses too, and leaves the clip alone.
    AudioClip refused;
    refused.samples = {1, 2};
    EXPECT_FALSE(AudioClip::openOgg(
        std::make_shared<const Bytes>(Bytes(real.begin(), real.begin() + 279)), refused, error));
    EXPECT_FALSE(AudioClip::openOgg(nullptr, refused, error));
    EXPECT_EQ(refused.samples.size(), 2u);
}

} // namespace

namespace {

// Every pixel different, so a decode that drops, swaps or flips a row shows.
Bytes noisyPng(int width, int height) {
    Texture t(width, height);
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : t.mutableBytes()) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return t.encodePng();
}

TEST(PictureDecoder, AnOpenedPictureKnowsItsSizeAtOnceAndDecodesOnFirstUseToTheSamePixels) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a game texture", readResource("Textures/Watermark.png")},
        {"a noisy PNG with alpha", noisyPng(37, 23)},
        {"a JPEG", encodeJpeg(16, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture eager, later;
        std::string error;
        ASSERT_TRUE(Texture::decode(c.bytes, eager, error)) << error;
        ASSERT_TRUE(Texture::open(std::make_shared<const Bytes>(c.bytes), later, error)) << error;
        EXPECT_TRUE(later.pending()) << "nothing decoded while loading";
        EXPECT_EQ(later.width(), eager.width());
        EXPECT_EQ(later.height(), eager.height());
        const std::uint32_t version = later.version();
        EXPECT_EQ(later.bytes(), eager.bytes());
        EXPECT_FALSE(later.pending());
        EXPECT_EQ(later.version(), version) << "the picture did not change, so no second upload";
        EXPECT_TRUE(later.ensureDecoded());
    }

    // A picture drawn over before its first read is never decoded.
    Texture overdrawn;
    std::string error;
    ASSERT_TRUE(Texture::open(std::make_shared<const Bytes>(noisyPng(4, 4)), overdrawn, error));
    overdrawn.fill(Color(0, 1, 0, 1));
    EXPECT_FALSE(overdrawn.pending());
    EXPECT_EQ(overdrawn.pixel(3, 3), Color(0, 1, 0, 1));

    // What decode refuses by the header, open refuses too, and leaves the picture alone.
    Texture refused(2, 2, Color(1.0f));
    Bytes cut = noisyPng(8, 8);
    cut.resize(20); // inside the header chunk
    for (const Bytes& bytes : {cut, Bytes{'G', 'I', 'F', '8', '9', 'a'}, Bytes{}}) {
        EXPECT_FALSE(Texture::open(std::make_shared<const Bytes>(bytes), refused, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(Texture::open(nullptr, refused, error));
    EXPECT_EQ(refused.width(), 2);
    EXPECT_EQ(refused.pixel(1, 1), Color(1.0f));
}

// A texture file whose header reads but whose pixels prove corrupt: the game loads it (the header
// is all loading reads) and the first use says so in one line naming the file, then draws it
// white at its size, as a missing picture is drawn.
TEST(PictureDecoder, ATextureThatProvesCorruptAtFirstUseSaysSoOnceAndIsWhite) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("gyrolla-lazy-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Textures");
    Bytes png = noisyPng(64, 64);
    const Bytes whole = png;
    Bytes flipped = png;
    for (std::size_t i = flipped.size() / 2; i < flipped.size() / 2 + 16; ++i) flipped[i] ^= 0x5A;
    png.resize(png.size() * 2 / 3);
    struct Case {
        const char* what;
        const Bytes& bytes;
    };
    const Case cases[] = {{"cut off in its pixels", png}, {"with damaged pixel data", flipped}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out(root / "Textures" / "Broken.png", std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()),
                      static_cast<std::streamsize>(c.bytes.size()));
        }
        LogCapture::instance().setEcho(false);
        LogCapture::instance().reset();
        Assets assets(root);
        Texture* t = assets.texture("Textures/Broken");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(LogCapture::instance().errors(), 0u) << LogCapture::instance().lastError();
        EXPECT_EQ(t->width(), 64);

        EXPECT_FALSE(t->ensureDecoded());
        EXPECT_EQ(LogCapture::instance().errors(), 1u);
        EXPECT_NE(
            LogCapture::instance().lastError().find("ERROR: Assets: Textures/Broken.png: PNG"),
            std::string::npos)
            << LogCapture::instance().lastError();
        EXPECT_EQ(t->width(), 64);
        EXPECT_EQ(t->height(), 64);
        EXPECT_EQ(t->pixel(10, 20), Color(1.0f));
        EXPECT_EQ(t->bytes(), Bytes(64 * 64 * 4, 255));
        EXPECT_EQ(LogCapture::instance().errors(), 1u) << "one line, however often it is read";
    }
    // The same file whole loads and reads without a line.
    {
        std::ofstream out(root / "Textures" / "Whole.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(whole.data()),
                  static_cast<std::streamsize>(whole.size()));
    }
    LogCapture::instance().reset();
    Assets assets(root);
    Texture* t = assets.texture("Textures/Whole");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->ensureDecoded());
    EXPECT_EQ(LogCapture::instance().errors(), 0u) << LogCapture::instance().lastError();
    std::filesystem::remove_all(root);
}

} // namespace
