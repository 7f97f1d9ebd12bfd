/*
 * Holds the storage of the shared run state and the two routines that fill it. The reset replaces
 * the run's records and takes the selected ball from the profile manager, while the set-up fills
 * the localisation, which the reset leaves alone. Both reach the profile manager through the
 * shared references and carry on without it.
 */
#include "core/clGameData.h"

#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "profile/clProfileManager.h"
#include "services/clAndroidTools.h"

// clang-format off
const std::array<const char*, 66> clGameData::cCOUNTRY_CODES_EU = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
    "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB", "GF", "GP", "MQ", "ME",
    "YT", "RE", "MF", "GI", "AX", "PM", "GL", "BL", "SX", "AW", "CW", "WF", "PF", "NC", "TF", "AI",
    "BM", "IO", "VG", "KY", "FK", "MS", "PN", "SH", "GS", "TC", "AD", "LI", "MC", "SM", "VA", "JE",
    "GG", "GI",
};
// clang-format on

bool clGameData::pPaused = false;
clGameData::stProperties clGameData::pProperties;
clGameData::stGame clGameData::pGame;
clGameData::stPlayer clGameData::pPlayer;
clGameData::stLocalization clGameData::pLocalization;
std::int32_t clGameData::pPatternIdx = 0;
clGameData::enPatternType clGameData::pPatternType = clGameData::enPatternType::Normal;

void clGameData::mReset() {
    pPaused = false;
    // Whole records are replaced, so mode, flags and the ball's published pose go back to their
    // defaults. The pattern index and type keep their values.
    pProperties = stProperties{};
    pGame = stGame{};
    pPlayer = stPlayer{};
    clProfileManager* profile = clGameRefs::pProfileManager.get();
    pPlayer.pID = profile ? profile->mGetShopIndex() : 0;
    pPlayer.pMove = false;
    // The record's own default is 0, so the speed has to be set after the replacement.
    pGame.pSpeed = clGameDefs::cGAME_SPEED_DEFAULT;
    pProperties.pScore = 0;
    pProperties.pTokens = 0;
}

bool clGameData::mIsEuropean(const std::string& aCountry) {
    // An empty country matches no entry and so counts as not European.
    for (const char* code : cCOUNTRY_CODES_EU)
        if (aCountry == code) return true;
    return false;
}

void clGameData::mInitiate() {
    if (clProfileManager* profile = clGameRefs::pProfileManager.get())
        profile->mSetPrefsLanguage(0);
    if (clAndroidTools::mIsAndroid()) {
        pLocalization.pCountry = clAndroidTools::mGetAndroidLocaleCountryCode();
        pLocalization.pLanguage = clAndroidTools::mGetAndroidLocaleLanguageCode();
    }
    // Every text shows in the first column, whatever the device's language.
    pLocalization.pLanguageIdx = 0;
    // Must follow the country lookup above. Off Android nothing here fills the country, so it
    // keeps what it held, at first an empty string.
    pLocalization.pEurope = mIsEuropean(pLocalization.pCountry);
    engine::log("Country: " + pLocalization.pCountry +
                " Europe: " + (pLocalization.pEurope ? "True" : "False") +
                " Language: " + pLocalization.pLanguage);
}
