// The real executable across starts of the app against a web server started here (Python's
// http.server on 127.0.0.1): the list and a video are fetched and the video shown, the next
// start moves on, and a connection that drops half-way through the video leaves nothing to show
// until a later start fetches it whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The list's bytes, written the way the maker's server writes them: the app number, then four
// strings, each with a 7-bit length.
void put(std::string& aOut, const std::string& aText) {
    std::size_t n = aText.size();
    do {
        unsigned char b = n & 0x7f;
        n >>= 7;
        aOut.push_back(static_cast<char>(n ? b | 0x80 : b));
    } while (n);
    aOut += aText;
}

class NewsfeedScenario : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gyrolla-newsfeed-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "www");
        fs::create_directories(dir / "save");
        for (int id : {5, 6}) {
            const std::string tool =
                std::string(GYROLLA_VIDEOGEN) + " " +
                (dir / "www" / ("game" + std::to_string(id) + ".mp4")).string() +
                " --seconds 1 --size 160x90 > /dev/null";
            ASSERT_EQ(std::system(tool.c_str()), 0);
        }
        startServer();
        ASSERT_GT(port, 0);
        const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
        std::string list;
        for (int id : {5, 24, 6}) {
            for (int s = 0; s < 32; s += 8) list.push_back(static_cast<char>((id >> s) & 0xff));
            put(list, "Game " + std::to_string(id));
            put(list, base + "game" + std::to_string(id) + ".mp4");
            put(list, "https://ios.example.invalid/" + std::to_string(id));
            put(list, "https://android.example.invalid/" + std::to_string(id));
        }
        std::ofstream(dir / "www" / "newsinfo.dat", std::ios::binary) << list;
        std::ofstream(dir / "save" / "settings.json")
            << R"({"newsfeedListUrl": ")" << base << "newsinfo.dat\"}";
    }
    void TearDown() override {
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        fs::remove_all(dir);
    }

    void startServer() {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        server = ::fork();
        if (server == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string script = std::string(GYROLLA_TEST_SOURCE) + "/newsfeed_server.py";
            const std::string folder = (dir / "www").string();
            ::execlp("python3", "python3", script.c_str(), folder.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        char line[64] = {};
        if (std::fgets(line, sizeof line, f)) std::sscanf(line, "port %d", &port);
        std::fclose(f);
    }

    // One start of the app, long enough for the loading, the downloads and the main menu. The
    // downloads take wall-clock time, which a busy test machine stretches, while the headless
    // frames run as fast as they can: the frame count leaves several seconds of room.
    nlohmann::json start(std::string& aLog) {
        const fs::path state = dir / "state.json";
        fs::remove(state);
        const std::string command =
            std::string(GYROLLA_EXE) + " --headless --frames 12000 --save-dir " +
            (dir / "save").string() + " --state " + state.string() + " 2>&1";
        aLog.clear();
        FILE* p = popen(command.c_str(), "r");
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) aLog.append(buffer, n);
        pclose(p);
        try {
            return nlohmann::json::parse(std::ifstream(state));
        } catch (const std::exception&) {
            return nlohmann::json::object();
        }
    }
    std::uintmax_t size(const char* aName) const {
        std::error_code ec;
        const auto s = fs::file_size(dir / "save" / aName, ec);
        return ec ? 0 : s;
    }

    fs::path dir;
    pid_t server = -1;
    int port = 0;
};

TEST_F(NewsfeedScenario, ThreeStartsFetchShowAndMoveOn) {
    std::string log;
    nlohmann::json s = start(log);
    ASSERT_TRUE(s.contains("clNewsManager")) << log;
    EXPECT_EQ(s["clNewsManager"]["pPrgCtrl"], "Ready") << log;
    EXPECT_EQ(s["clNewsManager"]["entryCount"], 3);
    EXPECT_EQ(s["clNewsManager"]["pData"]["pEntryIdx"], 0);
    EXPECT_EQ(s["clNewsManager"]["pData"]["pShown"], true);
    EXPECT_EQ(s["clNewsfeed"]["shown"], true) << log;
    EXPECT_EQ(s["clNewsfeed"]["caption"], "Game 5");
    EXPECT_EQ(s["clNewsfeed"]["video"]["playing"], true);
    EXPECT_EQ(size("video.mp4"), fs::file_size(dir / "www" / "game5.mp4"));
    EXPECT_EQ(size("newsdata.dat"), 11u);
    EXPECT_EQ(log.find("ERROR: "), std::string::npos) << log;

    // The next start moves on past this game's own entry.
    s = start(log);
    EXPECT_EQ(s["clNewsManager"]["pData"]["pEntryIdx"], 2) << log;
    EXPECT_EQ(s["clNewsfeed"]["caption"], "Game 6");
    EXPECT_EQ(size("video.mp4"), fs::file_size(dir / "www" / "game6.mp4"));

    // Past the end the list is fetched again and the walk begins anew.
    s = start(log);
    EXPECT_EQ(s["clNewsManager"]["pData"]["pEntryIdx"], 0) << log;
    EXPECT_EQ(s["clNewsfeed"]["caption"], "Game 5");
}

TEST_F(NewsfeedScenario, AConnectionThatDropsHalfWayLeavesNothingAndTheNextStartRecovers) {
    std::ofstream(dir / "www" / "game5.mp4.cut") << "";
    std::string log;
    nlohmann::json s = start(log);
    EXPECT_EQ(s["clNewsManager"]["pPrgCtrl"], "Ready") << log;
    EXPECT_EQ(s["clNewsManager"]["pData"]["pVideo"], false);
    EXPECT_EQ(s["clNewsfeed"]["shown"], false);
    EXPECT_FALSE(fs::exists(dir / "save" / "video.mp4"));
    EXPECT_FALSE(fs::exists(dir / "save" / "video.mp4.part"));
    EXPECT_NE(log.find("NF: DownloadFile.Error"), std::string::npos) << log;

    fs::remove(dir / "www" / "game5.mp4.cut");
    s = start(log);
    EXPECT_EQ(s["clNewsfeed"]["shown"], true) << log;
    EXPECT_EQ(size("video.mp4"), fs::file_size(dir / "www" / "game5.mp4"));
}

} // namespace
