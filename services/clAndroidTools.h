#pragma once
// The phone's own facilities. clAndroidTools calls the maker's native plugin by method name, only
// when the game runs as the Android build; elsewhere every call answers its fallback at once.
#include <string>

namespace engine {
class Texture;
}

class clAndroidTools {
public:
    // The plugin's method names; the phone side and the desktop stand-in answer to these.
    static constexpr const char* cMETHOD_IS_CONNECTED = "mIsConnected";
    static constexpr const char* cMETHOD_LANGUAGE_CODE = "mGetLocaleLanguageCode";
    static constexpr const char* cMETHOD_COUNTRY_CODE = "mGetLocaleCountryCode";
    static constexpr const char* cMETHOD_LEADERBOARD_ID = "mGetGoogleLeaderboardID";
    static constexpr const char* cMETHOD_SOCIAL_PAGE = "mCallFacebookFennick";
    static constexpr const char* cMETHOD_INTERSTITIAL = "mCreateDovrinInterstitiel";
    // (activity, "file://" + path, message, subject, MIME type): the phone's send request for a
    // picture.
    static constexpr const char* cMETHOD_SHARE_IMAGE = "mShareImage";
    // The operating system's version field, read through a plugin of that class name.
    static constexpr const char* cVERSION_CLASS = "android.os.Build$VERSION";
    static constexpr const char* cVERSION_FIELD = "SDK_INT";
    static constexpr const char* cNOT_ON_ANDROID = "Not on Android Platform when requesting locale";

    static bool mIsAndroid();
    static bool mIsConnected();
    static std::string mGetAndroidLocaleLanguageCode();
    static std::string mGetAndroidLocaleCountryCode();
    static std::string mGetGoogleLeaderboardID();
    static void mCallFacebook();
    static void mCallDovrinInterstitiel();
    static int mGetSDKLevel();
    static void ShareScreenshot(const engine::Texture& screenTexture, const std::string& messageTxt,
                                const std::string& subjectTxt);
};
