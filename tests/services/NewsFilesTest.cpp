// The newsfeed's two files as bytes: exact layouts, and what damaged or hostile bytes do.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "services/clNewsFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The second entry has a name and three empty strings, so zero lengths are written and read back
// too, and the last byte of the encoded list is such a length.
const std::vector<clNewsEntry> kTwo = {
    {7, "Sky Hopper", "https://cdn.example.invalid/7.mp4", "https://ios.example.invalid/7",
     "https://android.example.invalid/7"},
    {24, "Gyrolla", "", "", ""},
};

TEST(NewsFiles, TheProgressFileIsElevenLittleEndianBytes) {
    // The entry index has four different bytes, so a swapped byte order would show. Two four-byte
    // numbers and three one-byte flags give 4 + 4 + 3 = 11.
    const clNewsData d{1, 0x01020304, true, false, true};
    const Bytes bytes = clNewsFiles::mWriteData(d);
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 4, 3, 2, 1, 1, 0, 1}));
    clNewsData back;
    std::string error;
    ASSERT_TRUE(clNewsFiles::mReadData(bytes, back, error)) << error;
    EXPECT_EQ(back, d);
}

TEST(NewsFiles, AShortProgressFileKeepsWhatCameBeforeTheEnd) {
    // Version 7 and entry 2, then the file ends inside the flags.
    const Bytes bytes = {7, 0, 0, 0, 2, 0, 0, 0, 1};
    // pInfo starts false, so its turning true proves that its byte was read. pVideo starts true,
    // because a reader that cleared the flags it could not reach would leave it false.
    clNewsData d{1, 0, false, true, true};
    std::string error;
    EXPECT_FALSE(clNewsFiles::mReadData(bytes, d, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(d.pVersion, 7);
    EXPECT_EQ(d.pEntryIdx, 2);
    EXPECT_TRUE(d.pInfo);
    EXPECT_TRUE(d.pVideo) << "not reached: unchanged";
}

TEST(NewsFiles, TheListRoundTripsWithSevenBitLengthsAndTrimmedStrings) {
    const Bytes bytes = clNewsFiles::mWriteInfo(kTwo);
    // App number, then a one-byte length and the name.
    ASSERT_GE(bytes.size(), 15u);
    // The 10 is the length of "Sky Hopper"; a length under 128 fits in one byte.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{7, 0, 0, 0, 10}));
    std::vector<clNewsEntry> back;
    std::string error;
    ASSERT_TRUE(clNewsFiles::mReadInfo(bytes, back, error)) << error;
    EXPECT_EQ(back, kTwo);

    // A 200-byte string takes two length bytes (0xC8 0x01); white space at both ends goes.
    const std::string padded = "  " + std::string(196, 'x') + "\t\n";
    // The writer keeps the white space, so the length is 2 + 196 + 2 = 200; trimming happens on
    // reading. The low seven bits of 200 are 0x48, the continuation bit 0x80 makes that 0xC8, and
    // 200 >> 7 leaves 0x01.
    const Bytes longOne = clNewsFiles::mWriteInfo({{3, padded, "", "", ""}});
    EXPECT_EQ(longOne[4], 0xC8);
    EXPECT_EQ(longOne[5], 0x01);
    back.clear();
    ASSERT_TRUE(clNewsFiles::mReadInfo(longOne, back, error)) << error;
    EXPECT_EQ(back.at(0).pName, std::string(196, 'x'));
}

TEST(NewsFiles, ADamagedListIsAnErrorThatKeepsTheEntriesBeforeIt) {
    const Bytes whole = clNewsFiles::mWriteInfo(kTwo);
    // The list has no header or count, so the size of a one-entry list is also the offset at which
    // the second entry starts.
    const std::size_t firstEnd = clNewsFiles::mWriteInfo({kTwo[0]}).size();
    struct Case {
        const char* what;
        Bytes bytes;
        std::size_t kept;
    };
    Bytes huge = clNewsFiles::mWriteInfo({kTwo[0]});
    // A second entry whose name claims 2^28 bytes.
    for (std::uint8_t b : {24, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x01, 97}) huge.push_back(b);
    Bytes endless = clNewsFiles::mWriteInfo({kTwo[0]});
    // Each 0xFF has its continuation bit set: five of them already carry 35 bits, and the length
    // still has not ended.
    for (std::uint8_t b : {24, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) endless.push_back(b);
    // The cut at 8 leaves four number bytes, the length byte and "Sky", so not even one entry is
    // whole and none is kept.
    const Case cases[] = {
        {"cut inside the second entry's app number",
         Bytes(whole.begin(), whole.begin() + firstEnd + 2), 1},
        {"cut inside the second entry's strings", Bytes(whole.begin(), whole.end() - 1), 1},
        {"cut inside the first name", Bytes(whole.begin(), whole.begin() + 8), 0},
        {"a length past the end of the file", huge, 1},
        {"a length of more than 32 bits", endless, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<clNewsEntry> out;
        std::string error;
        EXPECT_FALSE(clNewsFiles::mReadInfo(c.bytes, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.size(), c.kept);
        if (c.kept) {
            EXPECT_EQ(out[0], kTwo[0]);
        }
    }
    std::vector<clNewsEntry> none;
    std::string error;
    EXPECT_TRUE(clNewsFiles::mReadInfo({}, none, error)) << "an empty list is a list";
    EXPECT_TRUE(none.empty());
}

// Whatever the bytes, reading ends, inside the bytes, with a result or an error.
TEST(NewsFiles, RandomBytesNeverCrashOrOverreach) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    const Bytes good = clNewsFiles::mWriteInfo(kTwo);
    for (int i = 0; i < 3000; ++i) {
        Bytes b;
        if (i % 2) {
            b = good; // a good list with a few bytes changed
            for (int k = 0; k < 3; ++k)
                b[random() % b.size()] = static_cast<std::uint8_t>(random());
        } else {
            b.resize(random() % 64);
            for (auto& x : b) x = static_cast<std::uint8_t>(random());
        }
        std::vector<clNewsEntry> out;
        std::string error;
        const bool ok = clNewsFiles::mReadInfo(b, out, error);
        // Decoded text comes from the input and trimming can only shorten it, so its total may not
        // exceed the input size.
        std::size_t text = 0;
        for (const clNewsEntry& e : out)
            text += e.pName.size() + e.pURL.size() + e.pIOS.size() + e.pAndroid.size();
        EXPECT_LE(text, b.size());
        EXPECT_EQ(ok, error.empty());
        // The same bytes go through the progress reader with no expectation on the result; the
        // call just has to return.
        clNewsData d;
        clNewsFiles::mReadData(b, d, error);
    }
}

} // namespace
