/*
 * Runs the main menu screen: it puts up the tap-to-play prompt, fits the title to the view, keeps
 * the menu music going and turns button notifications into requests to the game, the menus and the
 * platform. The references read from the template come first, since creation already writes
 * through them. The start step decides whether the shop deserves attention, and the frame step
 * waits for the right moment to fire the burst. Observers are added and removed from one shared
 * list of names.
 */
#include "screens/clSubMain.h"

#include <string>

#include <nlohmann/json.hpp>

#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuColorFader.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuScaler.h"
#include "presentation/clEffectPool.h"
#include "presentation/clMenuCamera.h"
#include "profile/clLocStrings.h"
#include "profile/clProfileManager.h"
#include "services/clGameCenter.h"
#include "services/clSettings.h"
#include "sound/clSoundManager.h"

namespace {

// The rate answer that means "rate now".
constexpr std::int32_t cRATE_NOW = 1;

} // namespace

void clSubMain::readTemplate(engine::TemplateReader& r) {
    // Each reference taken here is tested before use, so an empty one costs only its own part of
    // the screen.
    clSubMenu::readTemplate(r);
    pMainPivot = r.component<clMenuPositionComponent>("pMainPivot");
    pTitlePivot = r.component<clMenuPositionComponent>("pTitlePivot");
    titleSprite = r.component<engine::SpriteRenderer>("titleSprite");
    tapToPlayFader = r.component<clMenuColorFader>("tapToPlayFader");
    txtTapToPlay = r.component<engine::TextMesh>("txtTapToPlay");
    txtTapToPlayShadow = r.component<engine::TextMesh>("txtTapToPlayShadow");
    shopScaler = r.component<clMenuScaler>("shopScaler");
    shopBtn = r.object("shopBtn");
}

void clSubMain::onCreate() {
    const char* prompt = clLocStrings::mText(clLocStrings::cLST_SUB_MAIN_TAP_TO_PLAY);
    // The text and its shadow are separate meshes and must get the same string, or the shadow
    // would show other words.
    if (engine::TextMesh* t = txtTapToPlay.get()) t->setText(prompt);
    if (engine::TextMesh* t = txtTapToPlayShadow.get()) t->setText(prompt);
    // Only logged: without the pivot the springs skip it and the shop burst no longer waits for
    // the buttons to arrive.
    if (!pMainPivot) engine::logError("Main Pivot is null");
    mFitTitle();
    mPlayMenuMusic();
}

void clSubMain::mPlayMenuMusic() {
    clSoundManager* sound = clGameRefs::pSoundManager.get();
    if (!sound || !sound->mGetMusicCapabilities()) return;
    // Back from the options or the shop, it plays on where it was.
    if (sound->mIsMusicPlaying(clGameDefs::cMUSIC_NAME_DEFAULT)) return;
    // The check above goes by cMUSIC_NAME_DEFAULT and this call by cMUSIC_DEFAULT; both must mean
    // the same track, or each return to the menu would start it again.
    sound->mPlayMusic(clGameDefs::cMUSIC_DEFAULT, true, 0, 1.0f);
}

// Shrinks a title wider than the view and never enlarges one. With an orthographic size of 5 and
// an aspect of 0.5 the view is 2 * 5 * 0.5 = 5 units wide, so a title 6.25 wide is scaled by 0.8.
void clSubMain::mFitTitle() {
    engine::SpriteRenderer* title = titleSprite.get();
    const engine::Camera* camera = clMenuCamera::mRegistered();
    // With no menu camera registered yet, the title keeps its template scale. The width test also
    // rules out a division by zero below.
    if (!title || !camera || title->size.x <= 0) return;
    // The view as it is now: the screen may have changed since the camera started.
    const float viewWidth = 2.0f * camera->orthographicSize * camera->aspect();
    if (viewWidth <= 0 || viewWidth >= title->size.x) return;
    const float fit = viewWidth / title->size.x;
    // The same factor on both axes keeps the title's proportions; it replaces the local scale
    // rather than multiplying it.
    title->transform().setLocalScale(engine::Vec3(fit, fit, 1.0f));
}

// After every component of the screen has started, so that the scaler's own start does not undo
// the pulse. The burst is decided here too, but it goes off once the buttons have risen into
// view and the menu's fade-in is over: fired at once it would be over before anyone saw it.
void clSubMain::onStart() {
    const clProfileManager* profile = clGameRefs::pProfileManager.get();
    if (!profile || profile->mGetShopTokens() < cSHOP_HIGHLIGHT_TOKENS ||
        !profile->mGetProductsAvailableForPurchase())
        return;
    // This flag stays set for the state description, while the pending one is cleared when the
    // burst goes off.
    pShopHighlighted = true;
    pShopBurstPending = true;
    if (clMenuScaler* scaler = shopScaler.get()) scaler->ScaleIn(false);
}

