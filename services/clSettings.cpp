/*
 * Fills the static settings from two JSON files: the game's defaults and an optional override in
 * the save folder. mLoad runs mApply for both over one local stValues, defaults first, so a key in
 * the override wins and a key it lacks keeps its default. The result then replaces pValues, which
 * the accessors read, in one move. Read and parse errors are logged rather than thrown on, and a
 * value that neither file gives stays empty.
 */
#include "services/clSettings.h"

#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Assets.h"

namespace {

constexpr const char* cDEFAULTS_PATH = "Settings/Settings"; // under the resource folder, ".json"
constexpr const char* cOVERRIDE_NAME = "settings.json";     // in the save folder

} // namespace

void clSettings::mLoad() {
    engine::Scene* scene = engine::Scene::current();
    if (!scene) {
        engine::logError("clSettings::mLoad: no scene to find the resource and save folders");
        // Empties every value, so that those of an earlier load do not linger when the folders are
        // unknown.
        pValues = stValues{};
        return;
    }
    mLoad(scene->assets().file(cDEFAULTS_PATH, ".json"),
          scene->platform().savePath(cOVERRIDE_NAME));
}

void clSettings::mLoad(const std::filesystem::path& aDefaultsFile,
                       const std::filesystem::path& aOverrideFile) {
    // Starting from empty values makes a reload drop keys that the files no longer hold. The
    // results of mApply are not looked at: the override still counts when the defaults cannot be
    // read.
    stValues values;
    mApply(aDefaultsFile, true, values);
    mApply(aOverrideFile, false, values);
    pValues = std::move(values);
}

bool clSettings::mApply(const std::filesystem::path& aFile, bool aRequired, stValues& aInto) {
    struct stStringKey {
        const char* pKey;
        std::string stValues::*pField;
    };
    // clang-format off
    static constexpr stStringKey cSTRING_KEYS[] = {
        {"newsfeedListUrl",      &stValues::pNewsfeedListUrl},
        {"networkCheckUrl",      &stValues::pNetworkCheckUrl},
        {"networkCheckAddress",  &stValues::pNetworkCheckAddress},
        {"privacyPolicyUrl",     &stValues::pPrivacyPolicyUrl},
        {"storePageIOS",         &stValues::pStorePageIOS},
        {"storePageAndroid",     &stValues::pStorePageAndroid},
        {"makerSocialPage",      &stValues::pMakerSocialPage},
        {"socialAppPage",        &stValues::pSocialAppPage},
        {"bannerAdUnit",         &stValues::pBannerAdUnit},
        {"interstitialAdUnit",   &stValues::pInterstitialAdUnit},
        {"videoRewardAdUnit",    &stValues::pVideoRewardAdUnit},
        {"mrecAdUnit",           &stValues::pMRecAdUnit},
        {"androidLeaderboardId", &stValues::pAndroidLeaderboardId},
        {"nativePluginClass",    &stValues::pNativePluginClass},
        {"playerActivityClass",  &stValues::pPlayerActivityClass},
        {"rightsNotice",         &stValues::pRightsNotice},
        {"ads",                  &stValues::pAds},
        {"consent",              &stValues::pConsent},
    };
    // clang-format on
    static_assert(std::size(cSTRING_KEYS) == 18);
    // Kept out of cSTRING_KEYS because its field is a vector, which a pointer to a string member
    // cannot name.
    static constexpr const char* cLIST_KEY = "suppressBannerAppIds";

    // A missing override is normal and leaves no log line; missing defaults go on to readFile and
    // end as an error.
    if (!aRequired && !engine::Platform::fileExists(aFile)) return false;
    nlohmann::json file;
    try {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!engine::Platform::readFile(aFile, bytes, error)) throw std::runtime_error(error);
        file = nlohmann::json::parse(bytes.begin(), bytes.end());
        // An array or a bare number is valid JSON too, but has no keys to apply.
        if (!file.is_object()) throw std::runtime_error("the settings are not a JSON object");
    } catch (const std::exception& e) {
        engine::logError("clSettings::mLoad -> Exception: " + aFile.string() + ": " + e.what());
        return false;
    }

    // A key of the wrong kind keeps its old value; the file's other keys still count.
    for (const auto& [key, value] : file.items()) {
        bool known = false;
        for (const stStringKey& k : cSTRING_KEYS) {
            if (key != k.pKey) continue;
            known = true;
            if (value.is_string())
                aInto.*k.pField = value.get<std::string>();
            else
                engine::logWarning("clSettings::mLoad: " + aFile.string() + ": \"" + key +
                                   "\" is not a string");
        }
        if (key == cLIST_KEY) {
            known = true;
            // Collected aside and moved in at the end, so a list such as [3, 7, "x"] leaves the
            // old ids whole instead of taking 3 and 7.
            std::vector<std::int32_t> ids;
            bool ok = value.is_array();
            if (ok)
                for (const auto& id : value) {
                    if (!id.is_number_integer()) {
                        ok = false;
                        break;
                    }
                    ids.push_back(id.get<std::int32_t>());
                }
            if (ok)
                aInto.pSuppressBannerAppIds = std::move(ids);
            else
                engine::logWarning("clSettings::mLoad: " + aFile.string() + ": \"" + key +
                                   "\" is not a list of integers");
        }
        // Reports misspelt keys, which would otherwise have no effect and leave no trace.
        if (!known)
            engine::logWarning("clSettings::mLoad: " + aFile.string() + ": unknown key \"" + key +
                               "\"");
    }
    // True means that the file was a readable object, even when some of its keys were refused.
    return true;
}
