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
    // The phone's own classes that the send request for a picture is built from: an empty
    // intent is made ("<init>", answering a handle), its static fields are read by name, its
    // methods take the handle first, and the player activity starts it.
    static constexpr const char* cINTENT_CLASS = "android.content.Intent";
    static constexpr const char* cINTENT_NEW = "<init>";
    static constexpr const char* cINTENT_ACTION_SEND = "ACTION_SEND";
    static constexpr const char* cINTENT_EXTRA_STREAM = "EXTRA_STREAM";
    static constexpr const char* cINTENT_EXTRA_TEXT = "EXTRA_TEXT";
    static constexpr const char* cINTENT_EXTRA_SUBJECT = "EXTRA_SUBJECT";
    static constexpr const char* cINTENT_SET_ACTION = "setAction";
    static constexpr const char* cINTENT_PUT_EXTRA = "putExtra";
    static constexpr const char* cINTENT_SET_TYPE = "setType";
    static constexpr const char* cURI_CLASS = "android.net.Uri";
    static constexpr const char* cURI_PARSE = "parse";
    static constexpr const char* cACTIVITY_START = "startActivity";
    static constexpr const char* cSHARE_TYPE = "image/png";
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
