#pragma once
// The newsfeed's two small files, read and written as plain bytes (no scene, no files), so that
// a fuzzer can feed them anything.
//
// "newsdata.dat", 11 bytes, little-endian: version int32, entry index int32, then three flag
// bytes (list fetched, video fetched, video shown).
// "newsinfo.dat": entries up to the end, no header: app number int32, then name, video address,
// iOS store page and Android store page, each a 7-bit-encoded length (low group first, high bit
// on every byte but the last) and that many UTF-8 bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct clNewsData {
    std::int32_t pVersion = 1;
    std::int32_t pEntryIdx = 0; // the entry being promoted
    bool pInfo = false;         // the list has been fetched
    bool pVideo = false;        // the current entry's video has been fetched
    bool pShown = false;        // and shown
    bool operator==(const clNewsData&) const = default;
};

struct clNewsEntry {
    std::int32_t pAppID = 0; // the maker's number of the game
    std::string pName;       // title under the video
    std::string pURL;        // the video's address
    std::string pIOS;        // store pages
    std::string pAndroid;
    bool operator==(const clNewsEntry&) const = default;
};

class clNewsFiles {
public:
    static constexpr std::size_t cDATA_SIZE = 11;

    // Reads the values in file order into aOut; a short file stops at the first value that does
    // not fit (those before it are kept) and answers false with aError set. Any flag byte but 0
    // reads as set.
    static bool mReadData(std::span<const std::uint8_t> aBytes, clNewsData& aOut,
                          std::string& aError);
    static std::vector<std::uint8_t> mWriteData(const clNewsData& aData);

    // Appends the entries to aOut, each string trimmed of white space at both ends. A truncated
    // entry, or a length that runs past the end of the bytes, stops the reading with aError set
    // and false; the entries before it stay.
    static bool mReadInfo(std::span<const std::uint8_t> aBytes, std::vector<clNewsEntry>& aOut,
                          std::string& aError);
    static std::vector<std::uint8_t> mWriteInfo(const std::vector<clNewsEntry>& aEntries);
};
