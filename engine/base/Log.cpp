/*
 * Sorts log lines by their text prefix and keeps them, with running totals, in one shared capture.
 * logError and logWarning put the prefix on, log passes the line to LogCapture::add, and add reads
 * the level back from the text, so both sides must use the same prefix strings.
 */
#include "engine/base/Log.h"

#include <cstdio>

namespace engine {

namespace {
constexpr std::string_view kErrorPrefix = "ERROR: ";
constexpr std::string_view kWarningPrefix = "WARNING: ";
} // namespace

LogLevel levelOf(std::string_view line) {
    if (line.starts_with(kErrorPrefix)) return LogLevel::Error;
    if (line.starts_with(kWarningPrefix)) return LogLevel::Warning;
    return LogLevel::Info;
}

void log(std::string_view line) {
    LogCapture::instance().add(line);
}

void logError(std::string_view message) {
    if (message.starts_with(kErrorPrefix)) return log(message);
    std::string line(kErrorPrefix);
    line += message;
    log(line);
}

void logWarning(std::string_view message) {
    if (message.starts_with(kWarningPrefix)) return log(message);
    std::string line(kWarningPrefix);
    line += message;
    log(line);
}

LogCapture& LogCapture::instance() {
    static LogCapture capture;
    return capture;
}

void LogCapture::add(std::string_view line) {
    switch (levelOf(line)) {
    case LogLevel::Error:
        ++errors_;
        lastError_ = line;
        break;
    case LogLevel::Warning:
        ++warnings_;
        break;
    case LogLevel::Info:
        break;
    }
    // Only the text drops out at the limit; the totals and lastError_ stay, so errors() can exceed
    // the error lines still kept.
    if (lines_.size() == kMaxLines) lines_.pop_front();
    lines_.emplace_back(line);
    // A string_view need not end in a null, so its length is passed too.
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Leaves echo_ as it was set.
void LogCapture::reset() {
    lines_.clear();
    errors_ = warnings_ = 0;
    lastError_.clear();
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

// Counts lines, not occurrences; an empty text matches every kept line.
std::size_t LogCapture::count(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace engine
