/*
 * Checks the static calls of clAndroidTools from the game's side down to whatever plugin is
 * registered under the class name in the settings. The first half registers recorders, which show
 * the method names, arguments and order that reach the phone; the second uses the desktop plugin,
 * with a real local socket, links and picture files. In both fixtures a boot makes a new harness,
 * then loads the settings, then registers the plugin, an order that matters because the class name
 * comes from the settings. The last tests look at the pictures folder and at component
 * registration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/templates/Texture.h"
#include "services/ServicesComponents.h"
#include "services/clAndroidTools.h"
#include "services/clDesktopPlugin.h"
#include "services/clIAPManager.h"
#include "services/clSettings.h"
#include <nlohmann/json.hpp>

using engine::NativeValue;

namespace {

// Stands where the maker's plugin would, answering every method and writing each call down.
class RecordingPlugin : public engine::NativePlugin {
public:
    // Holds copies, because the method name arrives as a view and the arguments by reference, and
    // the tests read them after the call is over.
    struct Call {
        std::string method;
        std::vector<NativeValue> args;
    };
    // Returns true for any method, so a wrapper never sees a missing plugin. Methods without an
    // answer below leave result as it came in, which suits the calls that return nothing.
    bool call(std::string_view method, const std::vector<NativeValue>& args,
              NativeValue& result) override {
        calls.push_back({std::string(method), args});
        if (method == clAndroidTools::cMETHOD_IS_CONNECTED)
            result = true;
        else if (method == clAndroidTools::cMETHOD_LANGUAGE_CODE)
            result = std::string("pt");
        else if (method == clAndroidTools::cMETHOD_COUNTRY_CODE)
            result = std::string("BR");
        else if (method == clAndroidTools::cMETHOD_LEADERBOARD_ID)
            result = std::string("board-7");
        return true;
    }
    std::vector<Call> calls;
};

// Stands for the phone's own classes that a send request is built from, writing each call down
// with the class it was made on.
class RecordingShell : public engine::NativePlugin {
public:
    // The log is shared by reference among several shells, so lines from different classes stand
    // in the order they were made. It must outlive the shells.
    RecordingShell(std::string aClass, std::vector<std::string>& aLines)
        : pClass(std::move(aClass)), pLines(aLines) {}
    bool call(std::string_view method, const std::vector<NativeValue>& args,
              NativeValue& result) override {
        // Builds lines such as android.content.Intent.setAction(#7, ACTION_SEND): whole numbers
        // get a # and texts stand bare, so an object handle cannot be mistaken for a text. Values
        // of other kinds leave their place empty.
        std::string line = pClass + "." + std::string(method) + "(";
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) line += ", ";
            if (const int* n = std::get_if<int>(&args[i]))
                line += "#" + std::to_string(*n);
            else if (const std::string* t = std::get_if<std::string>(&args[i]))
                line += *t;
        }
        pLines.push_back(line + ")");
        // The answers are chosen to be recognised when they return as arguments: a new intent is
        // handle 7, a parsed address is its own text, and a constant is its own name. rfind with
        // position 0 tests for a prefix.
        if (method == clAndroidTools::cINTENT_NEW)
            result = 7;
        else if (method == clAndroidTools::cURI_PARSE)
            result = args.empty() ? NativeValue{} : args[0];
        else if (method.rfind("ACTION_", 0) == 0 || method.rfind("EXTRA_", 0) == 0)
            result = std::string(method);
        return true;
    }
    std::string pClass;
    std::vector<std::string>& pLines;
};

// A value of another kind gives a marker instead of an exception, so a wrong argument type shows
// up as a readable mismatch.
std::string str(const NativeValue& v) {
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : "<not a string>";
}

engine::HarnessOptions on(engine::PlatformKind aKind) {
    engine::HarnessOptions o;
    o.platform = aKind;
    return o;
}

// Sorted because a directory is listed in no fixed order. Other files in the save folder are
// passed over.
std::vector<std::string> pngFiles(const std::filesystem::path& aFolder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(aFolder))
        if (e.path().extension() == ".png") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class NativeToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
    }
    // The harness of the platform, with the game's settings and a recording plugin in place.
    void boot(engine::PlatformKind aKind) {
        // The settings are loaded before the plugin is registered, as they supply the class name
        // it is registered under.
        h = std::make_unique<engine::Harness>(on(aKind));
        clSettings::mLoad();
        h->runtime().platform().setNativePlugin(clSettings::mNativePluginClass(), plugin);
    }
    std::unique_ptr<engine::Harness> h;
    // Kept by the fixture across boots, so its calls add up until a test clears them.
    std::shared_ptr<RecordingPlugin> plugin = std::make_shared<RecordingPlugin>();
};

// The recorder is registered here too, so its empty list shows that the platform check comes
// before the plugin is looked up. Each boot starts with an empty save folder, which is why one
// picture is expected both times.
TEST_F(NativeToolsTest, OffAndroidEveryCallAnswersItsFallbackWithoutThePlugin) {
    for (engine::PlatformKind kind : {engine::PlatformKind::Desktop, engine::PlatformKind::IOS}) {
        boot(kind);
        EXPECT_FALSE(clAndroidTools::mIsAndroid());
        EXPECT_FALSE(clAndroidTools::mIsConnected());
        EXPECT_EQ(clAndroidTools::mGetAndroidLocaleLanguageCode(),
                  "Not on Android Platform when requesting locale");
        EXPECT_EQ(clAndroidTools::mGetAndroidLocaleCountryCode(),
                  "Not on Android Platform when requesting locale");
        EXPECT_EQ(clAndroidTools::mGetGoogleLeaderboardID(), "");
        clAndroidTools::mCallFacebook();
        clAndroidTools::mCallDovrinInterstitiel();
        // The picture is still written, as in the editor; only the share request is left out.
        clAndroidTools::ShareScreenshot(engine::Texture(4, 4, engine::Color(1, 0, 0, 1)), "message",
                                        "subject");
        EXPECT_EQ(pngFiles(h->saveFolder()).size(), 1u);
        EXPECT_TRUE(plugin->calls.empty());
        EXPECT_TRUE(h->runtime().platform().openedLinks().empty());
    }
}

TEST_F(NativeToolsTest, OnAndroidEachCallReachesThePluginByItsMethodName) {
    boot(engine::PlatformKind::Android);
    const std::string activity = clSettings::mPlayerActivityClass();
    // An empty name would make the argument comparison below prove nothing.
    ASSERT_FALSE(activity.empty());
    // Wraps each function so that its answer can be compared as text; those that return nothing
    // give an empty string. passesActivity tells whether the activity's class name must be the
    // sole argument or there must be none.
    struct Case {
        std::function<std::string()> call;
        const char* method;
        std::string answer;
        bool passesActivity;
    };
    const Case cases[] = {
        {[] { return std::string(clAndroidTools::mIsConnected() ? "true" : "false"); },
         "mIsConnected", "true", true},
        {clAndroidTools::mGetAndroidLocaleLanguageCode, "mGetLocaleLanguageCode", "pt", false},
        {clAndroidTools::mGetAndroidLocaleCountryCode, "mGetLocaleCountryCode", "BR", false},
        {clAndroidTools::mGetGoogleLeaderboardID, "mGetGoogleLeaderboardID", "board-7", false},
        {[] {
             clAndroidTools::mCallFacebook();
             return std::string();
         },
         "mCallFacebookFennick", "", true},
        {[] {
             clAndroidTools::mCallDovrinInterstitiel();
             return std::string();
         },
         "mCreateDovrinInterstitiel", "", true},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of one belongs to this call alone.
        plugin->calls.clear();
        EXPECT_EQ(c.call(), c.answer) << c.method;
        ASSERT_EQ(plugin->calls.size(), 1u) << c.method;
        EXPECT_EQ(plugin->calls[0].method, c.method);
        if (c.passesActivity) {
            ASSERT_EQ(plugin->calls[0].args.size(), 1u) << c.method;
            EXPECT_EQ(str(plugin->calls[0].args[0]), activity) << c.method;
        } else {
            EXPECT_TRUE(plugin->calls[0].args.empty()) << c.method;
        }
    }
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u);
}

TEST_F(NativeToolsTest, ShareWritesThePictureByTheFramesLocalTimeAndOffersIt) {
    boot(engine::PlatformKind::Android);
    std::vector<std::string> shell;
    // The intent, address and activity classes get a shell each, all writing to one log, so the
    // order across classes can be checked as well.
    for (const std::string& c :
         {std::string(clAndroidTools::cINTENT_CLASS), std::string(clAndroidTools::cURI_CLASS),
          clSettings::mPlayerActivityClass()})
        h->runtime().platform().setNativePlugin(c, std::make_shared<RecordingShell>(c, shell));
    engine::Texture first(8, 6, engine::Color(1, 0, 0, 1));
    engine::Texture second(8, 6, engine::Color(0, 0, 1, 1));
    clAndroidTools::ShareScreenshot(first, "Check out what I've just unlocked in #Gyrolla", "");
    clAndroidTools::ShareScreenshot(second, "again", "Gyrolla");

    // Two shares within one second: one name, the second picture.
    const auto files = pngFiles(h->saveFolder());
    ASSERT_EQ(files.size(), 1u);
    // A date and a six-digit time, as in 2031-04-05-060708.png. With nothing finer than a second
    // in the name, the second share writes over the first.
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(\d{4}-\d{2}-\d{2}-\d{6}\.png)")))
        << files[0];
    const std::filesystem::path path = h->saveFolder() / files[0];
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(engine::Platform::readFile(path, bytes, error));
    engine::Texture back;
    ASSERT_TRUE(engine::Texture::decode(bytes, back, error)) << error;
    EXPECT_EQ(back.width(), 8);
    // Blue is the second picture; red would mean that the first had stayed.
    EXPECT_EQ(back.pixel(3, 3), engine::Color(0, 0, 1, 1));

    // The send request is built from the phone's own classes, as the phone builds one; the
    // maker's plugin is not asked.
    EXPECT_TRUE(plugin->calls.empty());
    const std::string activity = clSettings::mPlayerActivityClass();
    // The bound keeps the range inside the log when fewer than 12 lines were written; the
    // comparison then fails with the short list on show.
    const std::vector<std::string> firstShare(
        shell.begin(), shell.begin() + std::min<std::size_t>(12, shell.size()));
    // Each constant is read from its class just before it is used, so it has a line of its own.
    // The empty subject of the first share is still passed on, which leaves nothing after the last
    // comma. That makes 12 lines for a share and 24 for the two.
    EXPECT_EQ(firstShare,
              (std::vector<std::string>{
                  "android.content.Intent.<init>()",
                  "android.content.Intent.ACTION_SEND()",
                  "android.content.Intent.setAction(#7, ACTION_SEND)",
                  "android.net.Uri.parse(file://" + path.string() + ")",
                  "android.content.Intent.EXTRA_STREAM()",
                  "android.content.Intent.putExtra(#7, EXTRA_STREAM, file://" + path.string() + ")",
                  "android.content.Intent.EXTRA_TEXT()",
                  "android.content.Intent.putExtra(#7, EXTRA_TEXT, Check out what I've "
                  "just unlocked in #Gyrolla)",
                  "android.content.Intent.EXTRA_SUBJECT()",
                  "android.content.Intent.putExtra(#7, EXTRA_SUBJECT, )",
                  "android.content.Intent.setType(#7, image/png)",
                  activity + ".startActivity(#7)",
              }));
    EXPECT_EQ(shell.size(), 24u) << "two shares";

    // The name follows the frame's clock: a second later, another file.
    h->runFrames(61);
    clAndroidTools::ShareScreenshot(first, "later", "");
    EXPECT_EQ(pngFiles(h->saveFolder()).size(), 2u);
}

TEST_F(NativeToolsTest, AShareWhosePictureCannotBeWrittenOffersNothing) {
    boot(engine::PlatformKind::Android);
    // Runs while the folder still exists, so the empty picture is the cause of this failure. The
    // next share has a proper picture and no folder. Both must end as a log line and not as an
    // exception that reaches the caller.
    clAndroidTools::ShareScreenshot(engine::Texture(), "empty picture", "");
    std::filesystem::remove_all(h->saveFolder());
    clAndroidTools::ShareScreenshot(engine::Texture(4, 4), "no folder", "");
    EXPECT_TRUE(plugin->calls.empty());
    EXPECT_EQ(
        engine::LogCapture::instance().count("clAndroidTools::ShareScreenshot -> Exception: "), 2u);
}

// [SECTION] The desktop stand-in

// A listening socket on 127.0.0.1 at a port the system picks.
class LocalListener {
public:
    LocalListener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, and getsockname reads back which it was. If a
        // step fails, the chain stops and port stays 0, which the test asserts against.
        a.sin_port = 0;
        socklen_t length = sizeof a;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(fd, 4) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    ~LocalListener() { close(); }
    // Can be called more than once: fd becomes -1, so the destructor does nothing after a test has
    // closed the socket by hand. The leading :: reaches the system's close, which this member
    // hides.
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int fd = -1;
    int port = 0;
};

class DesktopPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
    }
    // The overrides are written to the new harness's save folder before the settings are read from
    // there, and the plugin is installed last. The temporary stream has closed the file by the
    // time mLoad() runs.
    void boot(engine::PlatformKind aKind, const std::string& aOverrides = "{}") {
        h = std::make_unique<engine::Harness>(on(aKind));
        std::ofstream(h->saveFolder() / "settings.json") << aOverrides;
        clSettings::mLoad();
        installNativePlugin(h->runtime().platform());
    }
    // The answer once a check that began after this call has finished (one may be under way
    // already, begun before whatever the test just changed).
    bool answerAfterACheck(clDesktopPlugin& aPlugin) {
        // Two completions are needed: if 4 are done and one is under way, the fifth may have begun
        // before the change under test, but the sixth began after it.
        const std::uint32_t before = aPlugin.mCompletedChecks();
        for (int i = 0; i < 400; ++i) {
            if (aPlugin.mCompletedChecks() >= before + 2) return clAndroidTools::mIsConnected();
            // Asking is what keeps checks coming, so it is repeated though the answer is dropped.
            // The sleep gives the background work real time, which frames alone do not: 400 rounds
            // of 5 ms make at least 2 s before giving up.
            clAndroidTools::mIsConnected();
            h->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "no check finished in 2 s";
        return false;
    }
    std::unique_ptr<engine::Harness> h;
};

TEST_F(DesktopPluginTest, TheNetworkCheckConnectsInTheBackground) {
    LocalListener listener;
    ASSERT_GT(listener.port, 0);
    boot(engine::PlatformKind::Android,
         R"({"networkCheckAddress": "127.0.0.1:)" + std::to_string(listener.port) + "\"}");
    // Takes the place of the plugin that boot() may have installed under the same class name, so
    // that the test holds the object whose completed checks it counts.
    auto plugin = std::make_shared<clDesktopPlugin>(h->runtime().platform());
    h->runtime().platform().setNativePlugin(clSettings::mNativePluginClass(), plugin);

    // The call does not wait for the network: it answers false until a check has finished.
    EXPECT_FALSE(clAndroidTools::mIsConnected()) << "no check has completed yet";
    EXPECT_TRUE(answerAfterACheck(*plugin));
    // With the socket closed the port refuses connections, so a fresh check has to turn the
    // earlier true back to false.
    listener.close();
    EXPECT_FALSE(answerAfterACheck(*plugin));
}

TEST_F(DesktopPluginTest, AnAddressThatIsNotHostAndPortIsReportedOnceAndAnswersFalse) {
    boot(engine::PlatformKind::Android, R"({"networkCheckAddress": "127.0.0.1"})");
    // Three calls, one error: the bad address is reported the first time and not on each question.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(clAndroidTools::mIsConnected());
    EXPECT_EQ(engine::LogCapture::instance().errors(), 1u);

    // On refusal both outputs must be empty, not half filled. An IPv6 host needs brackets, which
    // are taken off; without them ::1:80 could be read in more than one way. Ports outside 1 to
    // 65535, or with anything but digits, are refused.
    struct Case {
        const char* address;
        bool ok;
        const char* host;
        const char* port;
    };
    const Case cases[] = {
        {"example.invalid:443", true, "example.invalid", "443"},
        {"[::1]:8080", true, "::1", "8080"},
        {"::1:80", false, "", ""},
        {"host:", false, "", ""},
        {":80", false, "", ""},
        {"host:0", false, "", ""},
        {"host:70000", false, "", ""},
        {"host:8x", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string host, port;
        EXPECT_EQ(clDesktopPlugin::mSplitAddress(c.address, host, port), c.ok) << c.address;
        EXPECT_EQ(host, c.host) << c.address;
        EXPECT_EQ(port, c.port) << c.address;
    }
}

TEST_F(DesktopPluginTest, AnswersTheOtherCallsFromTheDesktop) {
    boot(engine::PlatformKind::Android);
    EXPECT_EQ(clAndroidTools::mGetAndroidLocaleLanguageCode(), engine::Platform::localeLanguage());
    EXPECT_EQ(clAndroidTools::mGetAndroidLocaleCountryCode(), engine::Platform::localeCountry());
    EXPECT_EQ(clAndroidTools::mGetGoogleLeaderboardID(), clSettings::mAndroidLeaderboardId());
    clAndroidTools::mCallFacebook();
    // Comparing the whole list also shows that no second link was opened.
    EXPECT_EQ(h->runtime().platform().openedLinks(),
              std::vector<std::string>{clSettings::mSocialAppPage()});
    clAndroidTools::mCallDovrinInterstitiel();
    clAndroidTools::ShareScreenshot(engine::Texture(2, 2), "message", "subject");
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

TEST_F(DesktopPluginTest, TheSocialPageOpensOnlyWhenItIsAWebAddress) {
    // Accepted are http and https in either case, with a host. Refused are other schemes, a
    // missing scheme or host, an empty text, and addresses holding a space or a line break.
    struct Case {
        const char* page;
        bool opened;
    };
    const Case cases[] = {
        {"https://social-app.example.invalid/maker", true},
        {"HTTP://social.example.invalid/maker?from=game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://social.example.invalid/", false},
        {"https://", false},
        {"https:///path-without-host", false},
        {"https://social.example.invalid/a b", false},
        {"https://social.example.invalid/\n--option", false},
        {"social.example.invalid/maker", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Written through the JSON library so that the line break in one case is escaped and
        // reaches the settings as part of the value.
        boot(engine::PlatformKind::Android, nlohmann::json{{"socialAppPage", c.page}}.dump());
        // Emptied after the boot, so that the count below belongs to the call alone.
        engine::LogCapture::instance().reset();
        clAndroidTools::mCallFacebook();
        const auto& opened = h->runtime().platform().openedLinks();
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(engine::LogCapture::instance().errors(), c.opened ? 0u : 1u);
    }
}

TEST_F(DesktopPluginTest, AShareGoesIntoTheGyrollaFolderOfThePicturesUnderItsOwnName) {
    // Both platforms must end with the same copy although their ways differ: one goes through the
    // installed plugin, the other has none.
    for (engine::PlatformKind kind :
         {engine::PlatformKind::Android, engine::PlatformKind::Desktop}) {
        SCOPED_TRACE(engine::platformName(kind));
        boot(kind);
        clAndroidTools::ShareScreenshot(engine::Texture(6, 4, engine::Color(0, 1, 0, 1)), "m", "");
        const auto saved = pngFiles(h->saveFolder());
        ASSERT_EQ(saved.size(), 1u);
        const std::filesystem::path copy =
            h->runtime().platform().picturesFolder() / "Gyrolla" / saved[0];
        std::vector<std::uint8_t> a, b;
        std::string error;
        ASSERT_TRUE(engine::Platform::readFile(h->saveFolder() / saved[0], a, error));
        ASSERT_TRUE(engine::Platform::readFile(copy, b, error)) << error;
        // Byte for byte, so the copy is the saved file itself and not a second encoding of the
        // picture.
        EXPECT_EQ(a, b);
        EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
            << engine::LogCapture::instance().lastError();
    }
    // No place for pictures: an error line, and the copy in the save folder is all there is.
    boot(engine::PlatformKind::Desktop);
    // Folders cannot be created under /proc, whatever rights the test runs with, so the delivery
    // is bound to fail.
    h->runtime().platform().setPicturesFolder("/proc/no-pictures-here");
    clAndroidTools::ShareScreenshot(engine::Texture(2, 2), "m", "");
    EXPECT_EQ(engine::LogCapture::instance().count("clDesktopShare::mDeliver -> Exception: "), 1u);
}

// The user's pictures folder as the desktop's own tools find it.
TEST(PicturesFolder, FollowsTheEnvironmentThenUserDirsThenHome) {
    // A home of the test's own, so that neither the user's real folders nor their user-dirs file
    // can affect the result.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("gyrolla-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / ".config");
    // set tells a variable that was absent from one that was empty, since restoring has to treat
    // them differently.
    struct Saved {
        std::string name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* n : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"}) {
        // The value is copied into a string at once, because the pointer from getenv may not
        // survive a later setenv.
        const char* v = std::getenv(n);
        saved.push_back({n, v ? v : "", v != nullptr});
    }
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    struct Case {
        const char* what;
        const char* env;      // XDG_PICTURES_DIR, or null
        const char* userDirs; // the line in user-dirs.dirs, or null for no file
        std::string expected;
    };
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, (home / "Pictures").string()},
        {"user-dirs with $HOME", nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
         (home / "Bilder").string()},
        {"user-dirs absolute", nullptr, "XDG_PICTURES_DIR=\"/srv/pics\"", "/srv/pics"},
        {"user-dirs set to the home", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"",
         (home / "Pictures").string()},
        {"the environment first", "/tmp/env-pics", "XDG_PICTURES_DIR=\"/srv/pics\"",
         "/tmp/env-pics"},
        {"a relative environment value is ignored", "pics", nullptr, (home / "Pictures").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.env)
            ::setenv("XDG_PICTURES_DIR", c.env, 1);
        else
            ::unsetenv("XDG_PICTURES_DIR");
        // Removed for each case, or the line of the one before would still be read; a file that is
        // not there is no error. The comment and desktop lines written ahead of the tested one
        // make the reader pick out the right key.
        std::filesystem::remove(home / ".config" / "user-dirs.dirs");
        if (c.userDirs)
            std::ofstream(home / ".config" / "user-dirs.dirs")
                << "# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                << c.userDirs << "\n";
        EXPECT_EQ(engine::Platform::xdgPicturesFolder().string(), c.expected);
    }
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // temporary home.
    for (const Saved& v : saved)
        if (v.set)
            ::setenv(v.name.c_str(), v.value.c_str(), 1);
        else
            ::unsetenv(v.name.c_str());
    std::filesystem::remove_all(home);
}

// Asks the platform directly instead of through clAndroidTools, whose own platform check would
// hide whether a plugin is there.
TEST_F(DesktopPluginTest, IsInstalledOnlyWhenTheDesktopPlaysAndroid) {
    boot(engine::PlatformKind::Desktop);
    NativeValue result;
    EXPECT_FALSE(h->runtime().platform().callNative(clSettings::mNativePluginClass(),
                                                    "mGetLocaleCountryCode", {}, result));
    boot(engine::PlatformKind::Android);
    EXPECT_TRUE(h->runtime().platform().callNative(clSettings::mNativePluginClass(),
                                                   "mGetLocaleCountryCode", {}, result));
}

TEST(IAPManager, RegistersItselfWhenMadeFromItsTemplateName) {
    engine::HarnessOptions o;
    // The harness is handed the services' registration function, which makes the class name known
    // to the registry.
    o.registerComponents = registerServicesComponents;
    engine::Harness h(o);
    ASSERT_TRUE(h.runtime().registry().has("clIAPManager"));
    auto component = h.runtime().registry().create("clIAPManager");
    engine::SceneObject& object = h.scene().createObject("IAPManager");
    // The pointer is taken before the move, since component is empty once the scene owns the
    // object. The shared reference is compared only after attaching, when the component is part of
    // a scene.
    clIAPManager* manager = dynamic_cast<clIAPManager*>(component.get());
    h.scene().attachComponent(object, std::move(component), true);
    EXPECT_EQ(clGameRefs::pIAPManager.get(), manager);
}

} // namespace
