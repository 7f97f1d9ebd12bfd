/*
 * Drives the options card through template references, notifications and springs. The references
 * read in readTemplate are put to use in onCreate, which wraps the notice and picks the sound
 * icon. While the card is observing, its three buttons arrive as notifications: back requests the
 * main menu, sound flips the audio switches and refreshes the icon, and the tutorial button saves
 * a flag before it starts the run. Managers are looked up at each use and checked for null, so a
 * missing one skips its step.
 */
#include "screens/clSubOptions.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "conductor/clGameManager.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/templates/Assets.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Texture.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"
#include "profile/clProfileManager.h"
#include "services/clSettings.h"
#include "sound/clSoundManager.h"

namespace {

constexpr float cMAIN_PIVOT_DELAY = 0.0f;
constexpr std::int32_t cMUSIC_MENU = 0;
constexpr std::string_view cNOTICE_SEPARATOR = " \u00b7 ";

// Pieces come back without their separators, and there is at least one, since the tail is added
// even when empty: "a  b" split at a space gives "a", "" and "b". aSeparator must not be empty, or
// the search would never advance.
std::vector<std::string> mSplit(const std::string& aText, std::string_view aSeparator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = aText.find(aSeparator, from)) != std::string::npos;
         from = at + aSeparator.size())
        parts.push_back(aText.substr(from, at - from));
    parts.push_back(aText.substr(from));
    return parts;
}

} // namespace

void clSubOptions::readTemplate(engine::TemplateReader& r) {
    clSubMenu::readTemplate(r);
    pMainPivot = r.component<clMenuPositionComponent>("pMainPivot");
    btnSfx = r.component<engine::SpriteRenderer>("btnSfx");
    txtCopyright = r.component<engine::TextMesh>("txtCopyright");
    soundColorOnState = r.color("soundColorOnState", engine::Color(1.0f));
    soundColorOffState = r.color("soundColorOffState", engine::Color(1.0f));
    const std::vector<std::string> sprites = r.texts("soundFxSprites");
    // The count is checked before the array is written, so a list of the wrong length reports an
    // error and leaves both icons as they were.
    if (sprites.size() != soundFxSprites.size()) {
        r.context().error(r.context().file, "",
                          "soundFxSprites: two texture paths are needed (sound on, sound off)");
    } else {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            soundFxSprites[i] = r.assets().texture(sprites[i]);
            if (!soundFxSprites[i]) ++r.context().errors; // the asset's own line names it
        }
    }
    txtLocTitle = r.component<engine::TextMesh>("txtLocTitle");
}

void clSubOptions::onCreate() {
    pCheatCount = 0;
    if (engine::TextMesh* t = txtCopyright.get())
        mShowWrapped(*t, clSettings::mRightsNotice(), cNOTICE_MAX_WIDTH);
    SetSfxState();
}

// Greedy: each piece goes on the current line while the laid-out line stays narrow enough.
void clSubOptions::mShowWrapped(engine::TextMesh& aText, const std::string& aNotice,
                                float aMaxWidth) {
    // Measuring works by putting the trial line on the mesh itself, so after a call the mesh shows
    // whatever was tried last. The setText at the end is what leaves the finished notice there.
    auto fits = [&](const std::string& aLine) {
        aText.setText(aLine);
        return aText.bounds().x <= aMaxWidth;
    };
    std::vector<std::string> lines;
    // The joiner is used only when the piece stays on the current line. If "A · B" measures 390
    // against a limit of 380, B opens a new line and the separator between them disappears; at
    // exactly 380 it stays.
    auto place = [&](const std::string& aPiece, std::string_view aJoin) {
        if (!lines.empty() && fits(lines.back() + std::string(aJoin) + aPiece))
            lines.back() += std::string(aJoin) + aPiece;
        else
            lines.push_back(aPiece);
    };
    for (const std::string& part : mSplit(aNotice, cNOTICE_SEPARATOR)) {
        if (fits(part)) {
            place(part, cNOTICE_SEPARATOR);
            continue;
        }
        // Too wide on its own: its words start a line of their own and wrap between them.
        lines.emplace_back();
        // The first word fills the empty line just added, without a joiner. A word wider than the
        // limit still gets a line of its own, uncut. The next part may continue on the last of
        // these lines if it fits.
        for (const std::string& word : mSplit(part, " ")) {
            if (lines.back().empty())
                lines.back() = word;
            else
                place(word, " ");
        }
    }
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    aText.setText(text);
}

