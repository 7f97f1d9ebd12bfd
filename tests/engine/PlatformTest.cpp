/*
 * Checks the platform layer: saving and loading whole files, adopting saves from an older folder,
 * clearing stale temporary files, native plugin calls, links, the clock and downloads. File calls
 * return a bool and explain a failure in an error string, so most checks look at both the answer
 * and what is on disk afterwards. Tests that write do so in the save folder of their own Harness.
 * Downloads advance with the harness's frames, so those tests step frames until the download is
 * done.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {

TEST(Platform, WritesReplaceWholeFilesAndFailuresLoseNothing) {
    Harness h;
    const auto path = h.runtime().platform().savePath("profiles.dat");
    std::string error;
    ASSERT_TRUE(Platform::writeFile(path, {1, 2, 3}, error)) << error;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(Platform::readFile(path, back, error));
    EXPECT_EQ(back, (std::vector<std::uint8_t>{1, 2, 3}));
    // One byte over three: reading back exactly {9} shows that no tail of the longer file is left,
    // and that readFile replaces what the vector held.
    ASSERT_TRUE(Platform::writeFile(path, {9}, error));
    ASSERT_TRUE(Platform::readFile(path, back, error));
    EXPECT_EQ(back, (std::vector<std::uint8_t>{9}));
    // A write that cannot happen keeps the old file.
    EXPECT_FALSE(Platform::writeFile(h.saveFolder() / "no-such-dir" / "x.dat", {1}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Platform::readFile(h.saveFolder() / "missing.dat", back, error));
    EXPECT_TRUE(Platform::fileExists(path));
    // A successful write must leave no temporary file of this name beside the real one.
    EXPECT_FALSE(Platform::fileExists(path.string() + ".tmp"));
}

// Saves that earlier builds kept one folder deeper move up once; a file the new folder already
// has is never overwritten.
TEST(Platform, OlderSavesMoveUpWithoutOverwritingNewerOnes) {
    Harness h;
    const auto folder = h.saveFolder();
    const auto older = folder / "Gyrolla";
    std::filesystem::create_directories(older);
    std::string error;
    ASSERT_TRUE(Platform::writeFile(older / "profiles.dat", {7}, error)) << error;
    ASSERT_TRUE(Platform::writeFile(older / "sound.dat", {1, 1}, error)) << error;
    // sound.dat now exists in both folders with different bytes, so the later read tells which of
    // the two survived.
    ASSERT_TRUE(Platform::writeFile(folder / "sound.dat", {0, 1}, error)) << error;

    // The result counts the files moved: profiles.dat goes up, sound.dat stays because its name is
    // taken. A folder that does not exist gives 0, as the last check shows.
    EXPECT_EQ(Platform::adoptOlderSaves(older, folder), 1);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(Platform::readFile(folder / "profiles.dat", back, error));
    EXPECT_EQ(back, (std::vector<std::uint8_t>{7}));
    ASSERT_TRUE(Platform::readFile(folder / "sound.dat", back, error));
    EXPECT_EQ(back, (std::vector<std::uint8_t>{0, 1})) << "the newer switches stay";
    EXPECT_TRUE(std::filesystem::exists(older / "sound.dat")) << "kept where it was, not lost";
    EXPECT_EQ(Platform::adoptOlderSaves(folder / "none", folder), 0);
}

TEST(Platform, WritesFollowNoPlantedLinkAndStaleTemporariesGoAtStart) {
    Harness h;
    namespace fs = std::filesystem;
    const fs::path folder = h.saveFolder();
    // Every link made below points at this file, so a write that went through one of them would
    // change its four bytes.
    const fs::path victim = folder / "victim.txt";
    std::string error;
    ASSERT_TRUE(Platform::writeFile(victim, {'k', 'e', 'e', 'p'}, error));
    // Links under the old fixed name and under names shaped like the new ones.
    for (const char* name : {"profiles.dat.tmp", "profiles.dat.tmp-AAAAAA", "sound.dat.tmp"})
        fs::create_symlink(victim, folder / name);
    // The first two names have links waiting beside them; shot.png has none and serves as the
    // ordinary case.
    for (const char* name : {"profiles.dat", "sound.dat", "shot.png"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Platform::writeFile(folder / name, {1, 2, 3}, error)) << error;
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(Platform::readFile(folder / name, back, error));
        EXPECT_EQ(back, (std::vector<std::uint8_t>{1, 2, 3}));
    }
    std::vector<std::uint8_t> kept;
    ASSERT_TRUE(Platform::readFile(victim, kept, error));
    EXPECT_EQ(kept, (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(fs::is_symlink(folder / "profiles.dat.tmp")) << "a file of someone else's stays";

    // A crash mid-save leaves a temporary file; the next start clears it (links included) and
    // nothing else.
    ASSERT_TRUE(Platform::writeFile(folder / "sound.dat.tmp-Zx91Qa", {7}, error));
    // A second Platform plays the next start of the program. Giving it the save folder is what
    // triggers the clearing.
    Platform next;
    ASSERT_TRUE(next.setSaveFolder(folder, error)) << error;
    EXPECT_FALSE(fs::exists(folder / "sound.dat.tmp-Zx91Qa"));
    // is_symlink looks at the link itself, whereas exists follows it. The link has to go while the
    // file it points at stays, and a plain ".tmp" name without a suffix is left alone.
    EXPECT_FALSE(fs::is_symlink(folder / "profiles.dat.tmp-AAAAAA"));
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(folder / "profiles.dat"));
    EXPECT_TRUE(fs::is_symlink(folder / "profiles.dat.tmp"));
}

// A plugin that knows one method. For any other name it returns false and leaves the result
// untouched.
class EchoPlugin : public NativePlugin {
public:
    bool call(std::string_view method, const std::vector<NativeValue>& args,
              NativeValue& result) override {
        if (method != "getLocaleCountryCode") return false;
        // Made a std::string explicitly, so that the value holds the type std::get asks for in the
        // test.
        result = std::string("PT");
        calls += static_cast<int>(args.size()) + 1;
        return true;
    }
    int calls = 0;
};

TEST(Platform, NativeCallsGoToTheInstalledPluginByName) {
    LogCapture::instance().setEcho(false);
    // The log capture is shared by the whole process, so errors from earlier tests would otherwise
    // be counted below.
    LogCapture::instance().reset();
    Platform p;
    auto plugin = std::make_shared<EchoPlugin>();
    p.setNativePlugin("com.maker.tools.Bridge", plugin);
    NativeValue result;
    EXPECT_TRUE(p.callNative("com.maker.tools.Bridge", "getLocaleCountryCode", {}, result));
    EXPECT_EQ(std::get<std::string>(result), "PT");
    EXPECT_FALSE(p.callNative("com.maker.tools.Bridge", "vibrate", {}, result));
    EXPECT_FALSE(p.callNative("other.Class", "getLocaleCountryCode", {}, result));
    // One error for the method the plugin refuses and one for the class name that has no plugin.
    EXPECT_EQ(LogCapture::instance().errors(), 2u);
}

TEST(Platform, LinksAreRecordedAndTheWallClockIsInTicks) {
    Platform p;
    p.openLink("https://example.invalid/page");
    ASSERT_EQ(p.openedLinks().size(), 1u);
    // 2026-01-01 00:00 UTC.
    const CalendarTime t = localCalendar(639028224000000000LL);
    // Not 2026, because west of UTC the local calendar still shows 31 December 2025 at that
    // moment.
    EXPECT_GE(t.year, 2025);
    // A tick is 100 ns, so this bound lies about 33 days before the date above. A clock counting
    // seconds or milliseconds would fall far below it.
    EXPECT_GT(wallClockNowTicks(), 639000000000000000LL);
}

TEST(Platform, DownloadsFailCleanlyWithoutANetwork) {
    Harness h;
    auto d = h.runtime().platform().download("http://127.0.0.1:1/newsinfo");
    // The limit of 600 frames turns a download that never finishes into a failed check instead of
    // a hang.
    for (int i = 0; i < 600 && !d->done(); ++i) h.frame(); // the frame loop moves it along
    EXPECT_TRUE(d->done());
    EXPECT_FALSE(d->ok());
    EXPECT_FALSE(d->error().empty());
    auto local = h.runtime().platform().download("file:///etc/hostname");
    for (int i = 0; i < 60 && !local->done(); ++i) h.frame();
    EXPECT_FALSE(local->ok()) << "only web addresses are fetched";
}

} // namespace

namespace {

TEST(Platform, ReadingAFolderIsAnErrorNotAnException) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The temporary folder can be relied on to exist, so the failure comes from its being a
    // folder. An exception escaping readFile would fail the test as well.
    EXPECT_FALSE(engine::Platform::readFile(std::filesystem::temp_directory_path(), bytes, error));
    EXPECT_NE(error.find("is not a file"), std::string::npos) << error;
}

} // namespace
