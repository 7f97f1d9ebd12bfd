// The player's files against what a machine can do to a running game: a save folder with a link
// planted in it, a file-size limit, a full disk, and the game killed at random moments while it
// saves. The real executable runs each time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    const int status = pclose(p);
    out += WIFSIGNALED(status) ? "\n[signal " + std::to_string(WTERMSIG(status)) + "]"
                               : "\n[exit " + std::to_string(WEXITSTATUS(status)) + "]";
    return out;
}

Bytes readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::int32_t get32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A profile far from the defaults: tutorial done, 777 gems, a best of 50, ball 3 chosen.
Bytes playedProfile() {
    Bytes b(92, 0);
    auto put = [&](std::size_t at, std::int32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    put(0, 1);
    put(17, 50);
    put(21, 777);
    put(25, 3);
    b[29] = b[32] = 1;
    b[86] = 1;
    return b;
}
constexpr std::size_t kBest = 17, kTokens = 21, kIndex = 25;

std::size_t temporaryFiles(const fs::path& folder) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

class SaveScenario : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gyrolla-save-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        save = dir / "save";
        fs::create_directories(save);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string game(const std::string& args) const {
        return std::string(GYROLLA_EXE) + " --headless --save-dir " + save.string() + " " + args;
    }
    fs::path dir, save;
};

TEST_F(SaveScenario, AFailedSaveIsAnErrorAndThePlayerIsToldOnce) {
    fs::create_directory(save / "profiles.dat"); // nothing can be written under that name
    const fs::path state = dir / "state.json";
    const std::string out = run(game("--autoplay --frames 900 --state " + state.string()));
    ASSERT_NE(out.find("[exit 0]"), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR: clProfiles::mSaveData -> Exception: "), std::string::npos) << out;
    const nlohmann::json j = nlohmann::json::parse(std::ifstream(state));
    EXPECT_GE(j["log"]["errors"], 2) << "the start's save and the run's both failed";
    const nlohmann::json& popups = j["clPopupManager"]["popupList"];
    ASSERT_EQ(popups.size(), 1u) << "one popup for every failure of the launch: " << popups;
    EXPECT_EQ(popups[0]["popupType"], 0);
}

TEST_F(SaveScenario, AFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
    writeBytes(save / "profiles.dat", playedProfile());
    // In blocks of the shell's own size; 0 stops every write.
    const std::string out = run("ulimit -f 0 && " + game("--autoplay --frames 600"));
    ASSERT_NE(out.find("[exit 0]"), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR: clProfiles::mSaveData -> Exception: "), std::string::npos) << out;
    EXPECT_EQ(readBytes(save / "profiles.dat"), playedProfile());
    EXPECT_EQ(temporaryFiles(save), 0u);
}

TEST_F(SaveScenario, APlantedLinkIsNeverWrittenThrough) {
    const fs::path victim = dir / "victim.txt";
    writeBytes(victim, {'m', 'i', 'n', 'e'});
    for (const char* name :
         {"profiles.dat.tmp", "sound.dat.tmp", "profiles.dat.tmp-000000", "shot.png.tmp"})
        fs::create_symlink(victim, save / name);
    const std::string out = run(game("--autoplay --frames 600"));
    ASSERT_NE(out.find("[exit 0]"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR: "), std::string::npos) << out;
    EXPECT_EQ(readBytes(victim), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(fs::file_size(save / "profiles.dat"), 92u);
    EXPECT_EQ(fs::file_size(save / "sound.dat"), 2u);
}

TEST_F(SaveScenario, AFullDiskKeepsTheOldProfile) {
    // A small file system of its own, filled to the last byte.
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    save = disk / "save";
    fs::create_directories(save);
    writeBytes(save / "profiles.dat", playedProfile());
    writeBytes(save / "sound.dat", {1, 1});
    {
        std::ofstream fill(disk / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               fill.flush()) {
        }
    }
    const std::string out = run(game("--autoplay --frames 600"));
    ASSERT_NE(out.find("[exit 0]"), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR: clProfiles::mSaveData -> Exception: "), std::string::npos) << out;
    EXPECT_EQ(readBytes(save / "profiles.dat"), playedProfile());
    EXPECT_EQ(temporaryFiles(save), 0u);
}

// The game itself killed at random moments of its first frames, where it loads and saves the
// profile and runs its first game, and killed while a save's temporary file exists: the file is
// the whole old profile or the whole new one.
TEST_F(SaveScenario, KilledAtRandomMomentsTheProfileIsNeverLostShortOrDefault) {
    writeBytes(save / "profiles.dat", playedProfile());
    const std::string exe = GYROLLA_EXE;
    const std::string saveArg = save.string();
    // How long a start with a first run takes, to spread the blind kills over it.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_NE(run(game("--autoplay --frames 1500")).find("[exit 0]"), std::string::npos);
    const auto runUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    std::mt19937 random(20261224);
    std::uniform_int_distribution<long> blindUs(0, runUs);
    std::uniform_int_distribution<long> lateUs(0, 3000);
    constexpr int kKills = 150;
    int midSave = 0, finished = 0;
    for (int i = 0; i < kKills; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(exe.c_str(), exe.c_str(), "--headless", "--autoplay", "--frames", "100000000",
                    "--save-dir", saveArg.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // A third blind; the rest as soon as a save has begun, or a little after.
        if (i % 3 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(blindUs(random)));
        } else {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (temporaryFiles(save) == 0 && std::chrono::steady_clock::now() < giveUp) {
            }
            if (i % 3 == 2) std::this_thread::sleep_for(std::chrono::microseconds(lateUs(random)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        finished += WIFEXITED(status);
        midSave += temporaryFiles(save) > 0;

        SCOPED_TRACE("kill " + std::to_string(i));
        const Bytes now = readBytes(save / "profiles.dat");
        ASSERT_EQ(now.size(), 92u);
        EXPECT_EQ(get32(now, 0), 1);
        EXPECT_GE(get32(now, kBest), 50) << "the best score never falls back";
        EXPECT_GE(get32(now, kTokens), 777) << "gems are never lost";
        EXPECT_EQ(get32(now, kIndex), 3);
        EXPECT_EQ(now[4], 0) << "the tutorial stays done";
    }
    std::printf("%d kills, %d of them in the middle of a save, %d runs ended by themselves\n",
                kKills, midSave, finished);
    EXPECT_EQ(finished, 0) << "every kill came while the game ran";
    EXPECT_GT(midSave, 0) << "some kills must land inside a save to show anything";
    // The next start clears what the kills left and saves cleanly.
    const std::string out = run(game("--frames 60"));
    ASSERT_NE(out.find("[exit 0]"), std::string::npos) << out;
    EXPECT_EQ(temporaryFiles(save), 0u);
    EXPECT_EQ(fs::file_size(save / "profiles.dat"), 92u);
}

} // namespace
