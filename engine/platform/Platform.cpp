#include "engine/platform/Platform.h"

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/platform/FileWriter.h"

namespace engine {

const char* platformName(PlatformKind kind) {
    switch (kind) {
    case PlatformKind::Desktop:
        return "desktop";
    case PlatformKind::Android:
        return "android";
    case PlatformKind::IOS:
        return "ios";
    }
    return "desktop";
}

bool platformFromName(std::string_view name, PlatformKind& out) {
    if (name == "desktop")
        out = PlatformKind::Desktop;
    else if (name == "android")
        out = PlatformKind::Android;
    else if (name == "ios")
        out = PlatformKind::IOS;
    else
        return false;
    return true;
}

namespace {
// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
} // namespace

std::int64_t wallClockNowTicks() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks +
           std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10;
}

CalendarTime localCalendar(std::int64_t ticks) {
    const std::int64_t unixTicks = ticks - kUnixEpochTicks;
    std::time_t seconds = static_cast<std::time_t>(unixTicks / 10'000'000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return {tm.tm_year + 1900,
            tm.tm_mon + 1,
            tm.tm_mday,
            tm.tm_hour,
            tm.tm_min,
            tm.tm_sec,
            static_cast<int>((unixTicks / 10'000) % 1000)};
}

namespace {
std::function<void()>& fileChangedHook() {
    static std::function<void()> hook;
    return hook;
}
void fileChanged() {
    if (fileChangedHook()) fileChangedHook()();
}
} // namespace

void Platform::setFileChangedHook(std::function<void()> hook) {
    fileChangedHook() = std::move(hook);
}

Platform::Platform() = default;

// Nothing saved is lost when the game ends: every queued save is written and answered.
Platform::~Platform() {
    FileWriter::shared().finish();
}

bool Platform::setSaveFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        error = "cannot make the save folder " + folder.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    saveFolder_ = folder;
    // A save still being written there keeps its temporary file until it is done.
    FileWriter::shared().flushAll();
    // A save cut short by a crash or a kill leaves its temporary file behind.
    removeStaleTemporaries(folder);
    return true;
}

bool Platform::readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                        std::string& error) {
    FileWriter::shared().flush(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = std::filesystem::exists(path, ec) ? "\"" + path.string() + "\" is not a file"
                                                  : "Could not find file \"" + path.string() + "\"";
        return false;
    }
    // The stream library reports some read errors by throwing; callers get an answer instead.
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot open \"" + path.string() + "\"";
            return false;
        }
        // One read of the size the file has; whatever it grew by meanwhile is read on after it.
        const auto size = std::filesystem::file_size(path, ec);
        out.resize(ec ? 0 : static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
        out.resize(static_cast<std::size_t>(in.gcount()));
        if (in.eof()) in.clear();
        out.insert(out.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            error = "read error on \"" + path.string() + "\"";
            return false;
        }
    } catch (const std::exception& e) {
        error = "read error on \"" + path.string() + "\": " + e.what();
        return false;
    }
    return true;
}

namespace {
// Writes the whole buffer, carrying on after short writes and interrupted calls.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int fsyncRetrying(int fd) {
    int rc;
    while ((rc = ::fsync(fd)) != 0 && errno == EINTR) {
    }
    return rc;
}
} // namespace

// Temporary files are "<name>.tmp-XXXXXX" beside the file they become.
constexpr std::string_view kTempMarker = ".tmp-";

// The new bytes reach the disk in a temporary file before the rename makes them the file, and the
// folder is synced after the rename so that the new name itself survives a power cut. At every
// moment the file is either the whole old one or the whole new one. The temporary file gets a
// fresh name and is created exclusively, so a link planted under any name is never followed.
bool Platform::writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error) {
    FileWriter::shared().flush(path); // an older queued save must not land after this one
    return writeFileDirect(path, bytes, error);
}

bool Platform::writeFileDirect(const std::filesystem::path& path,
                               const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string pattern = path.string();
    pattern += kTempMarker;
    pattern += "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write \"" + path.string() + "\": " + std::strerror(errno);
        return false;
    }
    const std::filesystem::path temp(name.data());
    ::fchmod(fd, 0644); // what a plain create would give; mkostemp makes it private
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && fsyncRetrying(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0; // a full disk may show only here
    if (!written || !closed) {
        const char* reason = std::strerror(written ? errno : writeErrno);
        error = "write error on \"" + path.string() + "\": " + reason;
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace \"" + path.string() + "\": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error = "cannot sync the folder of \"" + path.string() + "\": " + std::strerror(errno);
        return false;
    }
    // Some file systems cannot sync a folder at all (EINVAL); the rename is all they offer.
    const bool synced = fsyncRetrying(dir) == 0 || errno == EINVAL;
    const int syncErrno = errno;
    ::close(dir);
    if (!synced) {
        error = "cannot sync the folder of \"" + path.string() + "\": " + std::strerror(syncErrno);
        return false;
    }
    fileChanged();
    return true;
}

