// Downloads into files against a web server of the test's own on 127.0.0.1: a file appears only
// whole, a cut or oversized transfer leaves the old file as it was, and only web addresses are
// fetched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/backend/headless/Harness.h"
#include "engine/platform/Platform.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using namespace engine;

// Frames until the download ends (the server answers on its own thread).
void finish(Harness& h, const Download& d) {
    // The count bounds the wait, so a transfer that hangs ends here with done() still false;
    // callers assert on the download afterwards. The sleep gives the server's thread real time
    // between frames, which would otherwise run through far faster than it can answer.
    for (int i = 0; i < 5000 && !d.done(); ++i) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::uint8_t> bytesOf(std::size_t aSize, std::uint8_t aSeed) {
    std::vector<std::uint8_t> b(aSize);
    // The cast wraps at 256, and two different small seeds differ at every index, so content from
    // one transfer cannot pass for another's.
    for (std::size_t i = 0; i < aSize; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + aSeed);
    return b;
}

std::vector<std::uint8_t> read(const std::filesystem::path& aPath) {
    std::vector<std::uint8_t> b;
    std::string error;
    // The error is dropped: a failed read shows only when the caller compares the bytes.
    Platform::readFile(aPath, b, error);
    return b;
}

TEST(Download, AFileIsReplacedOnlyByAWholeTransferWithinItsLimit) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    Harness h;
    const std::filesystem::path target = h.saveFolder() / "video.mp4";
    const auto old = bytesOf(100, 1);
    std::string error;
    ASSERT_TRUE(Platform::writeFile(target, old, error));

    server.set("/whole", bytesOf(300000, 2));
    server.set("/cut", bytesOf(300000, 3), true);
    server.set("/big", bytesOf(5000, 4));
    struct Case {
        const char* what;
        std::string url;
        bool ok;
        const char* errorHas;
    };
    // The file address names the target, which exists, so its refusal comes from the scheme and
    // not from a missing file.
    const Case cases[] = {
        {"cut half-way", server.url("/cut"), false, ""},
        {"larger than the limit", server.url("/big"), false, "limit"},
        {"missing", server.url("/none"), false, "404"},
        {"not a web address", "file://" + target.string(), false, "not an http"},
        {"another protocol", "ftp://127.0.0.1/x", false, "not an http"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadOptions o;
        o.saveTo = target;
        // The limit is picked by the case's label, so the two strings must stay equal: with the
        // other limit of 1000000 the 5000 bytes of /big would fit.
        o.maxBytes = std::string_view(c.what) == "larger than the limit" ? 4000 : 1000000;
        auto d = h.runtime().platform().download(c.url, o);
        finish(h, *d);
        ASSERT_TRUE(d->done());
        EXPECT_FALSE(d->ok());
        EXPECT_NE(d->error().find(c.errorHas), std::string::npos) << d->error();
        EXPECT_EQ(read(target), old) << "the old file is untouched";
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"))
            << "nothing half-made stays";
    }

    // The success comes last because it replaces the target, which every case above compares with
    // the old bytes. The limit equals the body's 300000 bytes exactly, so it is inclusive.
    DownloadOptions o;
    o.saveTo = target;
    o.maxBytes = 300000;
    auto d = h.runtime().platform().download(server.url("/whole"), o);
    finish(h, *d);
    ASSERT_TRUE(d->ok()) << d->error();
    EXPECT_EQ(read(target), bytesOf(300000, 2));
    EXPECT_EQ(d->received(), 300000u);
    EXPECT_FLOAT_EQ(d->progress(), 1.0f);
    EXPECT_TRUE(d->bytes().empty()) << "saved to the file, not kept in memory";
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
}

TEST(Download, AWebAddressIsOneWithAnHttpOrHttpsScheme) {
    EXPECT_TRUE(isWebAddress("http://a"));
    EXPECT_TRUE(isWebAddress("HTTPS://a/b"));
    // Each of these misses by a little or by its scheme: one slash too few, or a leading space,
    // which is not trimmed away.
    for (const char* bad :
         {"", "http:/a", "file:///etc/passwd", "ftp://a", "javascript:x", " http://a"})
        EXPECT_FALSE(isWebAddress(bad)) << bad;
}

} // namespace
