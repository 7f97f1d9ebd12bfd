#pragma once
// The iOS counterpart of clAndroidTools. This build ships no iOS plugin, so every call answers a
// fixed value and does nothing else.
#include <cstdint>
#include <string>

namespace engine {
class Texture;
}

class clIOSTools {
public:
    // Haptic feedback strengths.
    enum class ImpactFeedback : std::int32_t { Light = 0, Midium = 1, Heavy = 2 };

    static bool mGetNetworkAvailability() { return true; }
    static std::string mGetCountryCode() { return {}; }
    static std::string mGetLanguageCode() { return {}; }
    static std::int64_t mGetFreeMemory() { return 0; }
    static std::string mGetGameCenterID(const std::string& aID);
    static void mCallFacebook() {}
    static void mAddNotification(const std::string& aTitle, const std::string& aBody,
                                 const std::string& aCancelLabel, const std::string& aFirstLabel,
                                 const std::string& aSecondLabel);
    static void mShareMedia(const std::string& text, const std::string& theUrl);
    static void mShareMedia(const std::string& text, const std::string& theUrl,
                            const engine::Texture& texture);
    static void mInAppRateSystem() {}
    static void Impact(ImpactFeedback feedback);
};
