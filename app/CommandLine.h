#pragma once
// The command line of `gyrolla`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

struct CommandLine {
    bool headless = false;
    bool simulate = false;    // headless without drawing or the GUI pass
    std::int64_t frames = -1; // -1: until the window closes
    std::optional<double> dt; // fixed frame time; headless default 1/60
    int width = 768, height = 1024;
    bool sizeGiven = false; // --size: exactly that screen, not fitted into the desktop
    std::string saveDir;
    engine::PlatformKind platform = engine::PlatformKind::Desktop;
    std::string inputFile, recordFile, replayFile, stateFile, screenshotFile;
    std::string verifyFile; // a leaderboard entry's recording to replay and check
    std::string resources;  // the resource folder (default: the one built with)
    bool mute = false, fullscreen = false;
    bool autoplay = false; // press Play whenever the main menu waits
    bool noAds = false;    // no banner, interstitial or video in this launch
    bool dev = false;      // a developers' game: the console key works
    std::optional<std::int64_t> startTicks;
    std::uint32_t seed = 12345;
    std::optional<std::uint32_t> monkey; // the soak bot's seed: it plays instead of a player
    bool help = false, version = false;
};

// The resource folder: the one asked for; else the one installed beside the executable
// (`<prefix>/bin/gyrolla` finds `<prefix>/share/gyrolla/resources`); else the one it was built
// with. Empty when none of them is there.
std::string findResources(const std::string& asked, const std::string& executable,
                          const std::string& builtWith);

// Parses the arguments; false with `error` set on a bad one.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
const char* usageText();
