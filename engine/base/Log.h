#pragma once
// The debug log. A line that begins with "ERROR: " or "WARNING: " counts as such; every line is
// kept in a bounded capture that tests and the state summary read.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Writes one line; its level is read from its prefix.
void log(std::string_view line);
// Prefix the line with "ERROR: " / "WARNING: " unless it already carries it.
void logError(std::string_view message);
void logWarning(std::string_view message);

LogLevel levelOf(std::string_view line);

// What the log has seen since the last reset. Bounded: the oldest lines drop out first.
class LogCapture {
public:
    static LogCapture& instance();

    void add(std::string_view line);
    void reset();
    // Lines go to stderr as well unless echo is off (tests turn it off to keep output short).
    void setEcho(bool echo) { echo_ = echo; }

    std::size_t errors() const { return errors_; }
    std::size_t warnings() const { return warnings_; }
    const std::string& lastError() const { return lastError_; }
    const std::deque<std::string>& lines() const { return lines_; }
    // True when some kept line contains the text.
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;

private:
    static constexpr std::size_t kMaxLines = 2000;
    std::deque<std::string> lines_; // newest last
    std::size_t errors_ = 0;        // "ERROR: " lines since reset
    std::size_t warnings_ = 0;      // "WARNING: " lines since reset
    std::string lastError_;         // the newest error line
    bool echo_ = true;              // also print to stderr
};

} // namespace engine
