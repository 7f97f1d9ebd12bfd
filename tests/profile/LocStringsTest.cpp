/*
 * Checks the fixed text tables: each listed table has six entries of well-formed UTF-8, selected
 * texts and scales match exactly, and the lookup by current language falls back to column 0 for an
 * index outside the table. The column number is the language index throughout, with English at 0.
 * The lookup reads a static index shared by the whole process, so the test that changes it also
 * puts it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "core/clGameData.h"
#include "profile/clLocStrings.h"

namespace {

using L = clLocStrings;

// Well-formed UTF-8: the text mesh shows nothing at all for a broken sequence.
bool isUtf8(std::string_view s) {
    // There is no step in the loop header: the body advances by the length of each sequence, so i
    // is at a lead byte on every pass. An empty string passes at once.
    for (std::size_t i = 0; i < s.size();) {
        // Plain char may be signed; without the cast 0xC3 would be negative and pass for a
        // one-byte character below 0x80.
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE5 >> 4
        // is 0xE, so three. A continuation byte in this place, such as 0x8A, matches no pattern
        // and gives 0.
        const std::size_t n = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 0;
        // The length is checked before the following bytes are read, so a sequence cut off at the
        // end fails instead of reading past the view.
        if (n == 0 || i + n > s.size()) return false;
        // Each following byte must have 10 as its top two bits: 0x8A >> 6 is 2, while a letter
        // such as 'T' gives 1.
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += n;
    }
    return true;
}

TEST(LocStrings, EveryTextHasSixWellFormedLanguagesAndAnEnglishText) {
    struct Entry {
        const char* name;
        const L::tText* texts;
    };
    // clang-format off
    const Entry entries[] = {
        {"cLST_COUNTRY", &L::cLST_COUNTRY},
        {"cLST_TUTORIAL_TAP_TO_PLAY", &L::cLST_TUTORIAL_TAP_TO_PLAY},
        {"cLST_TUTORIAL_GOT_IT", &L::cLST_TUTORIAL_GOT_IT},
        {"cLST_TUTORIAL_TOUCH_AND", &L::cLST_TUTORIAL_TOUCH_AND},
        {"cLST_TUTORIAL_HOLD", &L::cLST_TUTORIAL_HOLD},
        {"cLST_TUTORIAL_TO", &L::cLST_TUTORIAL_TO},
        {"cLST_TUTORIAL_STOP", &L::cLST_TUTORIAL_STOP},
        {"cLST_TUTORIAL_TOUCH_STEER_LEFT", &L::cLST_TUTORIAL_TOUCH_STEER_LEFT},
        {"cLST_SUB_SHOP_BTN_NO_ADS", &L::cLST_SUB_SHOP_BTN_NO_ADS},
        {"cLST_SUB_GAME_OVER_TITLE", &L::cLST_SUB_GAME_OVER_TITLE},
        {"cLST_SUB_GAME_OVER_FREE", &L::cLST_SUB_GAME_OVER_FREE},
        {"cLST_SUB_GAME_OVER_DESC_SHARE", &L::cLST_SUB_GAME_OVER_DESC_SHARE},
        {"cLST_SUB_GAME_OVER_DESC_NEW_BEST", &L::cLST_SUB_GAME_OVER_DESC_NEW_BEST},
        {"cLST_SUB_GAME_OVER_DESC_BEST", &L::cLST_SUB_GAME_OVER_DESC_BEST},
        {"cLST_SUB_GAME_OVER_TAP_TO_RESTART", &L::cLST_SUB_GAME_OVER_TAP_TO_RESTART},
        {"cLST_SUB_MAIN_TAP_TO_PLAY", &L::cLST_SUB_MAIN_TAP_TO_PLAY},
        {"cLST_SHARE_OMG_I_JUST_SCORED", &L::cLST_SHARE_OMG_I_JUST_SCORED},
        {"cLST_SHARE_GAME", &L::cLST_SHARE_GAME},
        {"cLST_SHARE_CAN_YOU_BEAT_MY_SCORE", &L::cLST_SHARE_CAN_YOU_BEAT_MY_SCORE},
        {"cLST_POPUP_BTN_OK", &L::cLST_POPUP_BTN_OK},
        {"cLST_POPUP_TITLE_PLEASE_WAIT", &L::cLST_POPUP_TITLE_PLEASE_WAIT},
        {"cLST_POPUP_MSG_CONNECTING_TO_THE_STORE", &L::cLST_POPUP_MSG_CONNECTING_TO_THE_STORE},
        {"cLST_POPUP_MSG_PLEASE_WAIT", &L::cLST_POPUP_MSG_PLEASE_WAIT},
        {"cLST_POPUP_TITLE_CONGRATULATIONS", &L::cLST_POPUP_TITLE_CONGRATULATIONS},
        {"cLST_POPUP_MSG_YOU_EARNED", &L::cLST_POPUP_MSG_YOU_EARNED},
        {"cLST_POPUP_MSG_NEW_CUBE_UNLOCKED", &L::cLST_POPUP_MSG_NEW_CUBE_UNLOCKED},
        {"cLST_POPUP_MSG_FAILED_TO_SHARE", &L::cLST_POPUP_MSG_FAILED_TO_SHARE},
        {"cLST_POPUP_MSG_SCORE_SHARED", &L::cLST_POPUP_MSG_SCORE_SHARED},
        {"cLST_POPUP_MSG_FREE_ORBS", &L::cLST_POPUP_MSG_FREE_ORBS},
        {"cLST_POPUP_TITLE_OOPS", &L::cLST_POPUP_TITLE_OOPS},
        {"cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER", &L::cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER},
        {"cLST_POPUP_TITLE_ERROR", &L::cLST_POPUP_TITLE_ERROR},
        {"cLST_POPUP_MSG_TRANSACTION_FAILED", &L::cLST_POPUP_MSG_TRANSACTION_FAILED},
        {"cLST_POPUP_TITLE_ALERT", &L::cLST_POPUP_TITLE_ALERT},
        {"cLST_POPUP_MSG_TRANSACTIONS_HAVE_BEEN_RESTORED", &L::cLST_POPUP_MSG_TRANSACTIONS_HAVE_BEEN_RESTORED},
        {"cLST_TXT_GO", &L::cLST_TXT_GO},
    };
    // clang-format on
    for (const Entry& e : entries) {
        // Adds the table's name to any failure below, since the loop itself only sees a pointer.
        SCOPED_TRACE(e.name);
        ASSERT_EQ(e.texts->size(), 6u);
        for (const char* text : *e.texts) {
            // Has to stop the test: isUtf8 builds a string_view, which may not be made from a null
            // pointer.
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(isUtf8(text)) << text;
        }
        // English is the column the game shows.
        EXPECT_STRNE((*e.texts)[0], "");
    }
}

TEST(LocStrings, TextsThatTheScreensShowAsTheyStand) {
    EXPECT_STREQ(L::cLST_COUNTRY[5], "cn");
    EXPECT_STREQ(L::cLST_TUTORIAL_STOP[3], "");
    EXPECT_STREQ(L::cLST_TUTORIAL_TO[5], "");
    EXPECT_STREQ(L::cLST_TUTORIAL_TOUCH_STEER_LEFT[4], "TOUCHER POUR\nTOURNER\nÀ GAUCHE");
    // A hex escape takes as many hex digits as follow it. 'T' is not one, so the escape ends after
    // 8A and the two bytes form one character.
    EXPECT_STREQ(L::cLST_TUTORIAL_STOP[4], "S'ARR\xC3\x8ATER");
    EXPECT_STREQ(L::cLST_TXT_GO[5], "\xE5\x86\xB2\xE5\x90\xA7\xEF\xBC\x81");
    EXPECT_STREQ(L::cLST_SHARE_GAME[0], "in #Gyrolla !");
    EXPECT_STREQ(L::cLST_POPUP_MSG_CONNECTING_TO_THE_STORE[2], "ligando-se \n\xC3\xA0 loja...");
    EXPECT_STREQ(L::HEX_COLOR_PURPLE, "<color=#993366>");
    EXPECT_STREQ(L::HEX_COLOR_END, "</color>");
}

TEST(LocStrings, TheCurrentLanguageFallsBackToEnglishOutsideTheTable) {
    // The index is static and would carry over into later tests. The loop uses only non-fatal
    // checks, so the restoring line after it is reached even on a failure.
    const std::int32_t saved = clGameData::pLocalization.pLanguageIdx;
    // -1 and 6 lie just outside the valid 0 to 5, one on each side.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "TAP TO PLAY"}, {3, "TOQUE PARA JUGAR"}, {-1, "TAP TO PLAY"}, {6, "TAP TO PLAY"}};
    for (const auto& [index, expected] : cases) {
        clGameData::pLocalization.pLanguageIdx = index;
        EXPECT_STREQ(clLocStrings::mText(clLocStrings::cLST_SUB_MAIN_TAP_TO_PLAY), expected)
            << "language " << index;
    }
    clGameData::pLocalization.pLanguageIdx = saved;
}

TEST(LocStrings, ScalesAreOnePairPerLanguage) {
    EXPECT_EQ(L::cLST_SUB_GAME_OVER_DESC_NEW_BEST_SCALE[0], engine::Vec2(1.0f / 15.0f));
    EXPECT_EQ(L::cLST_SUB_GAME_OVER_DESC_NEW_BEST_SCALE[1], engine::Vec2(0.043f, 0.06f));
    EXPECT_EQ(L::cLST_SUB_GAME_OVER_DESC_NEW_BEST_SCALE[4], engine::Vec2(0.043f));
    EXPECT_EQ(L::cLST_SUB_SHOP_NO_ADS_TEXT_SCALE[4], engine::Vec2(0.045f));
    EXPECT_EQ(L::cLST_SUB_GAME_OVER_DESC_SHARE_SCALE[5], engine::Vec2(0.1f));
    EXPECT_EQ(L::cLST_SUB_GAME_OVER_DESC_BEST_SCALE[1], engine::Vec2(0.05f));
}

} // namespace
