#pragma once
// Decimal numbers to and from text, the same on every standard library and in no locale.
#include <string>
#include <string_view>

namespace engine {

// A whole number: no leading space or '+', nothing left over. False when the text is not such a
// number or is out of range.
bool parseNumber(std::string_view text, double& out);
bool parseNumber(std::string_view text, float& out);

// The shortest text that reads back to the same float.
std::string formatNumber(float value);

} // namespace engine