void clSubOptions::onFrame() {
    if (pCheatCount == cCHEAT_COUNT_RESET) pCheatCount = 0;
}

void clSubOptions::mCheatMode() {
    if (pCheatCount == cCHEAT_COUNT_RESET) pCheatCount = 0;
}

void clSubOptions::SetSfxState() {
    engine::SpriteRenderer* icon = btnSfx.get();
    const clSoundManager* sound = clGameRefs::pSoundManager.get();
    if (!icon || !sound) return;
    // Slot 0 is the picture for sound on, slot 1 for sound off. A slot without a texture leaves
    // the icon's present picture alone.
    engine::Texture* sprite = soundFxSprites[sound->mGetSoundCapabilities() ? 0 : 1];
    if (sprite) icon->sprite = sprite;
}

// The two switches are flipped independently: if they differed before, they still differ.
void clSubOptions::mChangeAudioSetting() {
    clSoundManager* sound = clGameRefs::pSoundManager.get();
    if (!sound) return;
    sound->mSetSoundCapabilities(true);
    sound->mSetMusicCapabilities(true);
    SetSfxState();
    // The state is read back after the flip, so sound and music each follow their own new value:
    // with sound now off and music now on, effects stop and the menu track starts looping.
    if (sound->mGetSoundCapabilities())
        sound->mPlaySound(clGameDefs::cSOUND_CLICK_TAP);
    else
        sound->mStopSound();
    if (sound->mGetMusicCapabilities())
        sound->mPlayMusic(cMUSIC_MENU, true, 0, 1.0f);
    else
        sound->mStopMusic();
}

// [SECTION] Springs and observers

void clSubOptions::SpringInComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get())
        p->SpringToShowingPosition(cMAIN_PIVOT_DELAY);
    AttachShadow();
}

void clSubOptions::SpringOutComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(cMAIN_PIVOT_DELAY);
    RemoveShadow();
}

void clSubOptions::RegisterObservers() {
    for (std::string_view name : cOBSERVED) clNotificationCenter::AddObserver(*this, name);
}

void clSubOptions::UnRegisterObservers() {
    for (std::string_view name : cOBSERVED) clNotificationCenter::RemoveObserver(*this, name);
}

// [SECTION] Handlers

void clSubOptions::NTF_BACK_BTN_PRESSED(const clNotification& n) {
    (void)n;
    if (clMenuManager* menu = clMenuManager::GetInstance())
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
}

void clSubOptions::NTF_BTN_SOUND(const clNotification& n) {
    (void)n;
    mChangeAudioSetting();
}

// The play that follows is the tutorial, since the flag is set first.
void clSubOptions::NTF_BTN_RESET_TUTORIAL(const clNotification& n) {
    (void)n;
    // The flag is set and saved before the event below starts the run. Without a profile manager
    // the event is still sent.
    if (clProfileManager* profile = clGameRefs::pProfileManager.get()) {
        profile->mSetTutorial(true);
        profile->mSaveData();
    }
    if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mEventBtTutorial();
}

void clSubOptions::DescribeState(nlohmann::json& j) const {
    j["pCheatCount"] = pCheatCount;
    const engine::SpriteRenderer* icon = btnSfx.get();
    const engine::Texture* shown = icon ? icon->sprite : nullptr;
    // The empty case is tested first because a texture slot that failed to load is null too and
    // would otherwise match.
    j["sfxSprite"] = !shown                       ? "none"
                     : shown == soundFxSprites[0] ? "on"
                     : shown == soundFxSprites[1] ? "off"
                                                  : "other";
    const engine::TextMesh* notice = txtCopyright.get();
    j["txtCopyright"] = notice ? notice->text() : "";
}
