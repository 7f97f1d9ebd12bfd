#pragma once
// The interface texts in six languages. Every text is an array indexed by the language index
// (clGameData::pLocalization.pLanguageIdx): en, pt, br, es, fr, cn. Mission texts have their own
// table. The screens read the fields directly.
#include <array>
#include <cstddef>

#include "engine/base/Math.h"

class clLocStrings {
public:
    static constexpr std::size_t cLANGUAGE_COUNT = 6;
    using tText = std::array<const char*, cLANGUAGE_COUNT>;
    // Text mesh scales for translations that need a smaller size.
    using tScale = std::array<engine::Vec2, cLANGUAGE_COUNT>;

    // The text in the current language (clGameData's language index); English for an index
    // outside the table.
    static const char* mText(const tText& aText);

    static const tText cLST_COUNTRY;
    // Colour markup for a part of a text mesh.
    static constexpr const char* HEX_COLOR_PURPLE = "<color=#993366>";
    static constexpr const char* HEX_COLOR_END = "</color>";
    static const tText cLST_TUTORIAL_TAP_TO_PLAY;
    static const tText cLST_TUTORIAL_GOT_IT;
    static const tText cLST_TUTORIAL_TOUCH_AND;
    static const tText cLST_TUTORIAL_HOLD;
    static const tText cLST_TUTORIAL_TO;
    static const tText cLST_TUTORIAL_STOP;
    static const tText cLST_TUTORIAL_TOUCH_STEER_LEFT;
    static const tText cLST_SUB_SHOP_BTN_NO_ADS;
    static const tScale cLST_SUB_SHOP_NO_ADS_TEXT_SCALE;
    static const tText cLST_SUB_GAME_OVER_TITLE;
    static const tText cLST_SUB_GAME_OVER_FREE;
    static const tText cLST_SUB_GAME_OVER_DESC_SHARE;
    static const tScale cLST_SUB_GAME_OVER_DESC_SHARE_SCALE;
    static const tText cLST_SUB_GAME_OVER_DESC_NEW_BEST;
    static const tScale cLST_SUB_GAME_OVER_DESC_NEW_BEST_SCALE;
    static const tText cLST_SUB_GAME_OVER_DESC_BEST;
    static const tScale cLST_SUB_GAME_OVER_DESC_BEST_SCALE;
    static const tText cLST_SUB_GAME_OVER_TAP_TO_RESTART;
    static const tText cLST_SUB_MAIN_TAP_TO_PLAY;
    static const tText cLST_SHARE_OMG_I_JUST_SCORED;
    static const tText cLST_SHARE_GAME;
    static const tText cLST_SHARE_CAN_YOU_BEAT_MY_SCORE;
    static const tText cLST_POPUP_BTN_OK;
    static const tText cLST_POPUP_TITLE_PLEASE_WAIT;
    static const tText cLST_POPUP_MSG_CONNECTING_TO_THE_STORE;
    static const tText cLST_POPUP_MSG_PLEASE_WAIT;
    static const tText cLST_POPUP_TITLE_CONGRATULATIONS;
    static const tText cLST_POPUP_MSG_YOU_EARNED;
    static const tText cLST_POPUP_MSG_NEW_CUBE_UNLOCKED;
    static const tText cLST_POPUP_MSG_FAILED_TO_SHARE;
    static const tText cLST_POPUP_MSG_SCORE_SHARED;
    static const tText cLST_POPUP_MSG_FREE_ORBS;
    static const tText cLST_POPUP_TITLE_OOPS;
    static const tText cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER;
    static const tText cLST_POPUP_TITLE_ERROR;
    static const tText cLST_POPUP_MSG_PROGRESS_NOT_SAVED;
    static const tText cLST_POPUP_MSG_TRANSACTION_FAILED;
    static const tText cLST_POPUP_TITLE_ALERT;
    static const tText cLST_POPUP_MSG_TRANSACTIONS_HAVE_BEEN_RESTORED;
    static const tText cLST_TXT_GO;
};
