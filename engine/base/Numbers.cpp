#include "engine/base/Numbers.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

namespace {

// The browser's standard library reads integers with from_chars but not yet floating point; there
// strtod on a copy does it, held to what from_chars accepts.
template <class T>
bool parse(std::string_view text, T& out) {
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
#else
    if (text.empty() || text.front() == '+' || text.find_first_of(" \t\n\r\f\vxX") != text.npos)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const T value = [&] {
        if constexpr (sizeof(T) == sizeof(float))
            return std::strtof(copy.c_str(), &end);
        else
            return std::strtod(copy.c_str(), &end);
    }();
    if (errno == ERANGE || end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
#endif
}

} // namespace

bool parseNumber(std::string_view text, double& out) {
    return parse(text, out);
}

bool parseNumber(std::string_view text, float& out) {
    return parse(text, out);
}

std::string formatNumber(float value) {
    char text[32];
#if defined(__cpp_lib_to_chars)
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
#else
    // The fewest significant digits that read back to the same bits.
    for (int digits = 1; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) return text;
    }
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
#endif
}

} // namespace engine
