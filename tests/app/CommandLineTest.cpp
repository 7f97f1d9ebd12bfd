/*
 * Feeds argument lists to parseCommandLine and folder layouts to findResources, checking what each
 * returns. The parser fills a CommandLine and returns true, or returns false with a message in the
 * error string. The resource search needs real folders, so its test builds a small tree in the
 * temp directory and removes it at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLine, ReadsEveryOption) {
    CommandLine c;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--headless", "--frames",   "120",          "--dt",
                                  "0.02",       "--size",     "720x1280",     "--save-dir",
                                  "/tmp/s",     "--platform", "android",      "--input",
                                  "in.txt",     "--state",    "s.json",       "--screenshot",
                                  "p.png",      "--mute",     "--start-time", "639028224000000000"},
                                 c, error))
        << error;
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.frames, 120);
    EXPECT_DOUBLE_EQ(*c.dt, 0.02);
    EXPECT_EQ(c.width, 720);
    EXPECT_EQ(c.height, 1280);
    EXPECT_EQ(c.platform, engine::PlatformKind::Android);
    EXPECT_EQ(c.inputFile, "in.txt");
    EXPECT_TRUE(c.mute);
    EXPECT_EQ(*c.startTicks, 639028224000000000LL);
}

// An installed game finds its resources beside itself, wherever it is started from; the build
// tree falls back to the folder it was built with.
TEST(CommandLine, ResourcesAreFoundBesideAnInstalledExecutable) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's tree, and
    // the first remove_all clears what an aborted run with the same id left behind.
    const fs::path root =
        fs::temp_directory_path() / ("gyrolla-find-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/gyrolla/resources");
    fs::create_directories(root / "source/resources");
    // No file is created at this path: the search works from the path alone, going from prefix/bin
    // to prefix/share/gyrolla/resources.
    const std::string exe = (root / "prefix/bin/gyrolla").string();
    const std::string built = (root / "source/resources").string();
    // The expected path is canonical because the temp directory may itself be reached through a
    // symlink; comparing as paths rather than strings ignores doubled separators.
    EXPECT_EQ(fs::path(findResources("", exe, built)),
              fs::weakly_canonical(root / "prefix/share/gyrolla/resources"));
    EXPECT_EQ(findResources("", (root / "elsewhere/gyrolla").string(), built), built);
    EXPECT_EQ(findResources(built, exe, ""), built) << "asked for, it wins";
    // A requested folder that is missing gives an empty result, although both the installed and
    // the built folder exist here: an explicit choice has no fallback.
    EXPECT_EQ(findResources((root / "missing").string(), exe, built), "");
    EXPECT_EQ(findResources("", (root / "elsewhere/gyrolla").string(), ""), "");
    fs::remove_all(root);
}

TEST(CommandLine, RefusesBadValuesWithAReason) {
    // Each row must fail on its own. In the last one the options are accepted elsewhere in these
    // tests, so it is their combination that is refused.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "-3"},
        {"--frames"},
        {"--dt", "0"},
        {"--dt", "abc"},
        {"--size", "768"},
        {"--size", "0x0"},
        {"--platform", "wii"},
        {"--bogus"},
        {"--record", "a", "--replay", "b"},
        {"--simulate", "--frames", "10", "--screenshot", "p.png"},
    };
    for (const auto& args : bad) {
        // Fresh for each row, so a message left by an earlier row cannot satisfy the check that
        // this one gave a reason.
        CommandLine c;
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, c, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLine, SimulateRunsHeadless) {
    CommandLine c;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--simulate"}, c, error)) << error;
    EXPECT_TRUE(c.simulate);
    EXPECT_TRUE(c.headless) << "a simulation opens no window";
}

} // namespace
