/*
 * Shared helpers for text, numbers, angles, time and flat geometry, none of which keeps data
 * between calls. Those that need the platform, the clock or the random generator reach them
 * through the current scene, and each has a fallback for when no scene exists. Number formatting
 * and text wrapping rest on file-local helpers, so their public variants differ only in padding or
 * line ends. The triangle test is built on the orientation sign, and rotation about a pivot on
 * rotation about the origin.
 */
#include "core/clAuxFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Texture.h"

// [SECTION] clAuxFunctions

std::string clAuxFunctions::mGetApplicationSavePath() {
    engine::Scene* scene = engine::Scene::current();
    // Without a scene the working directory stands in for the save folder.
    if (!scene) return "./";
    std::string path = scene->platform().saveFolder().string();
    // Callers can append a file name directly because the slash is added where it is missing.
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

namespace {
// The English number format: groups of three digits, commas between.
std::string grouped(std::string digits) {
    // The input must be bare digits: a minus would count as one, turning -123 into "-,123".
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<std::size_t>(i)];
        // Digits still to come; a comma goes in where that is a positive multiple of three. In
        // 12345 it is 3 after the 2, which gives 12,345.
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string withSign(std::int32_t value, std::size_t pad) {
    // Widened to 64 bits because the lowest 32-bit value has no positive counterpart and negating
    // it would overflow.
    const std::int64_t v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    // Padding comes before grouping so that the added zeros get commas too: 42 padded to 5 becomes
    // 00042, then 00,042. The sign is put on last and does not count towards the width.
    if (digits.size() < pad) digits.insert(0, pad - digits.size(), '0');
    return (v < 0 ? "-" : "") + grouped(digits);
}
} // namespace

std::string clAuxFunctions::mFormatValue(std::int32_t aValue) {
    return withSign(aValue, 0);
}

std::string clAuxFunctions::mFormatValue(std::int32_t aValue, std::int32_t aNumDigits) {
    switch (aNumDigits) {
    case 2:
    case 3: {
        // "00" and "000" pad without a separator.
        const std::int64_t v = aValue;
        // Also taken in 64 bits, for the lowest value. No grouping follows, so 1234 with a count
        // of 3 stays 1234, while a count of 4 gives 1,234.
        std::string digits = std::to_string(v < 0 ? -v : v);
        const auto pad = static_cast<std::size_t>(aNumDigits);
        if (digits.size() < pad) digits.insert(0, pad - digits.size(), '0');
        return (v < 0 ? "-" : "") + digits;
    }
    case 4:
    case 5:
    case 6:
    case 7:
        return withSign(aValue, static_cast<std::size_t>(aNumDigits));
    default:
        // Counts outside 2 to 7 get neither padding nor commas.
        return std::to_string(aValue);
    }
}

namespace {
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(s);
    while (std::getline(in, line)) lines.push_back(line);
    // getline does not report the empty line after a final line feed, nor any line for an empty
    // string. These two cases add it, so the result always holds one line more than the text has
    // line feeds.
    if (!s.empty() && s.back() == '\n') lines.emplace_back();
    if (s.empty()) lines.emplace_back();
    return lines;
}

std::string wrapLine(std::int32_t aCharCount, const std::string& line) {
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        out += line[i];
        ++count;
        // Breaks only at a space, which stays at the end of the line, so a long word may run past
        // the limit. With a limit of 5, "ab cd ef" breaks after the second space, where count is
        // 6. A space that ends the text causes no break.
        if (count >= aCharCount - 1 && line[i] == ' ' && i + 1 < line.size()) {
            out += '\n';
            count = 0;
        }
    }
    return out;
}
} // namespace

std::string clAuxFunctions::mBoxStringAtCharCountNoReturnAtTheEnd(std::int32_t aCharCount,
                                                                  const std::string& aString) {
    std::string out;
    // The pieces are joined with nothing between them, so "a\nb" comes out as "ab".
    for (const std::string& line : splitLines(aString)) out += wrapLine(aCharCount, line);
    return out;
}

