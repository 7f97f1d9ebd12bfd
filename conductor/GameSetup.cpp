/*
 * Takes a runtime from empty to a built start scene. startGame registers the component types,
 * resets shared state, loads the settings, installs the native plugin and names the layers, and
 * only then instantiates the root templates listed in the start scene's JSON. That order matters:
 * the types must be registered, and the settings and layers ready, before objects are built from
 * templates. The game data is also added to the state summary, where the enum table below turns
 * the game mode into a name.
 */
#include "conductor/GameSetup.h"

#include <nlohmann/json.hpp>

#include "conductor/FrameRate.h"
#include "conductor/clEngine.h"
#include "conductor/clGameManager.h"
#include "conductor/clLoader.h"
#include "conductor/clSplashLoader.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "core/clNotificationCenter.h"
#include "engine/base/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateSummary.h"
#include "menu/MenuComponents.h"
#include "menu/TouchComponents.h"
#include "missions/MissionComponents.h"
#include "playfield/PlayfieldComponents.h"
#include "presentation/PresentationComponents.h"
#include "profile/ProfileComponents.h"
#include "screens/ScreenComponents.h"
#include "services/ServicesComponents.h"
#include "services/clSettings.h"
#include "sound/SoundComponents.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clGameData::enGameMode, {{clGameData::enGameMode::Null, "Null"},
    {clGameData::enGameMode::Tutorial, "Tutorial"}, {clGameData::enGameMode::Normal, "Normal"}})
// clang-format on

namespace gyrolla {

namespace {

constexpr const char* kStartScene = "Scenes/Start";

// The string is the key a type is registered under and is separate from the C++ name, so renaming
// a class does not change it.
void registerConductorComponents(engine::ComponentRegistry& r) {
    r.add<clLoader>("clLoader");
    r.add<clEngine>("clEngine");
    r.add<clSplashLoader>("clSplashLoader");
    r.add<FrameRate>("FrameRate");
    r.add<clGameManager>("clGameManager");
}

void registerCoreComponents(engine::ComponentRegistry& r) {
    r.add<clNotificationCenter>("clNotificationCenter");
}

// The layers get their numbers in one fixed order, so that masks mean the same in every run.
void nameLayers(engine::Layers& layers) {
    // The calls are made only for their effect of giving each name its number; the result is
    // dropped. A new name belongs at the end, since one put in the middle would shift the numbers
    // after it.
    for (const char* name :
         {clGameDefs::cLAYERMASK_GROUND, clGameDefs::cLAYERMASK_SOLID,
          clGameDefs::cLAYERMASK_PLAYER, clGameDefs::cLAYERMASK_ENEMY,
          clGameDefs::cLAYERMASK_TRIGGER, "SwipeControl", "UI", "Menu", "Share", "HUD"})
        layers.index(name);
}

// Reads static data at the moment of the call, so unlike clEngine's summary it captures no object
// and needs no removal when one is destroyed.
void describeGameData(nlohmann::json& j) {
    const auto& d = clGameData::pProperties;
    const auto& g = clGameData::pGame;
    const auto& p = clGameData::pPlayer;
    const auto& l = clGameData::pLocalization;
    j["pPaused"] = clGameData::pPaused;
    j["pProperties"] = {{"pScore", d.pScore}, {"pTokens", d.pTokens}};
    j["pGame"] = {{"pMode", g.pMode},      {"pRunning", g.pRunning}, {"pActive", g.pActive},
                  {"pRated", g.pRated},    {"pPaused", g.pPaused},   {"pSpeed", g.pSpeed},
                  {"pTransit", g.pTransit}};
    j["pPlayer"] = {{"pID", p.pID},
                    {"pMove", p.pMove},
                    {"pPosition", {p.pPosition.x, p.pPosition.y, p.pPosition.z}},
                    {"pRotation", {p.pRotation.x, p.pRotation.y, p.pRotation.z, p.pRotation.w}},
                    {"pNodeIdx", p.pNodeIdx},
                    {"pIdleTime", p.pIdleTime},
                    {"pKilled", p.pKilled}};
    j["pLocalization"] = {{"pCountry", l.pCountry},
                          {"pLanguage", l.pLanguage},
                          {"pLanguageIdx", l.pLanguageIdx},
                          {"pEurope", l.pEurope}};
    j["pPatternIdx"] = clGameData::pPatternIdx;
    // This enum has no name table, so the text is chosen by hand: every value other than Normal is
    // written as "Special".
    j["pPatternType"] =
        clGameData::pPatternType == clGameData::enPatternType::Normal ? "Normal" : "Special";
}

} // namespace

// startGame calls this itself; code that builds only parts of the game has to call it before it
// instantiates their templates.
void registerGameComponents(engine::Runtime& runtime) {
    engine::ComponentRegistry& r = runtime.registry();
    registerConductorComponents(r);
    registerCoreComponents(r);
    registerPlayfieldComponents(r);
    registerMissionComponents(r);
    registerSoundComponents(r);
    registerProfileComponents(r);
    registerServicesComponents(r);
    registerPresentationComponents(r);
    registerTouchComponents(r);
    registerMenuComponents(r);
    registerScreenComponents(r);
}

// The result is false when the scene file cannot be read or parsed, and also when a single root
// fails. In the second case the roots that did build stay in the scene.
bool startGame(engine::Runtime& runtime) {
    registerGameComponents(runtime);
    clGameRefs::mClear();
    resetScreenLaunchState();
    clSettings::mLoad();
    installNativePlugin(runtime.platform());
    nameLayers(runtime.scene().layers());
    engine::StateSummary::instance().add("clGameData", describeGameData);

    // The start scene is a list of root objects, each a template of its own.
    std::vector<std::uint8_t> bytes;
    const auto file = runtime.assets().file(kStartScene, ".json");
    nlohmann::json scene;
    try {
        // A failed read is thrown so that it shares one handler and one log message with a JSON
        // syntax error.
        if (!runtime.assets().read(file, bytes))
            throw std::runtime_error("cannot read " + file.string());
        scene = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const std::exception& e) {
        engine::logError(std::string("startGame: ") + kStartScene + ".json: " + e.what());
        return false;
    }
    bool ok = true;
    // A scene object without "roots" yields an empty array: nothing is built and the start still
    // counts as a success.
    for (const auto& root : scene.value("roots", nlohmann::json::array())) {
        // The type is tested first because get<std::string>() throws on anything but a string; a
        // number in the list is logged as a bad root instead.
        if (!root.is_string() ||
            !runtime.templates().instantiate(runtime.scene(), root.get<std::string>())) {
            engine::logError(std::string("startGame: cannot build the start scene's ") +
                             root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            // The loop carries on after a failure, so one start logs every root that cannot be
            // built.
            ok = false;
        }
    }
    return ok;
}

} // namespace gyrolla
