/*
 * Turns ad formats, ad events and consent statuses into fixed names, with "?" for a value outside
 * the enum.
 */
#include "services/clAdsServices.h"

#include <iterator>

// [SECTION] Names

const char* mName(enAdFormat aFormat) {
    switch (aFormat) {
    case enAdFormat::Banner:
        return "Banner";
    case enAdFormat::Interstitial:
        return "Interstitial";
    case enAdFormat::Rewarded:
        return "Rewarded";
    }
    return "?";
}

const char* mName(enAdEvent aEvent) {
    // Indexed by the enum's number, so the order must follow the enum: ShowFailed is 7 and picks
    // the eighth entry.
    static constexpr const char* cNAMES[] = {"Loaded",     "LoadFailed", "Paid",
                                             "Impression", "Clicked",    "Opened",
                                             "Closed",     "ShowFailed", "Rewarded"};
    const auto i = static_cast<std::size_t>(aEvent);
    return i < std::size(cNAMES) ? cNAMES[i] : "?";
}

const char* mName(enConsentStatus aStatus) {
    static constexpr const char* cNAMES[] = {"Unknown", "Required", "NotRequired", "Obtained"};
    // A negative value becomes a huge index here and so fails the range test too.
    const auto i = static_cast<std::size_t>(aStatus);
    return i < std::size(cNAMES) ? cNAMES[i] : "?";
}
