/*
 * Runs clSettings::mLoad on the shipped settings file and on a settings.json written into the
 * harness's save folder, then checks the values and the logged errors and warnings. The kStrings
 * table lets one loop visit the string getters, so a test can compare them before and after a
 * load. Settings and log outlive a single test, so a test loads before it reads, and the log is
 * reset ahead of the load whose messages are counted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "services/clSettings.h"

namespace {

// The getter is kept as a function pointer, not as a value, because the text it returns changes
// with each load.
struct Accessor {
    const char* key;
    const std::string& (*get)();
    bool address; // a web or network address
};

// clang-format off
const Accessor kStrings[] = {
    {"newsfeedListUrl",      clSettings::mNewsfeedListUrl,      true},
    {"networkCheckUrl",      clSettings::mNetworkCheckUrl,      true},
    {"networkCheckAddress",  clSettings::mNetworkCheckAddress,  true},
    {"privacyPolicyUrl",     clSettings::mPrivacyPolicyUrl,     true},
    {"storePageIOS",         clSettings::mStorePageIOS,         true},
    {"storePageAndroid",     clSettings::mStorePageAndroid,     true},
    {"makerSocialPage",      clSettings::mMakerSocialPage,      true},
    {"socialAppPage",        clSettings::mSocialAppPage,        true},
    {"bannerAdUnit",         clSettings::mBannerAdUnit,         false},
    {"interstitialAdUnit",   clSettings::mInterstitialAdUnit,   false},
    {"videoRewardAdUnit",    clSettings::mVideoRewardAdUnit,    false},
    {"mrecAdUnit",           clSettings::mMRecAdUnit,           false},
    {"androidLeaderboardId", clSettings::mAndroidLeaderboardId, false},
    {"nativePluginClass",    clSettings::mNativePluginClass,    false},
    {"playerActivityClass",  clSettings::mPlayerActivityClass,  false},
    {"rightsNotice",         clSettings::mRightsNotice,         false},
};
// clang-format on

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
    }
    // The temporary stream closes at the end of its statement, so the file is complete before
    // mLoad reads it. The reset makes the counts cover this load alone.
    void load(const std::string& aOverride) {
        std::ofstream(h.saveFolder() / "settings.json") << aOverride;
        engine::LogCapture::instance().reset();
        clSettings::mLoad();
    }
    // Copies the texts in table order. The getters return references into the settings, so a
    // snapshot meant to survive the next load has to be a copy.
    std::vector<std::string> strings() const {
        std::vector<std::string> out;
        for (const Accessor& a : kStrings) out.push_back(a.get());
        return out;
    }
    engine::Harness h;
};

TEST_F(SettingsTest, TheShippedFileSetsEveryKeyToAPlaceholder) {
    std::filesystem::remove(h.saveFolder() / "settings.json");
    clSettings::mLoad();
    EXPECT_EQ(engine::LogCapture::instance().errors() + engine::LogCapture::instance().warnings(),
              0u);
    for (const Accessor& a : kStrings) {
        if (std::string_view(a.key) == "newsfeedListUrl") {
            EXPECT_TRUE(a.get().empty()) << "the newsfeed ships switched off";
            continue;
        }
        EXPECT_FALSE(a.get().empty()) << a.key;
        // No real address ships in the tree.
        if (a.address) {
            EXPECT_NE(a.get().find("example.invalid"), std::string::npos)
                << a.key << ": " << a.get();
        }
    }
    EXPECT_EQ(clSettings::mSuppressBannerAppIds(), (std::vector<std::int32_t>{1, 17, 61}));
}

TEST_F(SettingsTest, TheSaveFolderFileOverridesKeyByKey) {
    // An empty object overrides no key, so this snapshot holds the shipped values.
    load("{}");
    const std::vector<std::string> defaults = strings();
    load(
        R"({"storePageAndroid": "https://mirror.example.invalid/a", "suppressBannerAppIds": [24]})");
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u);
    for (std::size_t i = 0; i < std::size(kStrings); ++i) {
        const bool changed = std::string(kStrings[i].key) == "storePageAndroid";
        EXPECT_EQ(kStrings[i].get(), changed ? "https://mirror.example.invalid/a" : defaults[i])
            << kStrings[i].key;
    }
    // The override replaces the list and is not added to it: {1, 17, 61} becomes {24}.
    EXPECT_EQ(clSettings::mSuppressBannerAppIds(), std::vector<std::int32_t>{24});

    // A key of the wrong kind, or one nobody reads, is a warning; the rest of the file counts.
    load(
        R"({"bannerAdUnit": 5, "suppressBannerAppIds": ["a"], "nativePluginClass": "x.Y", "bannerAdUnt": "z"})");
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u);
    // One warning each for the number given as bannerAdUnit, the text inside the id list and the
    // unknown key bannerAdUnt.
    EXPECT_EQ(engine::LogCapture::instance().warnings(), 3u);
    // Index 8 is the bannerAdUnit row of kStrings, so a new row above it shifts this number.
    EXPECT_EQ(clSettings::mBannerAdUnit(), defaults[8]);
    EXPECT_EQ(clSettings::mNativePluginClass(), "x.Y");
    // Back to the shipped list and not the {24} of the load before: a load does not build on the
    // previous one's values.
    EXPECT_EQ(clSettings::mSuppressBannerAppIds(), (std::vector<std::int32_t>{1, 17, 61}));
}

TEST_F(SettingsTest, AMalformedOverrideIsOneErrorAndChangesNothing) {
    load("{}");
    const std::vector<std::string> defaults = strings();
    // A text cut off in the middle, an empty file, and two valid JSON texts whose top level is not
    // an object.
    for (const char* text :
         {R"({"bannerAdUnit": "half)", "", R"(["bannerAdUnit", "x"])", "\"text\""}) {
        load(text);
        EXPECT_EQ(engine::LogCapture::instance().errors(), 1u) << text;
        EXPECT_TRUE(engine::LogCapture::instance().contains("clSettings::mLoad -> Exception: "))
            << text;
        EXPECT_EQ(strings(), defaults) << text;
    }
}

TEST_F(SettingsTest, WithoutTheShippedFileEverySettingIsEmpty) {
    // Both paths lead nowhere, yet one error is expected: a missing override is normal, a missing
    // shipped file is not.
    clSettings::mLoad(h.saveFolder() / "missing.json", h.saveFolder() / "none.json");
    EXPECT_EQ(engine::LogCapture::instance().errors(), 1u);
    for (const Accessor& a : kStrings) EXPECT_TRUE(a.get().empty()) << a.key;
    // The settings are static, so without this load they would stay empty for the tests that
    // follow in the same process.
    clSettings::mLoad();
}

} // namespace
