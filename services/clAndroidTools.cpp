#include "services/clAndroidTools.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Texture.h"
#include "services/clDesktopShare.h"
#include "services/clSettings.h"

namespace {

engine::Platform* platform() {
    engine::Scene* scene = engine::Scene::current();
    return scene && scene->hasSystems() ? &scene->platform() : nullptr;
}

// The phone shell reads the current activity from this class's static field; the plugin's
// methods that need one are handed the class by name.
engine::NativeValue activity() {
    return clSettings::mPlayerActivityClass();
}

// A plugin call on the configured class; the monostate when it fails (the platform has said why).
engine::NativeValue callPlugin(const char* aMethod, const std::vector<engine::NativeValue>& aArgs) {
    engine::NativeValue result;
    if (engine::Platform* p = platform())
        p->callNative(clSettings::mNativePluginClass(), aMethod, aArgs, result);
    return result;
}

std::string asString(const engine::NativeValue& aValue) {
    const std::string* s = std::get_if<std::string>(&aValue);
    return s ? *s : std::string();
}

} // namespace

bool clAndroidTools::mIsAndroid() {
    const engine::Platform* p = platform();
    return p && p->kind() == engine::PlatformKind::Android;
}

bool clAndroidTools::mIsConnected() {
    if (!mIsAndroid()) return false;
    const engine::NativeValue r = callPlugin(cMETHOD_IS_CONNECTED, {activity()});
    const bool* connected = std::get_if<bool>(&r);
    return connected && *connected;
}

std::string clAndroidTools::mGetAndroidLocaleLanguageCode() {
    if (!mIsAndroid()) return cNOT_ON_ANDROID;
    return asString(callPlugin(cMETHOD_LANGUAGE_CODE, {}));
}

std::string clAndroidTools::mGetAndroidLocaleCountryCode() {
    if (!mIsAndroid()) return cNOT_ON_ANDROID;
    return asString(callPlugin(cMETHOD_COUNTRY_CODE, {}));
}

std::string clAndroidTools::mGetGoogleLeaderboardID() {
    if (!mIsAndroid()) return {};
    return asString(callPlugin(cMETHOD_LEADERBOARD_ID, {}));
}

void clAndroidTools::mCallFacebook() {
    if (mIsAndroid()) callPlugin(cMETHOD_SOCIAL_PAGE, {activity()});
}

void clAndroidTools::mCallDovrinInterstitiel() {
    if (mIsAndroid()) callPlugin(cMETHOD_INTERSTITIAL, {activity()});
}

// Read without a platform check, as the phone's version field always exists there; elsewhere no
// plugin answers for the class and the level is 0.
int clAndroidTools::mGetSDKLevel() {
    engine::NativeValue result;
    if (engine::Platform* p = platform()) p->callNative(cVERSION_CLASS, cVERSION_FIELD, {}, result);
    const int* level = std::get_if<int>(&result);
    return level ? *level : 0;
}

void clAndroidTools::ShareScreenshot(const engine::Texture& screenTexture,
                                     const std::string& messageTxt, const std::string& subjectTxt) {
    engine::Scene* scene = engine::Scene::current();
    if (!scene || !scene->hasSystems()) {
        engine::logError("clAndroidTools::ShareScreenshot: no scene to share from");
        return;
    }
    // Named by the frame's wall clock, not the machine's, so that a replay writes the same file.
    const engine::CalendarTime t = engine::localCalendar(scene->time().wallTicks());
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d-%02d%02d%02d.png", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    const std::filesystem::path path = scene->platform().savePath(name);
    try {
        const std::vector<std::uint8_t> png = screenTexture.encodePng();
        if (png.empty()) throw std::runtime_error("the picture is empty");
        std::string error;
        if (!engine::Platform::writeFile(path, png, error)) throw std::runtime_error(error);
    } catch (const std::exception& e) {
        // Offering a file that is not there would only fail later, on the other app's side.
        engine::logError(std::string("clAndroidTools::ShareScreenshot -> Exception: ") + e.what());
        return;
    }
    // A desktop has no share sheet: the picture goes to the user's pictures.
    if (scene->platform().kind() == engine::PlatformKind::Desktop) {
        clDesktopShare::mDeliver(scene->platform(), path);
        return;
    }
    if (!mIsAndroid()) return;

    // The send request, built from the phone's own classes. The picture is PNG, and the request
    // says so: a receiver that trusts the type decodes it.
    engine::Platform& p = scene->platform();
    auto on = [&p](const char* aClass, const char* aMethod,
                   const std::vector<engine::NativeValue>& aArgs) {
        engine::NativeValue result;
        p.callNative(aClass, aMethod, aArgs, result);
        return result;
    };
    const engine::NativeValue intent = on(cINTENT_CLASS, cINTENT_NEW, {});
    if (std::holds_alternative<std::monostate>(intent)) return; // the platform has said why
    on(cINTENT_CLASS, cINTENT_SET_ACTION, {intent, on(cINTENT_CLASS, cINTENT_ACTION_SEND, {})});
    const engine::NativeValue uri = on(cURI_CLASS, cURI_PARSE, {"file://" + path.string()});
    on(cINTENT_CLASS, cINTENT_PUT_EXTRA,
       {intent, on(cINTENT_CLASS, cINTENT_EXTRA_STREAM, {}), uri});
    on(cINTENT_CLASS, cINTENT_PUT_EXTRA,
       {intent, on(cINTENT_CLASS, cINTENT_EXTRA_TEXT, {}), messageTxt});
    on(cINTENT_CLASS, cINTENT_PUT_EXTRA,
       {intent, on(cINTENT_CLASS, cINTENT_EXTRA_SUBJECT, {}), subjectTxt});
    on(cINTENT_CLASS, cINTENT_SET_TYPE, {intent, std::string(cSHARE_TYPE)});
    const std::string& activityClass = clSettings::mPlayerActivityClass();
    on(activityClass.c_str(), cACTIVITY_START, {intent});
}
