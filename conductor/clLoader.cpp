#include "conductor/clLoader.h"

#include <nlohmann/json.hpp>

#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/base/Log.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"
#include "playfield/clAssetManager.h"
#include "playfield/clPlayfield.h"
#include "presentation/clEffectPool.h"
#include "presentation/clScreenFader.h"
#include "profile/clProfileManager.h"
#include "services/clAdManager.h"
#include "services/clGameCenter.h"
#include "services/clNewsManager.h"
#include "services/clSettings.h"
#include "sound/clSoundManager.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clLoader::enPrgCtrl, {{clLoader::enPrgCtrl::Null, "Null"},
    {clLoader::enPrgCtrl::Login, "Login"}, {clLoader::enPrgCtrl::Title, "Title"},
    {clLoader::enPrgCtrl::Logo, "Logo"}})
NLOHMANN_JSON_SERIALIZE_ENUM(clLoader::enTitleCtrl, {{clLoader::enTitleCtrl::Null, "Null"},
    {clLoader::enTitleCtrl::FadeIn, "FadeIn"}, {clLoader::enTitleCtrl::Load, "Load"},
    {clLoader::enTitleCtrl::FadeOut, "FadeOut"}})
// clang-format on

namespace {
constexpr int kFadeDepth = -10;
const engine::Color kBlack(0, 0, 0, 1);
} // namespace

void clLoader::onCreate() {
    clGameRefs::pLoader = engine::Ref<clLoader>(this);
    engine::StateSummary::instance().add("clLoader", [this](nlohmann::json& j) {
        j["pPrgCtrl"] = pPrgCtrl;
        j["pTitleCtrl"] = pTitleCtrl;
        j["pLoadStep"] = {{"pInner", pLoadStep.pInner}, {"pOuter", pLoadStep.pOuter}};
    });
}

void clLoader::onDestroy() {
    engine::StateSummary::instance().remove("clLoader");
    engine::StateSummary::instance().add("clLoader",
                                         [](nlohmann::json& j) { j["handedOver"] = true; });
}

void clLoader::onStart() {
    // Loading begins at once, with no fade-in.
    pPrgCtrl = enPrgCtrl::Title;
    pTitleCtrl = enTitleCtrl::Load;
    pLoadStep.pInner = 0;
    pLoadStep.pOuter = 0;
}

void clLoader::onFrame() {
    switch (pPrgCtrl) {
    case enPrgCtrl::Title:
        mTitle();
        break;
    case enPrgCtrl::Null:
    case enPrgCtrl::Login:
    case enPrgCtrl::Logo:
        break;
    }
}

void clLoader::mTitle() {
    switch (pTitleCtrl) {
    case enTitleCtrl::Load:
        mLoad();
        break;
    case enTitleCtrl::FadeOut:
        if (clScreenFader::mFade(kFadeDepth, kBlack, 0, 1, 0.5f, false)) return;
        mHandOver();
        break;
    case enTitleCtrl::Null:
    case enTitleCtrl::FadeIn:
        break;
    }
}

void clLoader::mHandOver() {
    // The black layer at depth -10 stays; the main menu's fade-in at that depth takes it away.
    clMonoBase::pWarmUpDone = true;
    if (clGameManager* gm = clGameRefs::pGameManager.get())
        gm->mStart();
    else
        engine::logError("clLoader: no game manager to hand over to");
    clGameRefs::pLoader.reset();
    pPrgCtrl = enPrgCtrl::Null;
    pTitleCtrl = enTitleCtrl::Null;
    scene().destroy(object());
}

void clLoader::mLoad() {
    auto next = [this] { ++pLoadStep.pOuter; };
    // A repeated step counts its frames and moves on once its call answers true.
    auto repeat = [this](bool done) {
        ++pLoadStep.pInner;
        if (done) {
            ++pLoadStep.pOuter;
            pLoadStep.pInner = 0;
        }
    };
    switch (pLoadStep.pOuter) {
    case 0:
        mCreateAdManager();
        mCreateSoundManager();
        next();
        break;
    case 1:
        repeat(!clGameRefs::pSoundManager || clGameRefs::pSoundManager->mLoadAudio());
        break;
    case 2:
        mCreateProfileManager();
        mCreatePlayfield();
        mFireParticles();
        next();
        break;
    case 3:
        clGameData::mInitiate();
        next();
        break;
    case 4:
        next();
        break;
    case 5:
        mCreateAssetManager();
        next();
        break;
    case 6:
        repeat(!clGameRefs::pAssetManager || clGameRefs::pAssetManager->mPerformCache());
        break;
    case 7:
        // The newsfeed runs only where the settings name its list's address.
        if (!clSettings::mNewsfeedListUrl().empty()) mCreateNewsManager();
        mCreateGameCenter();
        next();
        break;
    case 8:
        mCreateMissionSystem();
        mCreateGameManager();
        next();
        break;
    case 9:
        pTitleCtrl = enTitleCtrl::FadeOut;
        pLoadStep.pOuter = 10;
        break;
    default:
        break;
    }
}

