/*
 * Turns the newsfeed's two files into values and back. Reading goes through Reader, whose calls
 * consume the bytes in file order and answer false when too few are left, so each caller must
 * check every call before it goes on. Writing uses putInt32 and putString, which mirror Reader's
 * calls, so a change of layout has to be made on both sides.
 */
#include "services/clNewsFiles.h"

#include <string_view>

namespace {

// A cursor over the bytes that never reads past their end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> aBytes) : pBytes(aBytes) {}

    bool atEnd() const { return pAt == pBytes.size(); }
    std::size_t left() const { return pBytes.size() - pAt; }

    // Builds the number low byte first, whatever the machine's own byte order: 2C 01 00 00 gives
    // 0x2C + (1 << 8) = 300. With fewer than four bytes left neither the position nor aOut
    // changes.
    bool int32(std::int32_t& aOut) {
        if (left() < 4) return false;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(pBytes[pAt + i]) << (8 * i);
        pAt += 4;
        aOut = static_cast<std::int32_t>(v);
        return true;
    }
    bool byte(std::uint8_t& aOut) {
        if (left() < 1) return false;
        aOut = pBytes[pAt++];
        return true;
    }
    // A 7-bit-encoded length: at most five groups for 32 bits, and never more than is left to
    // read, so a bad length is an error and not a huge allocation.
    bool string(std::string& aOut, std::string& aError) {
        // Held in 64 bits because five groups carry 35 bits. The comparison with left() then sees
        // the full value instead of one cut to 32 bits.
        std::uint64_t length = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = 0;
            if (shift > 28) {
                aError = "a string length runs over 32 bits";
                return false;
            }
            if (!byte(b)) {
                aError = "the file ends inside a string length";
                return false;
            }
            // Each group lands seven bits above the last: AC 02 gives 0x2C, then 2 << 7 = 256,
            // together 300.
            length |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (length > left()) {
            aError = "a string of " + std::to_string(length) + " bytes with only " +
                     std::to_string(left()) + " left in the file";
            return false;
        }
        aOut.assign(reinterpret_cast<const char*>(pBytes.data() + pAt), length);
        pAt += length;
        return true;
    }

private:
    std::span<const std::uint8_t> pBytes;
    std::size_t pAt = 0;
};

std::string trimmed(std::string_view s) {
    constexpr std::string_view cSPACE = " \t\n\v\f\r";
    const std::size_t begin = s.find_first_not_of(cSPACE);
    // A string of nothing but white space ends here, before npos could enter the length sum below.
    if (begin == std::string_view::npos) return {};
    const std::size_t end = s.find_last_not_of(cSPACE);
    // Both positions are inclusive, hence the + 1: "  Ball " has begin 2 and end 5, so 4
    // characters are kept.
    return std::string(s.substr(begin, end - begin + 1));
}

void putInt32(std::vector<std::uint8_t>& aOut, std::int32_t aValue) {
    const auto v = static_cast<std::uint32_t>(aValue);
    for (int i = 0; i < 4; ++i) aOut.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putString(std::vector<std::uint8_t>& aOut, const std::string& aValue) {
    std::uint32_t length = static_cast<std::uint32_t>(aValue.size());
    // The test comes last so that an empty string still writes its one length byte, 0, which the
    // reader expects. A length of 300 writes 0xAC (44 with the high bit), then 2.
    do {
        std::uint8_t b = length & 0x7f;
        length >>= 7;
        if (length) b |= 0x80;
        aOut.push_back(b);
    } while (length);
    aOut.insert(aOut.end(), aValue.begin(), aValue.end());
}

} // namespace

bool clNewsFiles::mReadData(std::span<const std::uint8_t> aBytes, clNewsData& aOut,
                            std::string& aError) {
    Reader in(aBytes);
    std::uint8_t info = 0, video = 0, shown = 0;
    const auto shortFile = [&] {
        aError = "the file ends after " + std::to_string(aBytes.size()) + " of " +
                 std::to_string(cDATA_SIZE) + " bytes";
        return false;
    };
    // The order of these reads is the file's layout. Bytes after the last flag are ignored, and
    // the version is handed over unchecked.
    if (!in.int32(aOut.pVersion) || !in.int32(aOut.pEntryIdx)) return shortFile();
    if (!in.byte(info)) return shortFile();
    aOut.pInfo = info != 0;
    if (!in.byte(video)) return shortFile();
    aOut.pVideo = video != 0;
    if (!in.byte(shown)) return shortFile();
    aOut.pShown = shown != 0;
    return true;
}

std::vector<std::uint8_t> clNewsFiles::mWriteData(const clNewsData& aData) {
    std::vector<std::uint8_t> out;
    out.reserve(cDATA_SIZE);
    putInt32(out, aData.pVersion);
    putInt32(out, aData.pEntryIdx);
    out.push_back(aData.pInfo ? 1 : 0);
    out.push_back(aData.pVideo ? 1 : 0);
    out.push_back(aData.pShown ? 1 : 0);
    return out;
}

bool clNewsFiles::mReadInfo(std::span<const std::uint8_t> aBytes, std::vector<clNewsEntry>& aOut,
                            std::string& aError) {
    Reader in(aBytes);
    // The end is accepted only between entries, so an empty file is a valid empty list.
    while (!in.atEnd()) {
        clNewsEntry e;
        if (!in.int32(e.pAppID)) {
            aError = "the file ends inside an app number";
            return false;
        }
        // The same field order as in mWriteInfo; the two lists must change together.
        for (std::string* field : {&e.pName, &e.pURL, &e.pIOS, &e.pAndroid}) {
            std::string raw;
            if (!in.string(raw, aError)) return false;
            *field = trimmed(raw);
        }
        // Reached only when all five fields were read, so aOut never receives half an entry.
        aOut.push_back(std::move(e));
    }
    return true;
}

std::vector<std::uint8_t> clNewsFiles::mWriteInfo(const std::vector<clNewsEntry>& aEntries) {
    std::vector<std::uint8_t> out;
    for (const clNewsEntry& e : aEntries) {
        putInt32(out, e.pAppID);
        for (const std::string* field : {&e.pName, &e.pURL, &e.pIOS, &e.pAndroid})
            putString(out, *field);
    }
    return out;
}