void clSubMain::onFrame() {
    if (!pShopBurstPending) return;
    // Nor while the whole screen is still fading in from black.
    const clGameManager* gm = clGameRefs::pGameManager.get();
    if (gm && gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::FadeIn) return;
    const clMenuPositionComponent* pivot = pMainPivot.get();
    if (pivot) {
        const engine::Vec3 at = pivot->transform().localPosition();
        const engine::Vec2 place = pivot->WorkingShowingPosition();
        // Only x and y are compared, so a difference in depth cannot hold the burst back. The
        // pivot is measured each frame until it is within cSHOP_BURST_ARRIVAL of its place.
        if (glm::distance(engine::Vec2(at.x, at.y), place) > cSHOP_BURST_ARRIVAL) return;
    }
    // Cleared before firing, so a burst that cannot be made is not tried again every frame.
    pShopBurstPending = false;
    mFireParticle(clGameDefs::cPARTICLE_MENU_REWARD_COLLECT, engine::Vec3(0.0f), shopBtn.get());
}

void clSubMain::mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition,
                              engine::SceneObject* theParent) {
    if (aParticle.empty()) return;
    // A particle without a template is skipped quietly, before the pool is asked for it.
    if (!scene().templates().exists(clEffectPool::Path(aParticle))) return;
    engine::Ref<engine::SceneObject> effect = clEffectPool::Fire(scene(), aParticle);
    if (!effect) return; // the template's own error line says why
    // The parent is set before the position, which is local to it: the zero vector from the frame
    // step puts the burst on the shop button.
    effect->transform().setParent(theParent ? &theParent->transform() : nullptr, false);
    effect->transform().setLocalPosition(aPosition);
}

// [SECTION] Springs and observers

void clSubMain::SpringInComponents() {
    // The pivot and the title have delays of their own, so their movements can be staggered.
    if (clMenuPositionComponent* p = pMainPivot.get())
        p->SpringToShowingPosition(cMAIN_PIVOT_IN_DELAY);
    if (clMenuPositionComponent* p = pTitlePivot.get())
        p->SpringToShowingPosition(cTITLE_PIVOT_IN_DELAY);
}

void clSubMain::SpringOutComponents() {
    if (clMenuPositionComponent* p = pMainPivot.get())
        p->SpringToHiddenPosition(cMAIN_PIVOT_OUT_DELAY);
    if (clMenuPositionComponent* p = pTitlePivot.get())
        p->SpringToHiddenPosition(cTITLE_PIVOT_OUT_DELAY);
}

void clSubMain::RegisterObservers() {
    for (std::string_view name : cOBSERVED) clNotificationCenter::AddObserver(*this, name);
}

void clSubMain::UnRegisterObservers() {
    for (std::string_view name : cOBSERVED) clNotificationCenter::RemoveObserver(*this, name);
}

// [SECTION] Handlers

void clSubMain::NTF_BTN_PLAY(const clNotification& n) {
    (void)n;
    if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mEventMainMenuBtPlay();
}

void clSubMain::NTF_BTN_SHOP(const clNotification& n) {
    (void)n;
    if (clMenuManager* menu = clMenuManager::GetInstance())
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_SHOP);
}

void clSubMain::NTF_BTN_OPTIONS(const clNotification& n) {
    (void)n;
    if (clMenuManager* menu = clMenuManager::GetInstance())
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_OPTIONS);
}

void clSubMain::NTF_BTN_GAME_CENTER(const clNotification& n) {
    (void)n;
    clGameCenterWrapper::pInstance().mShowLeaderboard();
}

void clSubMain::NTF_BTN_RATE_APP(const clNotification& n) {
    (void)n;
    // Every platform other than iOS gets the Android page.
    const bool ios = scene().platform().kind() == engine::PlatformKind::IOS;
    const std::string& page = ios ? clSettings::mStorePageIOS() : clSettings::mStorePageAndroid();
    if (!page.empty()) scene().platform().openLink(page);
    if (clProfileManager* profile = clGameRefs::pProfileManager.get()) {
        // The answer is recorded even when no page is set and nothing opens, and it is set before
        // the save so that the save can include it.
        profile->mSetRate(cRATE_NOW);
        profile->mSaveData();
    }
}

void clSubMain::DescribeState(nlohmann::json& j) const {
    j["shopHighlighted"] = pShopHighlighted;
    j["shopBurstPending"] = pShopBurstPending;
    const engine::TextMesh* t = txtTapToPlay.get();
    // An empty string stands in for a missing mesh, so the key is always present.
    j["txtTapToPlay"] = t ? t->text() : "";
}
