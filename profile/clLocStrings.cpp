/*
 * Holds the interface texts and their mesh scales as constant tables and picks a text for the
 * current language. Each text list passes through mSix while compiling, so a table with a missing
 * or extra language never reaches a build. At run time mText reads the shared language index from
 * clGameData and returns that entry. Scale tables go through neither function: whoever reads one
 * indexes it directly, in the same language order as the texts.
 */
#include "profile/clLocStrings.h"

#include <cstdint>

#include "core/clGameData.h"

namespace {
// Exactly six texts, or the table does not build.
template <std::size_t N>
consteval clLocStrings::tText mSix(const char* const (&aTexts)[N]) {
    // N is deduced from the braced list, so a list of five texts gives N = 5 and compilation stops
    // here. The check cannot notice two languages swapped; the order en, pt, br, es, fr, cn is up
    // to whoever edits a list.
    static_assert(N == clLocStrings::cLANGUAGE_COUNT, "one text per language");
    clLocStrings::tText texts{};
    // Only the pointers are copied. They point at string literals, which live as long as the
    // program, so the returned table stays valid after aTexts is gone.
    for (std::size_t i = 0; i < N; ++i) texts[i] = aTexts[i];
    return texts;
}
} // namespace

// The file is UTF-8; "\n" breaks a text mesh line.
// clang-format off
const clLocStrings::tText clLocStrings::cLST_COUNTRY = mSix({"en", "pt", "br", "es", "fr", "cn"});
const clLocStrings::tText clLocStrings::cLST_TUTORIAL_TAP_TO_PLAY = mSix({"TAP TO PLAY", "TOCA PARA JOGAR", "TOQUE PARA JOGAR", "TOQUE PARA JUGAR", "TOUCHER POUR JOUER", "点击开始"});
const clLocStrings::tText clLocStrings::cLST_TUTORIAL_GOT_IT = mSix({"Got it!", "OK!", "OK!", "OK!", "OK !", "噢了！"});
// This table and the next three hold one sentence in pieces, in English "Touch and", "HOLD", "to",
// "STOP". Judge a translation over all four together, since changing one piece can break the
// grammar of the whole.
const clLocStrings::tText clLocStrings::cLST_TUTORIAL_TOUCH_AND = mSix({"Touch and", "Toca e", "Toque e", "Toque y", "Toucher et", "触摸并"});
const clLocStrings::tText clLocStrings::cLST_TUTORIAL_HOLD = mSix({"HOLD", "DEIXA FICAR O DEDO", "DEIXE FICAR O DEDO", "MANTENGA PRESIONADO", "MAINTENIR", "保持"});
const clLocStrings::tText clLocStrings::cLST_TUTORIAL_TO = mSix({"to", "para", "pa", "para", "pour", ""});
const clLocStrings::tText clLocStrings::cLST_TUTORIAL_STOP = mSix({"STOP", "PARAR", "PARAR", "", "S'ARRÊTER", "以停止"});
// Line breaks are placed by hand for each language: two lines in English, three in French, one in
// Chinese. A layout for this text has to leave room for three.
const clLocStrings::tText clLocStrings::cLST_TUTORIAL_TOUCH_STEER_LEFT = mSix({"TOUCH TO\nSTEER LEFT", "TOCA PARA\nVIRAR", "TOQUE PARA\nVIRAR", "TOCAR PARA\nVOLVER", "TOUCHER POUR\nTOURNER\nÀ GAUCHE", "触摸左转"});
const clLocStrings::tText clLocStrings::cLST_SUB_SHOP_BTN_NO_ADS = mSix({"no\nads", "sem\nads", "sem\nads", "sin\nads", "pas\npubs", "去除\n广告"});
// Only French, at index 4, is reduced, from 0.05 to 0.045. mText does not accept scale tables, so
// its fallback for a bad index does not apply here; the reader must keep the index within 0 to 5.
const clLocStrings::tScale clLocStrings::cLST_SUB_SHOP_NO_ADS_TEXT_SCALE = {engine::Vec2(0.05f, 0.05f), engine::Vec2(0.05f, 0.05f), engine::Vec2(0.05f, 0.05f), engine::Vec2(0.05f, 0.05f), engine::Vec2(0.045f, 0.045f), engine::Vec2(0.05f, 0.05f)};
const clLocStrings::tText clLocStrings::cLST_SUB_GAME_OVER_TITLE = mSix({"GAME OVER", "GAME OVER", "GAME OVER", "GAME OVER", "GAME OVER", "游戏结束"});
const clLocStrings::tText clLocStrings::cLST_SUB_GAME_OVER_FREE = mSix({"free", "grátis", "grátis", "gratis", "gratuit", "免费"});
const clLocStrings::tText clLocStrings::cLST_SUB_GAME_OVER_DESC_SHARE = mSix({"SHARE", "PARTILHAR", "PARTILHAR", "COMPARTIR", "PARTAGER", "分享"});
// English and Chinese keep 0.1, while the four longer words are drawn at three quarters of that,
// 0.075. A changed translation may need its scale changed with it.
const clLocStrings::tScale clLocStrings::cLST_SUB_GAME_OVER_DESC_SHARE_SCALE = {engine::Vec2(0.1f, 0.1f), engine::Vec2(0.075f, 0.075f), engine::Vec2(0.075f, 0.075f), engine::Vec2(0.075f, 0.075f), engine::Vec2(0.075f, 0.075f), engine::Vec2(0.1f, 0.1f)};
const clLocStrings::tText clLocStrings::cLST_SUB_GAME_OVER_DESC_NEW_BEST = mSix({"NEW BEST", "NOVO RECORDE", "NOVO MELHOR", "NUEVO RECORDE", "NOUVEAU\nMEILLEUR", "新的纪录"});
// Width and height differ on purpose for pt, br and es: 0.043 by 0.06 narrows the one-line text
// but keeps most of its height. French is split over two lines and uses 0.043 both ways. The
// fractions need float operands, as 1 / 15 in integers would be 0.
const clLocStrings::tScale clLocStrings::cLST_SUB_GAME_OVER_DESC_NEW_BEST_SCALE = {engine::Vec2(1.0f / 15.0f, 1.0f / 15.0f), engine::Vec2(0.043f, 0.06f), engine::Vec2(0.043f, 0.06f), engine::Vec2(0.043f, 0.06f), engine::Vec2(0.043f, 0.043f), engine::Vec2(1.0f / 15.0f, 1.0f / 15.0f)}; // 1/15 as a float
const clLocStrings::tText clLocStrings::cLST_SUB_GAME_OVER_DESC_BEST = mSix({"BEST", "O TEU MELHOR", "O SEU MELHOR", "RECORDE", "MEILLEUR", "最佳战绩"});
const clLocStrings::tScale clLocStrings::cLST_SUB_GAME_OVER_DESC_BEST_SCALE = {engine::Vec2(0.06f, 0.06f), engine::Vec2(0.05f, 0.05f), engine::Vec2(0.05f, 0.05f), engine::Vec2(0.05f, 0.05f), engine::Vec2(0.06f, 0.06f), engine::Vec2(0.06f, 0.06f)};
const clLocStrings::tText clLocStrings::cLST_SUB_GAME_OVER_TAP_TO_RESTART = mSix({"TAP TO RESTART", "TOCA PARA RECOMEÇAR", "TOQUE PARA RECOMEÇAR", "TOCAR PARA INICIAR", "TOUCHER POUR\nRECOMMENCER", "点击重玩"});
const clLocStrings::tText clLocStrings::cLST_SUB_MAIN_TAP_TO_PLAY = mSix({"TAP TO PLAY", "TOCA PARA JOGAR", "TOQUE PARA JOGAR", "TOQUE PARA JUGAR", "TOUCHER POUR JOUER", "点击重玩"});
// The wording leaves room for a number between this text and cLST_SHARE_GAME. Chinese names the
// game here, before the number, while the other languages name it in the second text, so edit the
// two tables together.
const clLocStrings::tText clLocStrings::cLST_SHARE_OMG_I_JUST_SCORED = mSix({"OMG! I scored", "OMG! Consegui", "OMG! Consegui", "OMG! Yo solo", "OMG ! J'ai fait", "棒呆了！我刚在#Vortanel上得了"});
const clLocStrings::tText clLocStrings::cLST_SHARE_GAME = mSix({"in #Gyrolla !", "pontos no #Vortanel !", "pontos no #Vortanel !", "puntos no #Vortanel !", "points à #Vortanel !", "分！"});
const clLocStrings::tText clLocStrings::cLST_SHARE_CAN_YOU_BEAT_MY_SCORE = mSix({"Can you beat my score?", "Consegues bater o meu recorde?", "Você consegue fazer mais pontos?", "Puede vencer a mi puntuación?", "Peux-tu me battre ?", "你能打破我的纪录吗？"});
// The word is the same in all six languages, yet it is still a full table because mText accepts
// nothing else.
const clLocStrings::tText clLocStrings::cLST_POPUP_BTN_OK = mSix({"OK", "OK", "OK", "OK", "OK", "OK"});
const clLocStrings::tText clLocStrings::cLST_POPUP_TITLE_PLEASE_WAIT = mSix({"please wait", "espera por favor", "espere por favor", "esperar por favor", "patientez", "请稍候"});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_CONNECTING_TO_THE_STORE = mSix({"connecting to\nthe store...", "ligando-se\nà loja...", "ligando-se \nà loja...", "conexión al\nalmacén...", "connexion\nau store...", "连接至\n商店中..."});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_PLEASE_WAIT = mSix({"please wait...", "espera por favor", "espere por favor", "esperar por favor", "patientez", "请稍候"});
const clLocStrings::tText clLocStrings::cLST_POPUP_TITLE_CONGRATULATIONS = mSix({"Congratulations!", "Parabéns", "Parabéns", "¡Bravo!", "Félicitation !", "祝贺！"});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_YOU_EARNED = mSix({"you got", "recebeste", "recebeu", "tu tienes", "vous avez gagné", "你得到"});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_NEW_CUBE_UNLOCKED = mSix({"New Cube Unlocked!", "Novo Cubo\nDesbloqueado!", "Novo Cubo\nDesbloqueado!", "Nuevo Cubo\nDesbloqueado!", "Nouveau Cube\nDébloqué !", "新的方块已解锁！"});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_FAILED_TO_SHARE = mSix({"Failed to Share!", "Partilha falhada!", "Partilha falhada!", "Compartir falló", "Echec du partage !", "分享失败！"});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_SCORE_SHARED = mSix({"Score shared!", "Pontuação partilhada!", "Pontuação partilhada!", "Resultados compartidos", "Score partagé !", "分数已分享！"});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_FREE_ORBS = mSix({"Free gems", "Esferas grátis", "Esferas grátis", "Orbes gratis", "Orbes gratuits", "免费球球"});
const clLocStrings::tText clLocStrings::cLST_POPUP_TITLE_OOPS = mSix({"oops!", "oops!", "oops!", "oops", "oops!", "oops!"});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER = mSix({"please try\nagain later...", "por favor\ntenta mais\ntarde...", "por favor\ntente mais\ntarde...", "por favor\nintentarlo más tarde...", "merci de\nréessayer\nplus tard...", "一会儿再\n试试吧..."});
const clLocStrings::tText clLocStrings::cLST_POPUP_TITLE_ERROR = mSix({"error", "erro", "erro", "erro", "erreur", "错误"});
// clProfileManager::onFrame shows this under cLST_POPUP_TITLE_ERROR after a failed save, at most
// once per launch. The longest versions take three lines.
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_PROGRESS_NOT_SAVED = mSix({"your progress\ncannot be saved", "o teu progresso\nnão pode ser\nguardado", "seu progresso\nnão pode ser\nsalvo", "tu progreso\nno se puede\nguardar", "ta progression\nne peut pas être\nenregistrée", "无法保存\n你的进度"});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_TRANSACTION_FAILED = mSix({"transaction\nfailed!", "a compra falhou!", "a compra falhou!", "falló la compra", "transaction\néchouée !", "交易失败！"});
const clLocStrings::tText clLocStrings::cLST_POPUP_TITLE_ALERT = mSix({"alert", "alerta", "alerta", "alerta", "alerte", "警告"});
const clLocStrings::tText clLocStrings::cLST_POPUP_MSG_TRANSACTIONS_HAVE_BEEN_RESTORED = mSix({"transactions \nrestored!", "as compras foram\nrecuperadas!", "as compras foram\nrecuperadas!", "compra restaurado", "transaction\nrestaurée !", "交易已恢复"});
const clLocStrings::tText clLocStrings::cLST_TXT_GO = mSix({"GO!", "COMEÇA!", "VAI!", "VA!", "PARTEZ !", "冲吧！"});
// clang-format on

const char* clLocStrings::mText(const tText& aText) {
    // The index is read afresh on each call, so a language change shows in the next call, while a
    // pointer returned earlier still gives the old text. The local copy makes the check and the
    // access use the same value.
    const std::int32_t idx = clGameData::pLocalization.pLanguageIdx;
    // The size is cast to signed because comparing -1 with an unsigned size would turn it into a
    // huge number. Index 5 gives the Chinese text; 6 and -1 both fall back to entry 0.
    return idx >= 0 && idx < static_cast<std::int32_t>(aText.size())
               ? aText[static_cast<std::size_t>(idx)]
               : aText[0];
}
