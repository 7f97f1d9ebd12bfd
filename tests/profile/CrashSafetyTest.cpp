#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/profile/ProfileTestFixture.h"

using profile_testing::get32;
using profile_testing::ProfileTest;
using profile_testing::put32;

namespace {

// Every stored field follows from one number, so a file mixed from two saves, or a default one,
// cannot pass for a whole record.
void fillFrom(clProfileManagerDefs::clData& d, std::int32_t i) {
    d.pVersion = d.pPrefs.pLanguage = d.pScore.pPrevious = d.pScore.pCurrent = d.pScore.pBest = i;
    d.pShop.pTokens = d.pShop.pIndex = d.pRate.pCount = i;
    d.pTutorial = i & 1;
    d.pStore.pNoAds = i & 2;
    d.pRate.pEnabled = i & 4;
    d.pRate.pReview = i & 8;
    for (std::size_t k = 0; k < d.pShop.pProduct.size(); ++k)
        d.pShop.pProduct[k] = (i + k) % 3 == 0;
}

std::vector<std::uint8_t> recordBytes(std::int32_t i) {
    std::vector<std::uint8_t> b;
    put32(b, i);
    b.push_back(i & 1 ? 1 : 0);
    for (int field = 0; field < 6; ++field) put32(b, i);
    for (std::int32_t k = 0; k < 56; ++k) b.push_back((i + k) % 3 == 0 ? 1 : 0);
    b.insert(b.end(), {std::uint8_t(i & 2 ? 1 : 0), std::uint8_t(i & 4 ? 1 : 0),
                       std::uint8_t(i & 8 ? 1 : 0)});
    put32(b, i);
    return b;
}

// A child saves as fast as it can, each save a new record, until it is killed at a random
// moment; the file must then hold one whole record, never an older one than the child had
// reported saved.
TEST_F(ProfileTest, KillingTheGameMidSaveLeavesOneWholeProfile) {
    clProfileManager& m = start();
    std::int32_t last = 1;
    fillFrom(m.pData, last);
    m.mSaveData();
    // On disk before the first child starts: left to this process's writer, the rename of this
    // older record could land after the child's newer one.
    engine::FileWriter::shared().finish();

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int32_t first = last + 1;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Bounded, so that a parent that fails early leaves nothing running. The bound counts
            // from the first save's report: on a busy disk that save alone can take seconds.
            auto stop = std::chrono::steady_clock::time_point::max();
            for (std::int32_t i = first; std::chrono::steady_clock::now() < stop; ++i) {
                fillFrom(m.pData, i);
                m.mSaveData();
                engine::FileWriter::shared().finish(); // on disk and answered, save by save
                if (i == first) {
                    const bool saved = !m.pSaveFailureUntold;
                    const char answer = saved ? 'S' : 'F';
                    if (::write(ready[1], &answer, 1) != 1 || !saved) ::_exit(1);
                    stop = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        const bool heard = ::read(ready[0], &answer, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(h.scene().random().range(0, 12000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(heard && answer == 'S') << "the child could not save";
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped saving before it was killed";

        const std::vector<std::uint8_t> bytes = fileBytes();
        ASSERT_EQ(bytes.size(), 92u);
        const std::int32_t found = get32(bytes, 0);
        ASSERT_EQ(bytes, recordBytes(found)) << "the file is not one whole record";
        ASSERT_GE(found, first) << "a save the child had finished was lost";
        last = found;
    }
}

} // namespace
