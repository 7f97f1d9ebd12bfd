/*
 * Turns the program's arguments into a CommandLine and locates the resource folder.
 * parseCommandLine walks the list once from left to right and writes each option straight into the
 * caller's struct, so a failed parse leaves the options before the bad one already set. Numeric
 * values pass through number(), which refuses text it cannot use up completely, and the range
 * checks follow at each option. Rules that involve two options wait until the loop is over.
 * findResources is independent of the parser and takes its candidates as plain strings.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include "engine/base/Numbers.h"

namespace {

// True only when the whole string is one number: "12" passes, while "12x", " 12" and an empty
// string fail for integers. A false result does not mean out is untouched, since "12x" has already
// stored 12 by the time the end pointer is compared.
template <class T>
bool number(const std::string& s, T& out) {
    // The branch is chosen at compile time, so parseNumber is needed only for floating-point
    // types.
    if constexpr (std::is_floating_point_v<T>) {
        return engine::parseNumber(s, out);
    } else {
        // from_chars ignores the locale, takes no leading plus sign or space, and reports a value
        // too large for T as an error instead of wrapping it.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

} // namespace

std::string findResources(const std::string& asked, const std::string& executable,
                          const std::string& builtWith) {
    namespace fs = std::filesystem;
    // With an error code is_directory does not throw; a path that cannot be examined simply counts
    // as not being a directory. The code itself is never read.
    std::error_code ec;
    // A folder that was asked for is final: if it is missing the result is empty, with no fall
    // back to the other places.
    if (!asked.empty()) return fs::is_directory(asked, ec) ? asked : std::string();
    if (!executable.empty()) {
        // For /opt/bin/gyrolla this is /opt/bin/../share/gyrolla/resources, which weakly_canonical
        // below shortens to /opt/share/gyrolla/resources. A bare executable name has an empty
        // parent, so the path is then relative to the working directory.
        const fs::path installed =
            fs::path(executable).parent_path() / ".." / "share" / "gyrolla" / "resources";
        if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec).string();
        // A game unpacked into one folder keeps its resources beside it.
        const fs::path beside = fs::path(executable).parent_path() / "resources";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    if (!builtWith.empty() && fs::is_directory(builtWith, ec)) return builtWith;
    return {};
}

const char* usageText() {
    // Kept in step with the branches of parseCommandLine by hand: a new option needs an entry here
    // and a branch there.
    return R"(Usage: gyrolla [options]
  --headless            run without a window or sound (tests, simulation, replays)
  --simulate            headless, and nothing drawn, not even the GUI: the same game state,
                        as fast as it goes (implies --headless)
  --frames N            stop after N frames
  --dt SECONDS          fixed frame time (headless default 1/60)
  --size WxH            screen size in pixels (default 768x1024)
  --save-dir DIR        keep the player's files here instead of the user data folder
  --platform NAME       act as the desktop, android or ios build (default desktop)
  --input FILE          play a script of touches and keys:
                          SECONDS down|move|up [FINGER] X Y, SECONDS tap X Y,
                          SECONDS key NAME, # comments; pixels from the bottom left
  --record FILE         record everything the run reads from outside
  --replay FILE         replay a recording (in a fresh folder holding the files it
                        recorded, or in --save-dir)
  --verify FILE         replay a leaderboard entry's recording headless and check that it
                        makes the entry's score
  --state FILE          write a JSON summary of the game's state at exit
  --screenshot FILE     save the last frame as PNG (headless too, drawn off screen
                        by the software OpenGL driver)
  --start-time TICKS    headless wall clock start (100 ns ticks since 0001-01-01)
  --seed N              seed of the shared random generator (default 12345)
  --monkey SEED         a careless player from a seed: random taps, holds, drags, keys,
                        pauses and focus losses (soak tests); says so when the game stops
                        answering
  --resources DIR       the resource folder (default: the one installed with the game)
  --mute                no sound
  --fullscreen          start in fullscreen (F11 toggles)
  --autoplay            press Play whenever the main menu waits, the tutorial's OK as
                        soon as it shows, and restart 2 s after the results; the house's
                        full-screen ads close after 2 s (demos, tests, benchmarks)
  --no-ads              no banner, interstitial or rewarded video
  --dev                 a developers' game: F1 opens and closes the developer console
  --help, --version
)";
}

// Stops at the first bad argument. A repeated option overwrites the earlier value, so the last one
// wins. --help and --version only set flags, and the arguments after them must still parse.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& c, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop's own
        // increment then steps past both. The value is not inspected: "--input --mute" makes
        // "--mute" the file name. The reference a stays on the option itself, which keeps the
        // error texts right.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--version")
            c.version = true;
        else if (a == "--headless")
            c.headless = true;
        else if (a == "--simulate")
            c.simulate = c.headless = true;
        else if (a == "--mute")
            c.mute = true;
        else if (a == "--fullscreen")
            c.fullscreen = true;
        else if (a == "--autoplay")
            c.autoplay = true;
        else if (a == "--no-ads")
            c.noAds = true;
        else if (a == "--dev")
            c.dev = true;
        else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero is accepted, but -1 is refused, so running without a limit is had only by
            // leaving the option out.
            if (!number(v, c.frames) || c.frames < 0)
                return error = "--frames takes a whole number, not \"" + v + "\"", false;
        } else if (a == "--dt") {
            if (!value(v)) return false;
            double dt = 0;
            // Written as !(dt > 0) rather than dt <= 0 so that a NaN, which fails every ordered
            // comparison, is refused too.
            if (!number(v, dt) || !(dt > 0) || dt > 1)
                return error = "--dt takes seconds above 0 and at most 1, not \"" + v + "\"", false;
            c.dt = dt;
        } else if (a == "--size") {
            if (!value(v)) return false;
            const auto x = v.find('x');
            // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" leaves "600x2"
            // for the height, which number() refuses. Both sides must lie in 16 to 16384.
            if (x == std::string::npos || !number(v.substr(0, x), c.width) ||
                !number(v.substr(x + 1), c.height) || c.width < 16 || c.height < 16 ||
                c.width > 16384 || c.height > 16384)
                return error = "--size takes WxH in pixels, such as 768x1024, not \"" + v + "\"",
                       false;
            c.sizeGiven = true;
        } else if (a == "--save-dir") {
            if (!value(c.saveDir)) return false;
        } else if (a == "--platform") {
            if (!value(v)) return false;
            if (!engine::platformFromName(v, c.platform))
                return error = "--platform is desktop, android or ios, not \"" + v + "\"", false;
        } else if (a == "--input") {
            if (!value(c.inputFile)) return false;
        } else if (a == "--record") {
            if (!value(c.recordFile)) return false;
        } else if (a == "--replay") {
            if (!value(c.replayFile)) return false;
        } else if (a == "--verify") {
            if (!value(c.verifyFile)) return false;
        } else if (a == "--state") {
            if (!value(c.stateFile)) return false;
        } else if (a == "--screenshot") {
            if (!value(c.screenshotFile)) return false;
        } else if (a == "--resources") {
            if (!value(c.resources)) return false;
        } else if (a == "--start-time") {
            if (!value(v)) return false;
            // Parsed into a local because startTicks is optional and should stay unset unless the
            // value is good.
            std::int64_t ticks = 0;
            if (!number(v, ticks) || ticks < 0)
                return error = "--start-time takes ticks, not \"" + v + "\"", false;
            c.startTicks = ticks;
        } else if (a == "--monkey") {
            if (!value(v)) return false;
            // An unsigned type makes number() refuse "-1" as well as 4294967296, one above the
            // largest seed.
            std::uint32_t seed = 0;
            if (!number(v, seed))
                return error = "--monkey takes a whole number, not \"" + v + "\"", false;
            c.monkey = seed;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!number(v, c.seed))
                return error = "--seed takes a whole number, not \"" + v + "\"", false;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    // These checks run after the loop so that the order of the options on the command line makes
    // no difference.
    if (c.simulate && !c.screenshotFile.empty())
        return error = "--simulate draws nothing: a --screenshot needs a drawn run", false;
    if (!c.recordFile.empty() && !c.replayFile.empty())
        return error = "--record and --replay do not go together", false;
    // --verify already replays the file it is given, so a second recording to read or write would
    // conflict with it.
    if (!c.verifyFile.empty() && (!c.recordFile.empty() || !c.replayFile.empty()))
        return error = "--verify goes with neither --record nor --replay", false;
    return true;
}
