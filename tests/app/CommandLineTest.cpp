#include <gtest/gtest.h>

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

TEST(CommandLine, RefusesBadValuesWithAReason) {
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
