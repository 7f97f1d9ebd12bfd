#pragma once
// What the game asks of the machine it runs on: which platform it is, the save folder and its
// files, links, web downloads, the native plugin, and the wall clock.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class PlatformKind { Desktop, Android, IOS };
const char* platformName(PlatformKind kind);
bool platformFromName(std::string_view name, PlatformKind& out);

// 100 ns ticks since 0001-01-01 of the machine's clock, in UTC.
std::int64_t wallClockNowTicks();
// The same instant as local calendar fields (for file names).
struct CalendarTime {
    int year, month, day, hour, minute, second, millisecond;
};
CalendarTime localCalendar(std::int64_t ticks);

// A value crossing the native plugin seam.
using NativeValue = std::variant<std::monostate, bool, int, float, std::string>;

// The maker's native plugin, reached by class and method name. Replaceable: the desktop build
// has a stand-in, tests install their own.
class NativePlugin {
public:
    virtual ~NativePlugin() = default;
    // False when the method does not exist; `result` holds the answer otherwise.
    virtual bool call(std::string_view method, const std::vector<NativeValue>& args,
                      NativeValue& result) = 0;
};

// How a download is kept. With `saveTo` set the bytes go to a temporary file beside it, which
// replaces `saveTo` only once the transfer finished whole: a cut connection or a crash leaves
// the old file (or none), never half of the new one. A transfer past `maxBytes` (0: no limit) is
// refused and fails.
struct DownloadOptions {
    std::filesystem::path saveTo;
    std::uint64_t maxBytes = 0;
};

// True for the addresses we fetch or open at all: "http://" or "https://" (any case), a host,
// and no blank or control character (the address is handed on whole to other programs).
bool isWebAddress(std::string_view url);

// One web download, into memory or a file, advanced by the frame loop (never blocking a frame).
class Download {
public:
    enum class State { Running, Done, Failed };
    State state() const { return state_; }
    bool done() const { return state_ != State::Running; }
    bool ok() const { return state_ == State::Done; }
    // The received bytes; empty for a download saved to a file.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    const std::string& error() const { return error_; }
    const std::string& url() const { return url_; }
    float progress() const { return progress_; }
    std::uint64_t received() const { return received_; }

private:
    friend class CurlDownloader;
    friend class FetchDownloader;
    friend class Platform;
    State state_ = State::Running;
    std::vector<std::uint8_t> bytes_;
    std::string error_;
    std::string url_;
    float progress_ = 0;
    std::uint64_t received_ = 0;
};

class Downloader {
public:
    virtual ~Downloader() = default;
    virtual std::shared_ptr<Download> start(const std::string& url,
                                            const DownloadOptions& options) = 0;
    // Moves every running download along without waiting.
    virtual void poll() = 0;
};

// The build's own downloader: libcurl on the desktop, the browser's fetch on the web.
std::unique_ptr<Downloader> makeDefaultDownloader();

// libcurl's multi interface: many transfers, each polled once a frame.
class CurlDownloader : public Downloader {
public:
    CurlDownloader();
    ~CurlDownloader() override;
    std::shared_ptr<Download> start(const std::string& url,
                                    const DownloadOptions& options) override;
    void poll() override;
    long timeoutSeconds = 30;

    struct Impl;

private:
    static void fail(Download& d, std::string error);
    std::unique_ptr<Impl> impl_;
};

class Platform {
public:
    Platform();
    ~Platform();

    PlatformKind kind() const { return kind_; }
    void setKind(PlatformKind kind) { kind_ = kind; }

    // The save folder, made if missing, cleared of temporary files that interrupted writes left;
    // file names below are relative to it.
    const std::filesystem::path& saveFolder() const { return saveFolder_; }
    bool setSaveFolder(const std::filesystem::path& folder, std::string& error);
    std::filesystem::path savePath(std::string_view fileName) const {
        return saveFolder_ / fileName;
    }

    // Whole-file reads and writes; false with `error` set on failure. A write goes to a temporary
    // file first and replaces the old one only once complete, so a failed save loses nothing.
    // These and the checks below first wait for the path's saves queued in the FileWriter.
    static bool readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                         std::string& error);
    static bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                          std::string& error);
    // writeFile without the wait: the FileWriter's own write, on its thread.
    static bool writeFileDirect(const std::filesystem::path& path,
                                const std::vector<std::uint8_t>& bytes, std::string& error);
    // Removes the temporary files of writeFile in a folder; answers how many.
    static int removeStaleTemporaries(const std::filesystem::path& folder);
    static bool fileExists(const std::filesystem::path& path);
    static bool removeFile(const std::filesystem::path& path, std::string& error);
    // Called after every file that was written or removed, on the thread that wrote it: a backend
    // whose files live in memory until flushed (the browser's, which writes on the main thread)
    // writes them through from here. Empty: nothing to do.
    static void setFileChangedHook(std::function<void()> hook);
    // Moves the files of an older save folder into `folder`, keeping any that `folder` already
    // has, and removes the older folder once it is empty. The number of files moved; nothing
    // happens without an older folder.
    static int adoptOlderSaves(const std::filesystem::path& older,
                               const std::filesystem::path& folder);

    // The user's pictures folder: the XDG pictures directory ($XDG_PICTURES_DIR, else the one in
    // user-dirs.dirs), else ~/Pictures; empty when there is no home. Tests point it elsewhere.
    std::filesystem::path picturesFolder() const;
    void setPicturesFolder(std::filesystem::path folder) { picturesFolder_ = std::move(folder); }
    static std::filesystem::path xdgPicturesFolder();

    // Opens a web page or store link outside the game: http and https addresses only.
    void openLink(const std::string& url);
    void setLinkOpener(std::function<bool(const std::string&)> opener) {
        linkOpener_ = std::move(opener);
    }
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }

    std::shared_ptr<Download> download(const std::string& url, const DownloadOptions& options = {});
    void setDownloader(std::unique_ptr<Downloader> downloader) {
        downloader_ = std::move(downloader);
    }
    // Once a frame, before the scene's frame: the FileWriter's frame start (the saves asked for
    // at the end of the last frame, the answers due now), then downloads move along.
    void update();

    // The native plugin of a class name; calls to a class without one fail with an error line.
    void setNativePlugin(std::string className, std::shared_ptr<NativePlugin> plugin);
    bool callNative(std::string_view className, std::string_view method,
                    const std::vector<NativeValue>& args, NativeValue& result);

    // The desktop's locale ("pt_BR.UTF-8" gives "pt" and "BR"); empty when unknown.
    static std::string localeLanguage();
    static std::string localeCountry();

private:
    PlatformKind kind_ = PlatformKind::Desktop;
    std::filesystem::path saveFolder_;
    std::filesystem::path picturesFolder_; // empty: the user's own
    std::function<bool(const std::string&)> linkOpener_;
    std::vector<std::string> openedLinks_;
    std::unique_ptr<Downloader> downloader_;
    std::map<std::string, std::shared_ptr<NativePlugin>, std::less<>> plugins_;
};

} // namespace engine