std::string clAuxFunctions::mBoxStringAtCharCount(std::int32_t aCharCount,
                                                  const std::string& aString) {
    std::string out;
    // The last line gets a line feed as well, so an empty string yields a single line feed.
    for (const std::string& line : splitLines(aString)) out += wrapLine(aCharCount, line) + "\n";
    return out;
}

void clAuxFunctions::mSetTextureOnSpriteRenderer(engine::Texture* aTexture,
                                                 engine::SpriteRenderer* aRenderer) {
    // A null renderer is ignored, but a null texture is still assigned.
    if (aRenderer) aRenderer->sprite = aTexture;
}

bool clAuxFunctions::mIsMobile() {
    engine::Scene* scene = engine::Scene::current();
    // Every platform kind other than Desktop counts as mobile; without a scene the answer is
    // false.
    return scene && scene->platform().kind() != engine::PlatformKind::Desktop;
}

bool clAuxFunctions::mIsApproximately(float aValueA, float aValueB, float aTolerance) {
    // The comparison is strict, so a tolerance of 0 rejects even equal values.
    return std::abs(aValueA - aValueB) < aTolerance;
}

float clAuxFunctions::mAngleSigned(const engine::Vec3& aA, const engine::Vec3& aB,
                                   const engine::Vec3& aN) {
    // The cross product along aN gives the sine part and the dot product the cosine part. The
    // lengths of aA and aB cancel out, but aN must have unit length. From +x to +y about +z this
    // gives 90 degrees.
    return std::atan2(glm::dot(aN, glm::cross(aA, aB)), glm::dot(aA, aB)) * 57.29578f;
}

