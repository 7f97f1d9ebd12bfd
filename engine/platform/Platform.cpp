#include "engine/platform/Platform.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

const char* platformName(PlatformKind kind) {
    switch (kind) {
    case PlatformKind::Desktop: return "desktop";
    case PlatformKind::Android: return "android";
    case PlatformKind::IOS: return "ios";
    }
    return "desktop";
}

bool platformFromName(std::string_view name, PlatformKind& out) {
    if (name == "desktop") out = PlatformKind::Desktop;
    else if (name == "android") out = PlatformKind::Android;
    else if (name == "ios") out = PlatformKind::IOS;
    else return false;
    return true;
}

namespace {
// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
} // namespace

std::int64_t wallClockNowTicks() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10;
}

CalendarTime localCalendar(std::int64_t ticks) {
    const std::int64_t unixTicks = ticks - kUnixEpochTicks;
    std::time_t seconds = static_cast<std::time_t>(unixTicks / 10'000'000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
            static_cast<int>((unixTicks / 10'000) % 1000)};
}

Platform::Platform() = default;
Platform::~Platform() = default;

bool Platform::setSaveFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        error = "cannot make the save folder " + folder.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    saveFolder_ = folder;
    return true;
}

bool Platform::readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Could not find file \"" + path.string() + "\"";
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "read error on \"" + path.string() + "\"";
        return false;
    }
    return true;
}

bool Platform::writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write \"" + path.string() + "\"";
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = "write error on \"" + path.string() + "\"";
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace \"" + path.string() + "\": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool Platform::fileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool Platform::removeFile(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::remove(path, ec) && ec) {
        error = ec.message();
        return false;
    }
    return true;
}

void Platform::openLink(const std::string& url) {
    openedLinks_.push_back(url);
    if (!linkOpener_ || !linkOpener_(url)) log("Platform: open link " + url);
}

std::shared_ptr<Download> Platform::download(const std::string& url) {
    if (!downloader_) downloader_ = std::make_unique<CurlDownloader>();
    return downloader_->start(url);
}

void Platform::update() {
    if (downloader_) downloader_->poll();
}

void Platform::setNativePlugin(std::string className, std::shared_ptr<NativePlugin> plugin) {
    plugins_[std::move(className)] = std::move(plugin);
}

bool Platform::callNative(std::string_view className, std::string_view method, const std::vector<NativeValue>& args,
                          NativeValue& result) {
    result = std::monostate{};
    auto it = plugins_.find(className);
    if (it == plugins_.end() || !it->second) {
        logError("Platform: no native plugin \"" + std::string(className) + "\" for " + std::string(method));
        return false;
    }
    if (!it->second->call(method, args, result)) {
        logError("Platform: native plugin \"" + std::string(className) + "\" has no method " + std::string(method));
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