engine::SceneObject* clLoader::mCreateManager(std::string_view aPath, std::string_view aName) {
    engine::Templates& templates = scene().templates();
    if (!templates.exists(aPath)) {
        engine::log("clLoader: " + std::string(aPath) + " is not part of this build yet");
        return nullptr;
    }
    engine::Ref<engine::SceneObject> o = templates.instantiate(scene(), aPath);
    if (!o) return nullptr; // the template's own error lines say why
    o->setName(std::string(aName));
    return o.get();
}

void clLoader::mCreateAdManager() {
    if (engine::SceneObject* o =
            mCreateManager("Managers/AdManager", clGameDefs::cPREFAB_MANAGER_AD_NAME))
        clGameRefs::pAdManager = engine::Ref<clAdManager>(o->getComponent<clAdManager>());
}

void clLoader::mCreateSoundManager() {
    if (engine::SceneObject* o =
            mCreateManager("Managers/SoundManager", clGameDefs::cPREFAB_MANAGER_SOUND_NAME))
        clGameRefs::pSoundManager = engine::Ref<clSoundManager>(o->getComponent<clSoundManager>());
}

void clLoader::mCreateProfileManager() {
    if (engine::SceneObject* o =
            mCreateManager("Managers/ProfileManager", clGameDefs::cPREFAB_MANAGER_PROFILE_NAME))
        clGameRefs::pProfileManager =
            engine::Ref<clProfileManager>(o->getComponent<clProfileManager>());
}

void clLoader::mCreatePlayfield() {
    if (engine::SceneObject* o =
            mCreateManager(clGameDefs::cPREFAB_PLAYFIELD_PATH, clGameDefs::cPREFAB_PLAYFIELD_NAME))
        clGameRefs::pPlayfield = engine::Ref<clPlayfield>(o->getComponent<clPlayfield>());
}

void clLoader::mCreateAssetManager() {
    if (engine::SceneObject* o =
            mCreateManager("Managers/AssetManager", clGameDefs::cPREFAB_MANAGER_ASSET_NAME))
        clGameRefs::pAssetManager = engine::Ref<clAssetManager>(o->getComponent<clAssetManager>());
}

void clLoader::mCreateGameManager() {
    if (engine::SceneObject* o =
            mCreateManager("Managers/GameManager", clGameDefs::cPREFAB_MANAGER_GAME_NAME))
        clGameRefs::pGameManager = engine::Ref<clGameManager>(o->getComponent<clGameManager>());
}

void clLoader::mCreateMissionSystem() {
    // Lives as long as the game: its object start resets every mission's progress.
    mCreateManager("Managers/MissionSystem", clGameDefs::cPREFAB_MANAGER_MISSION_NAME);
}

void clLoader::mCreateNewsManager() {
    if (clGameRefs::pNewsManager) return;
    if (engine::SceneObject* o =
            mCreateManager("Managers/NewsManager", clGameDefs::cPREFAB_MANAGER_NEWS_NAME))
        clGameRefs::pNewsManager = engine::Ref<clNewsManager>(o->getComponent<clNewsManager>());
}

void clLoader::mCreateGameCenter() {
    clGameCenterWrapper::pInstance().mStartClient();
}

void clLoader::mFireParticles() {
    // Each effect fires once; behind it, spares wait in the effect pool for the bursts that a run
    // overlaps (gems going off side by side, turrets' shots landing together; the ball's own
    // burst comes once a run), so that no effect is built from its template during play.
    struct stWarm {
        const char* pEffect;
        std::size_t pSpares;
    };
    for (const stWarm& e :
         {stWarm{clGameDefs::cPARTICLE_COLLECT_GEM, 3}, stWarm{clGameDefs::cPARTICLE_SPAWN_GEM, 3},
          stWarm{clGameDefs::cPARTICLE_EXPLODE_GEM, 3}, stWarm{clGameDefs::cPARTICLE_PLAYER_HIT, 0},
          stWarm{clGameDefs::cPARTICLE_PROJECTILE_HIT, 3},
          stWarm{clGameDefs::cPARTICLE_ENEMY_HIT, 3}}) {
        mFireParticle(e.pEffect);
        const std::string path = clEffectPool::Path(e.pEffect); // its own copy: building reuses
        if (e.pSpares > 0 && scene().templates().exists(path))
            clEffectPool::Warm(scene(), path, e.pSpares);
    }
}

void clLoader::mFireParticle(std::string_view aParticle) {
    if (aParticle.empty()) return;
    if (!scene().templates().exists(clEffectPool::Path(aParticle))) {
        engine::log("clLoader: " + clEffectPool::Path(aParticle) +
                    " is not part of this build yet");
        return;
    }
    // Through the effect pool, so that the instance waits there for the first firing in play
    // instead of a template build in the middle of a run.
    engine::SceneObject* o = clEffectPool::Fire(scene(), aParticle).get();
    if (!o) return;
    // Behind the black loading screen, out of sight; the effect ends itself.
    if (clGameRefs::pPlayfield)
        o->transform().setParent(
            clGameRefs::pPlayfield->mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE), true);
    o->transform().setPosition(engine::Vec3(0, 0, -50));
}