float clAuxFunctions::mGetSignedAngleOn2DPlane(const engine::Quat& aRotationA,
                                               const engine::Quat& aRotationB) {
    // Each rotation is reduced to where it turns the +z axis, seen on the xz plane; tilt is
    // dropped.
    const engine::Vec3 a = aRotationA * engine::Vec3(0, 0, 1),
                       b = aRotationB * engine::Vec3(0, 0, 1);
    const float headingA = std::atan2(a.x, a.z) * engine::kRadToDeg;
    const float headingB = std::atan2(b.x, b.z) * engine::kRadToDeg;
    // Wraps the difference to 0 to 360, then folds the upper half to negative values, so the
    // shorter turn is returned. Headings of 170 and -170 differ by -340, which becomes 20.
    float d = std::fmod(headingB - headingA, 360.0f);
    if (d < 0) d += 360.0f;
    d = std::clamp(d, 0.0f, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

std::int64_t clAuxFunctions::mAvaliateTime24h(std::int64_t aStartDateTicks,
                                              std::int64_t aOffsetSeconds) {
    constexpr std::int64_t kTicksPerSecond = 10'000'000, kTicksPerDay = 86'400 * kTicksPerSecond;
    engine::Scene* scene = engine::Scene::current();
    const auto sinceStart = static_cast<std::int64_t>(scene ? scene->time().unscaledTime() : 0.0);
    // The offset is the scene clock's reading, in seconds, that belongs to the start date; the
    // time elapsed since then is added in whole seconds.
    const std::int64_t now = aStartDateTicks + (sinceStart - aOffsetSeconds) * kTicksPerSecond;
    const engine::CalendarTime a = engine::localCalendar(aStartDateTicks),
                               b = engine::localCalendar(now);
    if (a.month != b.month || a.day != b.day) return 0;
    // Midnight at the end of the start date, on the local clock.
    const std::int64_t intoDay = ((a.hour * 60 + a.minute) * 60 + a.second) * kTicksPerSecond +
                                 static_cast<std::int64_t>(a.millisecond) * 10'000;
    // Stepping back by the time already spent in the day and on by a full day gives midnight. From
    // a start at 22:00, midnight is 7200 seconds ahead; after 600 seconds 6600 remain, returned in
    // ticks.
    const std::int64_t midnight = aStartDateTicks - intoDay + kTicksPerDay;
    return midnight - now;
}

std::string clAuxFunctions::mGetUniqueIdentifier() {
    // A version-4 identifier from the shared generator, so that replays repeat it.
    engine::Scene* scene = engine::Scene::current();
    std::uint32_t words[4];
    for (auto& w : words)
        w = scene ? scene->random().next() : static_cast<std::uint32_t>(std::rand());
    // The two masks set the version digit 4 at the head of the third group and the variant bits 10
    // at the head of the fourth, which therefore starts with 8, 9, a or b.
    words[1] = (words[1] & 0xFFFF0FFFu) | 0x00004000u;
    words[2] = (words[2] & 0x3FFFFFFFu) | 0x80000000u;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%08x-%04x-%04x-%04x-%04x%08x", words[0], words[1] >> 16,
                  words[1] & 0xFFFF, words[2] >> 16, words[2] & 0xFFFF, words[3]);
    return buffer;
}

std::string clAuxFunctions::mReverseString(const std::string& aString) {
    // Works byte by byte, so multi-byte characters do not survive the reversal.
    return {aString.rbegin(), aString.rend()};
}

std::int32_t clAuxFunctions::mGetNumberCount(std::int64_t aNumber) {
    // Negative numbers count as one digit; from ten digits up the result stays at 10.
    if (aNumber < 0) return 1;
    std::int32_t n = 1;
    while (aNumber >= 10 && n < 10) {
        aNumber /= 10;
        ++n;
    }
    return n;
}

// [SECTION] clGeoFunctions

bool clGeoFunctions::mPointInRect(const engine::Vec2& p, const engine::Rect& r) {
    return r.x < p.x && p.x < r.x + r.width && r.y < p.y && p.y < r.y + r.height;
}

bool clGeoFunctions::mPointInRect(float aPx, float aPy, float aX, float aY, float aWidth,
                                  float aHeight) {
    return aX < aPx && aPx < aX + aWidth && aY < aPy && aPy < aY + aHeight;
}

bool clGeoFunctions::mPointInCircle(float pX, float pY, float cX, float cY, float cR) {
    const float dx = pX - cX, dy = pY - cY;
    return dx * dx + dy * dy <= cR * cR;
}

int clGeoFunctions::mOrientation(float x1, float y1, float x2, float y2, float Px, float Py) {
    // The z part of the cross product of the line and the point's offset. For (0,0) to (1,0) and
    // the point (0,1) it is 1, so left. Zero is tested exactly, without a tolerance.
    const float v = (x2 - x1) * (Py - y1) - (y2 - y1) * (Px - x1);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

bool clGeoFunctions::mPointInTriangle(float Px, float Py, float x1, float y1, float x2, float y2,
                                      float x3, float y3) {
    const int a = mOrientation(x1, y1, x2, y2, Px, Py);
    const int b = mOrientation(x2, y2, x3, y3, Px, Py);
    const int c = mOrientation(x3, y3, x1, y1, Px, Py);
    // An inside point lies on the same side of all three edges, whichever way the corners run. A
    // zero sign makes its products zero and so never counts as opposite, which lets edge points
    // pass.
    const bool opposite = (a * b < 0) || (b * c < 0) || (a * c < 0);
    return !opposite;
}

void clGeoFunctions::mRotate(float RotAng, float x, float y, float& Nx, float& Ny) {
    const float r = RotAng * engine::kDegToRad, c = std::cos(r), s = std::sin(r);
    // x and y are copies, so a caller may pass the same variables for input and output.
    Nx = c * x - s * y;
    Ny = c * y + s * x;
}

void clGeoFunctions::mRotate(float RotAng, float x, float y, float ox, float oy, float& Nx,
                             float& Ny) {
    // Moves the pivot to the origin, rotates and moves back: (2,0) turned 90 degrees about (1,0)
    // goes through (1,0) and (0,1) to (1,1).
    mRotate(RotAng, x - ox, y - oy, Nx, Ny);
    Nx += ox;
    Ny += oy;
}
