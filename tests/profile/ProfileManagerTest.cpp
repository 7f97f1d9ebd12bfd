/*
 * Starts real profile managers in a headless scene and compares what they hold in memory with the
 * 92 bytes of profiles.dat. distinctRecord() and distinctRecordBytes() describe one profile twice,
 * as fields and as bytes, so that saving and loading are each checked against an independent side.
 * start() makes a manager that loads the file or writes a default one, and restart() clears the
 * scene first, so whatever was not saved is lost. Several setters change memory alone, which is
 * why many tests look at the file as well as the getters. Writes go through the shared
 * engine::FileWriter, and a failed one is reported later, so failure tests must run frames or call
 * finish() before they look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "engine/runtime/StateSummary.h"
#include "tests/profile/ProfileTestFixture.h"

using profile_testing::get32;
using profile_testing::ProfileTest;
using profile_testing::put32;
using clData = clProfileManagerDefs::clData;

namespace {

// Offsets of "profiles.dat".
constexpr std::size_t kLanguage = 5, kTokens = 21, kProducts = 29, kEnabled = 86, kReview = 87,
                      kCount = 88;

// A profile in which every stored field differs from its default and from the others.
clData distinctRecord() {
    clData d;
    d.pVersion = 7;
    d.pTutorial = false;
    d.pPrefs.pLanguage = 3;
    d.pScore.pPrevious = -5;
    // Four different bytes, stored as 04 03 02 01, so a wrong byte order cannot go unnoticed.
    d.pScore.pCurrent = 0x01020304;
    d.pScore.pBest = 123456789;
    d.pShop.pTokens = INT_MAX;
    // 55 is the last valid index of the 56 balls, so loading must keep it as it is.
    d.pShop.pIndex = 55;
    // Gives true, false, true, true, false, true and so on; a product list shifted by one place
    // would not match.
    for (std::size_t k = 0; k < d.pShop.pProduct.size(); ++k) d.pShop.pProduct[k] = k % 3 != 1;
    d.pStore.pNoAds = true;
    d.pRate.pEnabled = false;
    d.pRate.pReview = true;
    d.pRate.pCount = 19;
    return d;
}

// The same record made by hand from the file's table.
std::vector<std::uint8_t> distinctRecordBytes() {
    const clData d = distinctRecord();
    std::vector<std::uint8_t> b;
    put32(b, 7);
    b.push_back(0);
    // The order is the file's: language, previous, current and best score, tokens, shop index.
    // They fill bytes 5 to 28, straight after the one-byte tutorial flag.
    for (std::int32_t v : {3, -5, 0x01020304, 123456789, INT_MAX, 55}) put32(b, v);
    for (bool p : d.pShop.pProduct) b.push_back(p ? 1 : 0);
    // No ads, rate enabled and rate review, at offsets 85, 86 and 87; the rate count then ends the
    // file at byte 92.
    b.insert(b.end(), {1, 0, 1});
    put32(b, 19);
    return b;
}

TEST_F(ProfileTest, FirstStartWritesTheDefaultProfile) {
    clProfileManager& m = start();
    EXPECT_FALSE(m.pDataExists);
    EXPECT_EQ(m.pFilePath, h.saveFolder().string() + "/profiles.dat");

    // Version 1 in four little-endian bytes, then the tutorial flag. The 24 zeros after it are the
    // six integers from language to shop index, the single 1 is ball 0 as owned, and the last
    // seven bytes are no ads, rate enabled, rate review and the four-byte count: 5 + 24 + 1 + 55 +
    // 7 = 92.
    std::vector<std::uint8_t> expected = {1, 0, 0, 0, 1};
    expected.insert(expected.end(), 24, 0);
    expected.push_back(1);
    expected.insert(expected.end(), 55, 0);
    expected.insert(expected.end(), {0, 1, 0, 0, 0, 0, 0});
    ASSERT_EQ(expected.size(), 92u);
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_FALSE(std::filesystem::exists(h.saveFolder() / "profiles.dat.tmp"));
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

TEST_F(ProfileTest, SavedFileFollowsTheLayoutAndComesBackWhole) {
    clProfileManager& first = start();
    first.pData = distinctRecord();
    // This flag and pActive get the opposite of their defaults, so the checks after the restart
    // can tell a field that is not stored from one that came back.
    first.pData.pScore.pNewBest = true;
    first.pData.pRate.pActive = false;
    first.mSaveData();
    EXPECT_EQ(fileBytes(), distinctRecordBytes());

    clProfileManager& m = restart();
    EXPECT_TRUE(m.pDataExists);
    const clData want = distinctRecord();
    const clData& got = m.pData;
    EXPECT_EQ(got.pVersion, want.pVersion);
    EXPECT_EQ(got.pTutorial, want.pTutorial);
    EXPECT_EQ(got.pPrefs.pLanguage, want.pPrefs.pLanguage);
    EXPECT_EQ(got.pScore.pPrevious, want.pScore.pPrevious);
    EXPECT_EQ(got.pScore.pCurrent, want.pScore.pCurrent);
    EXPECT_EQ(got.pScore.pBest, want.pScore.pBest);
    EXPECT_EQ(got.pShop.pTokens, want.pShop.pTokens);
    EXPECT_EQ(got.pShop.pIndex, want.pShop.pIndex);
    EXPECT_EQ(got.pShop.pProduct, want.pShop.pProduct);
    EXPECT_EQ(got.pStore.pNoAds, want.pStore.pNoAds);
    EXPECT_EQ(got.pRate.pEnabled, want.pRate.pEnabled);
    EXPECT_EQ(got.pRate.pReview, want.pRate.pReview);
    EXPECT_EQ(got.pRate.pCount, want.pRate.pCount);
    // Not stored: back to their defaults at every start.
    EXPECT_FALSE(got.pScore.pNewBest);
    EXPECT_TRUE(got.pRate.pActive);
    EXPECT_EQ(fileBytes(), distinctRecordBytes()) << "loading an existing file does not rewrite it";
}

TEST_F(ProfileTest, ShortFileKeepsItsCompleteLeadingFieldsAndDefaultsTheRest) {
    // Each field by the offset at which it ends in the file.
    struct Field {
        // A field counts as read when its end is not past the file's length. With 7 bytes, version
        // (4) and tutorial (5) are kept, while language (9) is cut in its middle and takes its
        // default.
        std::size_t end;
        std::function<std::int64_t(const clData&)> get;
    };
    std::vector<Field> fields = {
        {4, [](const clData& d) { return d.pVersion; }},
        {5, [](const clData& d) { return d.pTutorial; }},
        {9, [](const clData& d) { return d.pPrefs.pLanguage; }},
        {13, [](const clData& d) { return d.pScore.pPrevious; }},
        {17, [](const clData& d) { return d.pScore.pCurrent; }},
        {21, [](const clData& d) { return d.pScore.pBest; }},
        {25, [](const clData& d) { return d.pShop.pTokens; }},
        {29, [](const clData& d) { return d.pShop.pIndex; }},
        {86, [](const clData& d) { return d.pStore.pNoAds; }},
        {87, [](const clData& d) { return d.pRate.pEnabled; }},
        {88, [](const clData& d) { return d.pRate.pReview; }},
        {92, [](const clData& d) { return d.pRate.pCount; }},
    };
    // Product k is the single byte at 29 + k, so it ends at 30 + k, and the last one ends at 85.
    // The lambda captures k by value because it is called after this loop is over.
    for (std::size_t k = 0; k < 56; ++k)
        fields.push_back({30 + k, [k](const clData& d) { return d.pShop.pProduct[k]; }});

    const std::vector<std::uint8_t> whole = distinctRecordBytes();
    const clData file = distinctRecord(), defaults;
    // The lengths fall inside fields and on their borders: 3 cuts the version and 4 just completes
    // it, 28 lacks one byte of the shop index, 40 holds products 0 to 10, and 90 and 91 cut the
    // count. Length 0 is an existing but empty file, which still sets pDataExists.
    for (std::size_t length : {0, 3, 4, 7, 28, 29, 40, 85, 86, 90, 91}) {
        SCOPED_TRACE("file of " + std::to_string(length) + " bytes");
        // The log is shared by all passes of the loop, so without this reset the count of exactly
        // one exception line would hold in the first pass alone.
        engine::LogCapture::instance().reset();
        h.scene().clear();
        writeFileBytes({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)});
        clProfileManager& m = start();
        EXPECT_TRUE(m.pDataExists);
        for (const Field& f : fields)
            EXPECT_EQ(f.get(m.pData), f.end <= length ? f.get(file) : f.get(defaults))
                << "field ending at " << f.end;
        // Counted before the explicit mLoadData() below, so the one line belongs to the load made
        // at start.
        EXPECT_EQ(countLog("clProfiles::mLoadData -> Exception: "), 1u);
        EXPECT_FALSE(m.mLoadData());
        EXPECT_EQ(fileBytes().size(), length) << "a failed load leaves the file for the next save";
    }
}

TEST_F(ProfileTest, AnyNonZeroByteIsTrueAndADamagedBallIndexSelectsBallZero) {
    // With every byte 0xFF each integer reads as -1 and each flag as true, and the file still has
    // its full length, so it is the values that are odd and not the size.
    writeFileBytes(std::vector<std::uint8_t>(92, 0xFF));
    clProfileManager& m = start();
    EXPECT_EQ(m.pData.pVersion, -1);
    EXPECT_EQ(m.pData.pScore.pBest, -1);
    EXPECT_EQ(m.pData.pShop.pTokens, -1);
    EXPECT_TRUE(std::all_of(m.pData.pShop.pProduct.begin(), m.pData.pShop.pProduct.end(),
                            [](bool p) { return p; }));
    EXPECT_TRUE(m.pData.pTutorial && m.pData.pStore.pNoAds && m.pData.pRate.pEnabled &&
                m.pData.pRate.pReview);
    // -1 from the file would index every ball table out of range.
    EXPECT_EQ(m.mGetShopIndex(), 0);
    EXPECT_EQ(engine::LogCapture::instance().warnings(), 1u);
    EXPECT_TRUE(m.mLoadData()) << "a whole file loads even when its values are odd";

    std::vector<std::uint8_t> bytes = distinctRecordBytes();
    // 0x80 and 0x02 both have the lowest bit clear, so a reader that tests that bit, or compares
    // with 1, would take them for false.
    bytes[4] = 0x80;  // tutorial
    bytes[85] = 0x02; // no ads
    bytes[86] = 0x00; // rate enabled
    writeFileBytes(bytes);
    clProfileManager& again = restart();
    EXPECT_TRUE(again.mGetTutorial());
    EXPECT_TRUE(again.mGetNoAds());
    EXPECT_FALSE(again.pData.pRate.pEnabled);
    // -1 and 56 lie just outside the valid 0 to 55; such a query answers false and does not index
    // the product array.
    EXPECT_FALSE(again.mGetShopPurchaseState(-1));
    EXPECT_FALSE(again.mGetShopPurchaseState(56));
}

// Writes past this many bytes fail (EFBIG) while it lives, as on a full disk.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is lowered, because its default action ends the process;
    // once it is ignored, the write returns an error that the save can report. Both settings hold
    // for the whole process, the writer's thread included.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
        // limit, which the destructor relies on.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The old limit comes back before the old signal handler, so no write meets the low limit with
    // the signal active again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit old_{};
    void (*previousHandler_)(int) = nullptr;
};

// Counts the entries directly in the folder whose name contains ".tmp" anywhere, so a temporary
// name with something after the suffix counts too. Each comparison adds 0 or 1.
std::size_t temporaryFiles(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        n += e.path().filename().string().find(".tmp") != std::string::npos;
    return n;
}

TEST_F(ProfileTest, ASaveThatCannotHappenSaysSoAndKeepsFileAndMemory) {
    // The profile's name is taken by a folder: nothing can be read or written there.
    std::filesystem::create_directory(file());
    clProfileManager& m = start();
    EXPECT_FALSE(m.pDataExists);
    EXPECT_EQ(countLog("ERROR: "), 0u) << "the save's answer waits for its frame";
    // The result of a write reaches the manager some frames later, so the error line is absent
    // before these frames and present after them.
    h.runFrames(engine::FileWriter::kAnswerFrames);
    EXPECT_TRUE(m.pSaveFailureTold || m.pSaveFailureUntold) << "the player is to be told";
    EXPECT_EQ(countLog("ERROR: clProfiles::mSaveData -> Exception: "), 1u)
        << "a failed save is an error line, so the state summary counts it";
    EXPECT_TRUE(m.mGetTutorial());
    EXPECT_EQ(m.mGetShopIndex(), 0);
    EXPECT_EQ(temporaryFiles(h.saveFolder()), 0u);

    // A save that fails half-way keeps the last good file, and memory as the game left it.
    h.scene().clear();
    // Removes the folder that held the profile's name, so the next start finds no file and writes
    // a default one. That file is the good copy the failed save must leave alone.
    std::filesystem::remove(file());
    clProfileManager& n = start();
    const std::vector<std::uint8_t> good = fileBytes();
    n.mAddShopTokens(40);
    {
        // The block must also contain finish(): the write happens apart from the mSaveData() call,
        // and could otherwise run after the limit is lifted and succeed.
        FileSizeLimit limit(50); // the 92 bytes stop half way
        n.mSaveData();
        engine::FileWriter::shared().finish();
    }
    // The log was not reset in between, so the two lines are the one from the blocked name and the
    // one from this save.
    EXPECT_EQ(countLog("ERROR: clProfiles::mSaveData -> Exception: "), 2u);
    EXPECT_EQ(fileBytes(), good);
    EXPECT_EQ(n.mGetShopTokens(), 40);
    EXPECT_EQ(temporaryFiles(h.saveFolder()), 0u);
    // With the limit gone, the same manager saves again and the 40 gems kept in memory reach the
    // file; a failure does not stop later saves.
    n.mSaveData();
    EXPECT_EQ(get32(fileBytes(), kTokens), 40);
}

TEST_F(ProfileTest, OnlyAScoreAboveTheBestIsANewBest) {
    clProfileManager& m = start();
    // All steps run on one manager, so each row depends on the rows before it. When 9 beats the
    // best of 5, previous becomes 5, the best that was beaten, and not 3, the score just before
    // it.
    struct Step {
        std::int32_t score, previous, current, best;
        bool newBest;
    };
    const Step steps[] = {
        {5, 0, 5, 5, true},  {5, 0, 5, 5, false}, // equal to the best: not a new best
        {3, 0, 3, 5, false}, {9, 5, 9, 9, true},  // previous moves only with a new best
        {0, 5, 0, 9, false}, {-2, 5, -2, 9, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("score " + std::to_string(s.score));
        m.mSetScore(s.score);
        std::int32_t previous = 0, current = 0, best = 0;
        bool newBest = false;
        m.mGetScore(previous, current, best, newBest);
        EXPECT_EQ(previous, s.previous);
        EXPECT_EQ(current, s.current);
        EXPECT_EQ(best, s.best);
        EXPECT_EQ(newBest, s.newBest);
        EXPECT_EQ(m.mGetScoreBest(), s.best);
        EXPECT_EQ(m.mGetScoreCurrent(), s.current);
    }
}

TEST_F(ProfileTest, GemBalanceNeverGoesBelowZeroNorWrapsAround) {
    clProfileManager& m = start();
    struct Case {
        std::int32_t balance;
        bool add;
        std::int32_t value, expected;
    };
    // Taking away stops at 0, so 3 - 10 gives 0 and a balance already at -5 is brought up to 0 and
    // not down to -6. Adding stops at the top, so INT_MAX - 1 + 5 gives INT_MAX.
    const Case cases[] = {
        {3, false, 10, 0},
        {10, false, 3, 7},
        {3, false, 3, 0},
        {-5, false, 1, 0},
        {3, true, 100, 103},
        {INT_MAX - 1, true, 5, INT_MAX}, // a wrap would make a rich player poor
    };
    for (const Case& c : cases) {
        m.mSetShopTokens(c.balance);
        if (c.add)
            m.mAddShopTokens(c.value);
        else
            m.mDecShopTokens(c.value);
        EXPECT_EQ(m.mGetShopTokens(), c.expected)
            << c.balance << (c.add ? " + " : " - ") << c.value;
    }
}

TEST_F(ProfileTest, RandomUnlockDrawsEveryLockedBallButTheSocialOne) {
    clProfileManager& m = start();
    // Fresh profile: only ball 0 is owned, and ball 1 is never drawn.
    std::set<std::int32_t> seen;
    // A draw picks a ball without unlocking it, so the same 54 candidates (56 less balls 0 and 1)
    // stay open throughout. With 2000 draws the chance that one of them is missed is negligible.
    for (int i = 0; i < 2000; ++i) seen.insert(m.mGetRandomProductForPurchase());
    EXPECT_EQ(seen.size(), 54u);
    EXPECT_FALSE(seen.count(0) || seen.count(1));

    clProfileManagerDefs::stShop shop = m.mGetShopData();
    shop.pProduct.fill(true);
    // Ball 1 is locked along with three others, yet must stay out of the draws, so the expected
    // set below holds three balls and not four.
    for (std::size_t id : {1, 7, 30, 55}) shop.pProduct[id] = false;
    m.mSetShopData(shop);
    EXPECT_TRUE(m.mGetProductsAvailableForPurchase());
    seen.clear();
    for (int i = 0; i < 300; ++i) seen.insert(m.mGetRandomProductForPurchase());
    EXPECT_EQ(seen, (std::set<std::int32_t>{7, 30, 55}));
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u);

    // Everything but the social ball owned: nothing left to draw.
    for (std::size_t id : {7, 30, 55}) shop.pProduct[id] = true;
    m.mSetShopData(shop);
    // Ball 1 is still locked here, but it does not count as available. The draw then answers 0,
    // which is also the number of a real ball, so this query and the error line are what tell an
    // empty shop from a result.
    EXPECT_FALSE(m.mGetProductsAvailableForPurchase());
    EXPECT_EQ(m.mGetRandomProductForPurchase(), 0);
    EXPECT_EQ(countLog("ERROR: There are no more products available for unlock!"), 1u);
}

TEST_F(ProfileTest, RatePromptComesAtTheTenthAndTwentiethCountOncePerLaunch) {
    // Each launch asks 25 times; a prompt ends the counting until the next launch, and counting
    // past 20 switches the prompt off for good.
    struct Launch {
        int trueAt; // 1-based call that answers true, 0 for none
        std::int32_t countAfter;
        bool enabledAfter;
    };
    // Launch 1 counts to 10, prompts on call 10 and ignores the other 15 calls. Launch 2 goes on
    // from the stored 10 and prompts at 20, again on its tenth call. In launch 3 the first call
    // makes 21 and switches the prompt off, and launch 4 loads it as off and counts nothing.
    const Launch launches[] = {{10, 10, true}, {10, 20, true}, {0, 21, false}, {0, 21, false}};
    clProfileManager* m = &start();
    for (std::size_t l = 0; l < std::size(launches); ++l) {
        SCOPED_TRACE("launch " + std::to_string(l + 1));
        // restart() destroys the manager that m points to, so the pointer has to take the new one
        // before it is used again.
        if (l > 0) m = &restart();
        for (int call = 1; call <= 25; ++call)
            EXPECT_EQ(m->mGetRate(), call == launches[l].trueAt) << "call " << call;
        EXPECT_EQ(m->pData.pRate.pCount, launches[l].countAfter);
        const std::vector<std::uint8_t> bytes = fileBytes();
        EXPECT_EQ(get32(bytes, kCount), launches[l].countAfter) << "every counted call is saved";
        EXPECT_EQ(bytes[kEnabled], launches[l].enabledAfter ? 1 : 0);
    }
}

TEST_F(ProfileTest, ACountAtTheLargestIntStaysThereAndEndsThePrompt) {
    std::vector<std::uint8_t> bytes = distinctRecordBytes();
    // The hand-made record has the prompt switched off; it must be on here for mGetRate() to get
    // as far as the count.
    bytes[kEnabled] = 1;
    bytes[kCount] = bytes[kCount + 1] = bytes[kCount + 2] = 0xFF;
    bytes[kCount + 3] = 0x7F; // INT_MAX
    writeFileBytes(bytes);
    clProfileManager& m = start();
    ASSERT_EQ(m.pData.pRate.pCount, INT_MAX);
    // One more than INT_MAX would overflow a signed integer, which is undefined in C++, so the
    // count must stay at its limit and still be treated as past 20.
    EXPECT_FALSE(m.mGetRate());
    EXPECT_EQ(m.pData.pRate.pCount, INT_MAX);
    EXPECT_FALSE(m.pData.pRate.pEnabled) << "past 20 the prompt is off for good";
    EXPECT_EQ(get32(fileBytes(), kCount), INT_MAX);
}

TEST_F(ProfileTest, OperationsThatSaveWriteTheWholeRecordAtOnce) {
    struct Case {
        const char* what;
        std::function<void(clProfileManager&)> op;
        bool enabled, review;
        std::int32_t language;
    };
    // Answer 0 keeps the prompt on, 1 switches it off and marks the review, 2 switches it off
    // without a review, and an unknown number such as 7 changes neither flag but still saves.
    const Case cases[] = {
        {"rate later", [](clProfileManager& m) { m.mSetRate(0); }, true, false, 0},
        {"rate now", [](clProfileManager& m) { m.mSetRate(1); }, false, true, 0},
        {"never rate", [](clProfileManager& m) { m.mSetRate(2); }, false, false, 0},
        {"unknown answer", [](clProfileManager& m) { m.mSetRate(7); }, true, false, 0},
        {"language", [](clProfileManager& m) { m.mSetPrefsLanguage(4); }, true, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.scene().clear();
        // Each case needs a fresh default profile, because the flags and the language of the
        // previous case are in the file.
        std::filesystem::remove(file());
        clProfileManager& m = start();
        m.mAddShopTokens(250); // memory only, until something saves
        ASSERT_EQ(get32(fileBytes(), kTokens), 0);
        c.op(m);
        const std::vector<std::uint8_t> bytes = fileBytes();
        // None of the operations touches the gems, so finding 250 in the file shows that the whole
        // record was written and not just the changed field.
        EXPECT_EQ(get32(bytes, kTokens), 250);
        EXPECT_EQ(bytes[kEnabled], c.enabled ? 1 : 0);
        EXPECT_EQ(bytes[kReview], c.review ? 1 : 0);
        EXPECT_EQ(get32(bytes, kLanguage), c.language);
        EXPECT_EQ(m.mGetRateReview(), c.review);
    }
}

TEST_F(ProfileTest, ShopDataIsACopyHandedBackWhole) {
    clProfileManager& m = start();
    clProfileManagerDefs::stShop shop = m.mGetShopData();
    shop.pProduct[12] = true;
    shop.pTokens = 50;
    EXPECT_FALSE(m.mGetShopPurchaseState(12)) << "changing the copy changes nothing yet";
    shop.pIndex = 12;
    m.mSetShopData(shop);
    EXPECT_TRUE(m.mGetShopPurchaseState(12));
    EXPECT_EQ(m.mGetShopIndex(), 12);
    EXPECT_EQ(m.mGetShopTokens(), 50);
    m.mSaveData();
    // Offset 41, the byte of ball 12. It becomes 1 through the explicit save above.
    EXPECT_EQ(fileBytes()[kProducts + 12], 1);
}

TEST_F(ProfileTest, StateSummaryShowsTheProfileOfTheNewestManager) {
    clProfileManager& old = start();
    // Both managers live in one scene under the same section name. The score set next is given to
    // the newer one alone, so pCurrent in the summary shows whose data it is.
    clProfileManager& m = start();
    m.mSetScore(4);
    // The older manager going must not take the newer one's section with it.
    h.scene().destroy(old.object());
    h.frame();
    const nlohmann::json j = engine::StateSummary::instance().build(h.scene());
    ASSERT_TRUE(j.contains("clProfileManager"));
    const nlohmann::json& p = j["clProfileManager"];
    EXPECT_EQ(p["pVersion"], 1);
    EXPECT_EQ(p["pTutorial"], true);
    EXPECT_EQ(p["pPrefs"]["pLanguage"], 0);
    EXPECT_EQ(
        p["pScore"],
        (nlohmann::json{{"pPrevious", 0}, {"pCurrent", 4}, {"pBest", 4}, {"pNewBest", true}}));
    ASSERT_EQ(p["pShop"]["pProduct"].size(), 56u);
    EXPECT_EQ(p["pShop"]["pProduct"][0], true);
    EXPECT_EQ(p["pShop"]["pProduct"][1], false);
    EXPECT_EQ(p["pShop"]["pTokens"], 0);
    EXPECT_EQ(p["pShop"]["pIndex"], 0);
    EXPECT_EQ(
        p["pRate"],
        (nlohmann::json{{"pEnabled", true}, {"pActive", true}, {"pReview", false}, {"pCount", 0}}));
    EXPECT_EQ(p["pStore"]["pNoAds"], false);
    // The first manager wrote the default file and the second one found it. The older manager,
    // started in an empty folder, would show false here.
    EXPECT_EQ(p["pDataExists"], true);
    EXPECT_EQ(p["pFilePath"], m.pFilePath.string());

    h.scene().clear();
    // Once the last manager is gone its section must go as well, so that a later summary does not
    // ask a destroyed object for its data.
    EXPECT_FALSE(engine::StateSummary::instance().build(h.scene()).contains("clProfileManager"));
}

} // namespace

namespace {

// A purchase is one write of the shop data and goes to the file at once, so it survives a
// restart; one that cannot be paid changes nothing.
TEST_F(ProfileTest, APurchaseIsSavedAtOnceAndSurvivesARestart) {
    struct Case {
        const char* what;
        std::int32_t ball, cost, tokensBefore;
        bool select, bought;
        std::int32_t tokensAfter, indexAfter;
    };
    // A price equal to the balance is accepted and leaves 0, while 99 gems do not pay for 100. A
    // ball can be given at cost 0 without being chosen, which leaves the index at 0, and ball 56
    // is refused although the balance would cover it.
    const Case cases[] = {
        {"bought and chosen", 17, 100, 250, true, true, 150, 17},
        {"the exact price", 17, 100, 100, true, true, 0, 17},
        {"given, not chosen", 17, 0, 0, false, true, 0, 0},
        {"a gem short", 17, 100, 99, true, false, 99, 0},
        {"no such ball", 56, 0, 250, true, false, 250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.scene().clear();
        std::filesystem::remove(file());
        clProfileManager& m = start();
        // Sets the balance in memory without saving, so it reaches the file only through the save
        // that a successful purchase makes.
        m.mSetShopTokens(c.tokensBefore);
        EXPECT_EQ(m.mPurchaseProduct(c.ball, c.cost, c.select), c.bought);
        // The old manager and its memory are gone after this, so the checks below see what was in
        // the file. Ball 17 is looked up in every case, and in the row for ball 56 it must still
        // be locked.
        clProfileManager& again = restart();
        EXPECT_EQ(again.mGetShopPurchaseState(17), c.bought);
        // An unpaid attempt saved nothing, so the balance on file is the start's.
        EXPECT_EQ(again.mGetShopTokens(), c.bought ? c.tokensAfter : 0);
        EXPECT_EQ(again.mGetShopIndex(), c.indexAfter);
    }
}

} // namespace