bool Platform::fileExists(const std::filesystem::path& path) {
    FileWriter::shared().flush(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

int Platform::removeStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::size_t at = name.rfind(kTempMarker);
        if (at == std::string::npos || at == 0 || name.size() != at + kTempMarker.size() + 6)
            continue;
        // unlink removes a link itself, never what it points at.
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool Platform::removeFile(const std::filesystem::path& path, std::string& error) {
    FileWriter::shared().flush(path);
    std::error_code ec;
    if (!std::filesystem::remove(path, ec) && ec) {
        error = ec.message();
        return false;
    }
    fileChanged();
    return true;
}

int Platform::adoptOlderSaves(const std::filesystem::path& older,
                              const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(older, ec)) return 0;
    int moved = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(older, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const fs::path target = folder / e.path().filename();
        if (fs::exists(target, ec)) continue; // the newer file wins
        fs::rename(e.path(), target, ec);
        if (ec) {
            logWarning("Platform: cannot move " + e.path().string() + ": " + ec.message());
            continue;
        }
        ++moved;
    }
    if (fs::is_empty(older, ec)) fs::remove(older, ec);
    if (moved)
        log("Platform: moved " + std::to_string(moved) + " saved files from " + older.string());
    return moved;
}

std::filesystem::path Platform::picturesFolder() const {
    return picturesFolder_.empty() ? xdgPicturesFolder() : picturesFolder_;
}

// As xdg-user-dir reads it: the environment first, then the user's user-dirs.dirs, whose lines
// look like XDG_PICTURES_DIR="$HOME/Pictures" (only $HOME is expanded there).
std::filesystem::path Platform::xdgPicturesFolder() {
    const char* home = std::getenv("HOME");
    const std::string homeDir = home && *home ? home : "";
    if (const char* v = std::getenv("XDG_PICTURES_DIR"); v && *v == '/') return v;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path dirs;
    if (config && *config == '/')
        dirs = std::filesystem::path(config) / "user-dirs.dirs";
    else if (!homeDir.empty())
        dirs = std::filesystem::path(homeDir) / ".config" / "user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (in && std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t end = line.find('"', key.size());
        if (end == std::string::npos) break;
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0) {
            if (homeDir.empty()) break;
            value = homeDir + value.substr(5);
        }
        // A folder set to the home itself means "no pictures folder" to the desktop's tools.
        if (value.empty() || value.front() != '/' || value == homeDir || value == homeDir + "/")
            break;
        return value;
    }
    if (homeDir.empty()) return {};
    return std::filesystem::path(homeDir) / "Pictures";
}

bool isWebAddress(std::string_view aUrl) {
    std::string lower(aUrl.size(), '\0');
    std::transform(aUrl.begin(), aUrl.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t rest = 0;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    // A host must follow, and no blank or control character anywhere: the opener hands the
    // address on to other programs whole.
    if (rest >= aUrl.size() || aUrl[rest] == '/' || aUrl[rest] == '?' || aUrl[rest] == '#')
        return false;
    for (unsigned char c : aUrl)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

void Platform::openLink(const std::string& url) {
    // Links come from settings files and downloaded lists: the desktop's opener would run
    // whatever another scheme names.
    if (!isWebAddress(url)) {
        logError("Platform: \"" + url + "\" is not an http or https address; not opened");
        return;
    }
    openedLinks_.push_back(url);
    if (!linkOpener_ || !linkOpener_(url)) log("Platform: open link " + url);
}

std::shared_ptr<Download> Platform::download(const std::string& url,
                                             const DownloadOptions& options) {
    if (!downloader_) downloader_ = makeDefaultDownloader();
    return downloader_->start(url, options);
}

void Platform::update() {
    FileWriter::shared().frameStart();
    if (downloader_) downloader_->poll();
}

void Platform::setNativePlugin(std::string className, std::shared_ptr<NativePlugin> plugin) {
    plugins_[std::move(className)] = std::move(plugin);
}

bool Platform::callNative(std::string_view className, std::string_view method,
                          const std::vector<NativeValue>& args, NativeValue& result) {
    result = std::monostate{};
    auto it = plugins_.find(className);
    if (it == plugins_.end() || !it->second) {
        logError("Platform: no native plugin \"" + std::string(className) + "\" for " +
                 std::string(method));
        return false;
    }
    if (!it->second->call(method, args, result)) {
        logError("Platform: native plugin \"" + std::string(className) + "\" has no method " +
                 std::string(method));
        return false;
    }
    return true;
}

namespace {
std::string localeText() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}
} // namespace

std::string Platform::localeLanguage() {
    const std::string l = localeText();
    const std::size_t end = l.find_first_of("_.@");
    const std::string lang = l.substr(0, end);
    return lang == "C" || lang == "POSIX" ? std::string() : lang;
}

std::string Platform::localeCountry() {
    const std::string l = localeText();
    const std::size_t us = l.find('_');
    if (us == std::string::npos) return {};
    return l.substr(us + 1, l.find_first_of(".@", us) - us - 1);
}

} // namespace engine
