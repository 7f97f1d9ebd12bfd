#pragma once
// The game's addresses, links and identifiers. None of them is written in code: they come from
// resources/Settings/Settings.json, and a "settings.json" in the save folder may replace any of
// them key by key (a test machine, a staging server). Read once at start.
//
// Keys (all strings unless noted):
//   newsfeedListUrl      the maker's list of promoted games; empty: no newsfeed at all
//   networkCheckUrl      the page whose answer tells that the network is up
//   networkCheckAddress  "host:port" that the desktop stand-in of the native plugin connects to
//   privacyPolicyUrl     the privacy-policy page
//   storePageIOS, storePageAndroid   the game's store pages
//   makerSocialPage      the maker's social page in the browser
//   socialAppPage        the maker's page in the social app
//   bannerAdUnit, interstitialAdUnit, videoRewardAdUnit, mrecAdUnit   ad unit identifiers
//   suppressBannerAppIds the app numbers that show no banner (array of integers)
//   androidLeaderboardId the leaderboard at the Android games service
//   nativePluginClass    the class of the maker's native plugin on Android
//   playerActivityClass  the app shell's activity class holding the current activity
//   rightsNotice         the options screen's rights-and-version notice
//   ads                  "on" (house ads on the desktop) or "off" (no ads at all)
//   consent              "not-required", or "ask" to show the consent screen until answered
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class clSettings {
public:
    // The game's file, then the save folder's "settings.json" over it. A file that cannot be
    // read as a JSON object is one "ERROR: " line and changes nothing.
    static void mLoad();
    static void mLoad(const std::filesystem::path& aDefaultsFile,
                      const std::filesystem::path& aOverrideFile);

    static const std::string& mNewsfeedListUrl() { return pValues.pNewsfeedListUrl; }
    static const std::string& mNetworkCheckUrl() { return pValues.pNetworkCheckUrl; }
    static const std::string& mNetworkCheckAddress() { return pValues.pNetworkCheckAddress; }
    static const std::string& mPrivacyPolicyUrl() { return pValues.pPrivacyPolicyUrl; }
    static const std::string& mStorePageIOS() { return pValues.pStorePageIOS; }
    static const std::string& mStorePageAndroid() { return pValues.pStorePageAndroid; }
    static const std::string& mMakerSocialPage() { return pValues.pMakerSocialPage; }
    static const std::string& mSocialAppPage() { return pValues.pSocialAppPage; }
    static const std::string& mBannerAdUnit() { return pValues.pBannerAdUnit; }
    static const std::string& mInterstitialAdUnit() { return pValues.pInterstitialAdUnit; }
    static const std::string& mVideoRewardAdUnit() { return pValues.pVideoRewardAdUnit; }
    static const std::string& mMRecAdUnit() { return pValues.pMRecAdUnit; }
    static const std::vector<std::int32_t>& mSuppressBannerAppIds() {
        return pValues.pSuppressBannerAppIds;
    }
    static const std::string& mAndroidLeaderboardId() { return pValues.pAndroidLeaderboardId; }
    static const std::string& mNativePluginClass() { return pValues.pNativePluginClass; }
    static const std::string& mPlayerActivityClass() { return pValues.pPlayerActivityClass; }
    static const std::string& mRightsNotice() { return pValues.pRightsNotice; }
    static const std::string& mAds() { return pValues.pAds; }
    static const std::string& mConsent() { return pValues.pConsent; }

private:
    struct stValues {
        std::string pNewsfeedListUrl;
        std::string pNetworkCheckUrl;
        std::string pNetworkCheckAddress;
        std::string pPrivacyPolicyUrl;
        std::string pStorePageIOS;
        std::string pStorePageAndroid;
        std::string pMakerSocialPage;
        std::string pSocialAppPage;
        std::string pBannerAdUnit;
        std::string pInterstitialAdUnit;
        std::string pVideoRewardAdUnit;
        std::string pMRecAdUnit;
        std::vector<std::int32_t> pSuppressBannerAppIds;
        std::string pAndroidLeaderboardId;
        std::string pNativePluginClass;
        std::string pPlayerActivityClass;
        std::string pRightsNotice;
        std::string pAds;
        std::string pConsent;
    };
    // Lays one file's keys over aInto; false (and aInto untouched) when the file is unusable.
    static bool mApply(const std::filesystem::path& aFile, bool aRequired, stValues& aInto);

    static inline stValues pValues;
};
