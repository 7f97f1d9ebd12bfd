/*
 * Reads themes and ball materials from templates and pushes one theme's values into the camera
 * background, the shared track materials and the static menu colours. The start, the stepping
 * methods and the debug flags all go through ApplyThemeID, which checks the id before it changes
 * anything. The order matters: readTemplate fills the lists, onCreate picks the default index, and
 * onStart finds the camera and applies the theme.
 */
#include "presentation/clThemeManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "conductor/clEngine.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"
#include "engine/templates/TemplateReader.h"
#include "presentation/clMainCamera.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clThemeManager::eThemeMode, {
    {clThemeManager::eThemeMode::STOP, "STOP"}, {clThemeManager::eThemeMode::REPEAT, "REPEAT"},
    {clThemeManager::eThemeMode::SHUFFLE, "SHUFFLE"}})
// clang-format on

namespace {

constexpr const char* cSUMMARY = "clThemeManager";

// [r, g, b, a] in 0..255; a missing alpha is opaque.
stColor32 readColor32(engine::TemplateReader& r, std::string_view key, stColor32 fallback) {
    // A missing key or a list of fewer than three numbers gives the fallback; numbers after the
    // fourth are ignored.
    if (!r.has(key)) return fallback;
    const std::vector<int> v = r.integers(key);
    if (v.size() < 3) {
        engine::logError("clTheme: \"" + std::string(key) + "\" wants [r, g, b] or [r, g, b, a]");
        return fallback;
    }
    // Clamped before the narrowing, which would wrap otherwise: [300, -5, 20] becomes 255, 0, 20
    // with alpha 255.
    auto channel = [](int c) { return static_cast<std::uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c); };
    return {channel(v[0]), channel(v[1]), channel(v[2]), channel(v.size() > 3 ? v[3] : 255)};
}

// The reader is taken by value so that the temporary returned by record() can be passed straight
// in.
clTheme::stColorMat readColorMat(engine::TemplateReader r) {
    clTheme::stColorMat m;
    m.mainColor = readColor32(r, "mainColor", m.mainColor);
    m.topLight = r.number("topLight", 1);
    m.rightLight = r.number("rightLight", 1);
    m.frontLight = r.number("frontLight", 1);
    // The fallback here is black with zero alpha, unlike the opaque white of a default stColor32.
    m.rimColor = readColor32(r, "rimColor", stColor32{0, 0, 0, 0});
    m.rimPower = r.number("rimPower", 1);
    return m;
}

void applyColorMat(engine::Material* aMaterial, const clTheme::stColorMat& aValues) {
    // A material the manager's template did not supply is skipped, and the rest of the theme still
    // applies.
    if (!aMaterial) return;
    aMaterial->setColor("_MainColor", aValues.mainColor.mToColor());
    aMaterial->setNumber("_TopLight", aValues.topLight);
    aMaterial->setNumber("_RightLight", aValues.rightLight);
    aMaterial->setNumber("_FrontLight", aValues.frontLight);
    aMaterial->setColor("_RimColor", aValues.rimColor.mToColor());
    aMaterial->setNumber("_RimPower", aValues.rimPower);
}

nlohmann::json toJson(const stColor32& c) {
    return {c.r, c.g, c.b, c.a};
}

} // namespace

engine::Color stColor32::mToColor() const {
    // Maps 0..255 to 0..1: 51 becomes 0.2 and 255 becomes 1.
    return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// [SECTION] A theme

void clTheme::readTemplate(engine::TemplateReader& r) {
    // keys: listed above the declaration in the header
    themeName = r.text("themeName", "");
    engine::TemplateReader cam = r.record("cameraColor");
    // The member's present value is the fallback, so a key left out changes nothing.
    cameraColor.mainColor = readColor32(cam, "mainColor", cameraColor.mainColor);
    cameraColor.topColor = readColor32(cam, "topColor", cameraColor.topColor);
    cameraColor.bottomColor = readColor32(cam, "bottomColor", cameraColor.bottomColor);
    cameraColor.ratio = cam.number("ratio", 0);
    roadMaterial = readColorMat(r.record("roadMaterial"));
    sideWalkMaterial = readColorMat(r.record("sideWalkMaterial"));
    sideLedgeMaterial = readColorMat(r.record("sideLedgeMaterial"));
    engine::TemplateReader shadow = r.record("sideShadowMaterial");
    sideShadowMaterial.color = readColor32(shadow, "color", sideShadowMaterial.color);
    engine::TemplateReader menus = r.record("menusColor");
    menusColor.mainTheme = readColor32(menus, "mainTheme", menusColor.mainTheme);
    menusColor.gameOverSunText = readColor32(menus, "gameOverSunText", menusColor.gameOverSunText);
    menusColor.tutorialText = readColor32(menus, "tutorialText", menusColor.tutorialText);
    menusColor.tutorialButton = readColor32(menus, "tutorialButton", menusColor.tutorialButton);
}

// [SECTION] The manager

void clThemeManager::readTemplate(engine::TemplateReader& r) {
    // keys: listed above the declaration in the header
    defaultTheme = r.integer("defaultTheme", 0);
    const std::string m = r.text("mode", "STOP");
    // Any other text, a misspelt mode included, means STOP.
    mode = m == "REPEAT"    ? eThemeMode::REPEAT
           : m == "SHUFFLE" ? eThemeMode::SHUFFLE
                            : eThemeMode::STOP;
    themes.clear();
    for (const engine::Ref<engine::SceneObject>& ref : r.objects("themes")) {
        engine::SceneObject* o = ref.get();
        clTheme* t = o ? o->getComponent<clTheme>() : nullptr;
        // A skipped object takes no id, so later themes move down: if the second of three has no
        // clTheme, the third becomes theme 1.
        if (!t) {
            engine::logError("clThemeManager: a theme object carries no clTheme");
            continue;
        }
        themes.emplace_back(t);
    }
    mainCameraPath = r.text("mainCameraPath", "/CameraRig/Main Camera");
    roadMaterial = r.material("roadMaterial");
    sideWalkMaterial = r.material("sideWalkMaterial");
    sideLedgeMaterial = r.material("sideLedgeMaterial");
    sideShadowMaterial = r.material("sideShadowMaterial");
    playerMaterials = r.materials("playerMaterials");
    greyMaterial = r.material("greyMaterial");
    playerExplosionColor.clear();
    // Flat [r, g, b, a, r, g, b, a, ...] in 0..1.
    if (r.has("playerExplosionColor")) {
        const std::vector<float> v = r.numbers("playerExplosionColor");
        // Only complete groups of four are read: ten numbers give two colours and the last two are
        // dropped.
        for (std::size_t i = 0; i + 3 < v.size(); i += 4)
            playerExplosionColor.emplace_back(v[i], v[i + 1], v[i + 2], v[i + 3]);
    }
}

void clThemeManager::onCreate() {
    takeScreenShotsProcess = -1;
    instance = engine::Ref<clThemeManager>(this);
    darken = false;
    // Only the index is set here; nothing is coloured until onStart applies it.
    currentTheme = defaultTheme;
    // A wrong count is reported but not fatal, as mPlayerMaterial checks the range at each lookup.
    if (playerMaterials.size() != static_cast<std::size_t>(clGameDefs::cNUMBER_PRODUCTS))
        engine::logError("clThemeManager: " + std::to_string(playerMaterials.size()) +
                         " ball materials for " + std::to_string(clGameDefs::cNUMBER_PRODUCTS) +
                         " balls");
    engine::StateSummary::instance().add(cSUMMARY, [this](nlohmann::json& j) { describe(j); });
}

// The game camera exists by now (it is a root of the start scene made before this one), and the
// start theme goes on before the first frame is drawn.
void clThemeManager::onStart() {
    // A camera already set is kept. The path is tried next, and the game's camera reference serves
    // only when the path finds no object.
    if (!mainCamera) {
        if (engine::SceneObject* o = scene().find(mainCameraPath))
            mainCamera = engine::Ref<engine::Camera>(o->getComponent<engine::Camera>());
        else if (clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript)
            mainCamera = engine::Ref<engine::Camera>(clGameRefs::pMainCamera->pScript->mCamera());
    }
    if (!mainCamera) engine::logWarning("clThemeManager: no game camera to colour");
    LoadPreferences();
}

void clThemeManager::onDestroy() {
    // Only the registered manager clears the reference and the summary entry, so one that has been
    // replaced does not remove its successor's.
    if (instance.get() == this) {
        instance = {};
        engine::StateSummary::instance().remove(cSUMMARY);
    }
}

void clThemeManager::onFrame() {
    // Each flag is cleared as it is served, so one set gives one action. With both theme flags
    // raised the default goes on first and is then stepped past: default 0 of three themes ends on
    // 1.
    if (DEBUG_ForceDefaultTheme) {
        DEBUG_ForceDefaultTheme = false;
        ApplyThemeID(defaultTheme);
    }
    if (DEBUG_NextThemeTrigger) {
        DEBUG_NextThemeTrigger = false;
        mDebugNextTheme();
    }
    // The flag stays raised until the engine and its script exist, so an early request is served
    // later.
    if (DEBUG_PlayerNext && clGameRefs::pEngine && clGameRefs::pEngine->pScript) {
        DEBUG_PlayerNext = false;
        clGameRefs::pEngine->pScript->mChangePlayerMaterialNext();
    }
}

void clThemeManager::ApplyThemeID(std::int32_t themeID) {
    // Checked before currentTheme is written, so a refused id leaves the applied theme and its
    // index in step. The sign test has to precede the cast, which would turn -1 into a huge index.
    if (themeID < 0 || themeID >= mThemeCount() || !themes[static_cast<std::size_t>(themeID)]) {
        engine::logError("clThemeManager::ApplyThemeID: no theme " + std::to_string(themeID) +
                         " among " + std::to_string(mThemeCount()));
        return;
    }
    currentTheme = themeID;
    const clTheme& t = *themes[static_cast<std::size_t>(themeID)];
    if (engine::Camera* cam = mainCamera.get())
        cam->background = t.cameraColor.mainColor.mToColor();
    applyColorMat(roadMaterial, t.roadMaterial);
    applyColorMat(sideWalkMaterial, t.sideWalkMaterial);
    applyColorMat(sideLedgeMaterial, t.sideLedgeMaterial);
    if (sideShadowMaterial)
        sideShadowMaterial->setColor("_Color", t.sideShadowMaterial.color.mToColor());
    // Copies in static members: they can be read without a manager and keep the last applied
    // values after it is destroyed.
    themeMainColor = t.menusColor.mainTheme;
    themeSunTextColor = t.menusColor.gameOverSunText;
    themeTutorialButtonColor = t.menusColor.tutorialButton;
    themeTutorialTextColor = t.menusColor.tutorialText;
}

void clThemeManager::LoadPreferences() {
    // Since onStart calls this, a mode read from the template lasts only until then, and NextTheme
    // does nothing until the mode is changed.
    mode = eThemeMode::STOP;
    ApplyThemeID(currentTheme);
}

void clThemeManager::NextTheme() {
    if (DEBUG_DisableNextTheme || mode == eThemeMode::STOP || themes.empty()) return;
    std::int32_t next = currentTheme;
    if (mode == eThemeMode::REPEAT) {
        // With three themes, 0 goes to 1 and 2 goes back to 0.
        next = currentTheme + 1 >= mThemeCount() ? 0 : currentTheme + 1;
    } else {
        next = scene().random().range(0, mThemeCount());
    }
    ApplyThemeID(next);
}

void clThemeManager::mDebugNextTheme() {
    // An empty list returns quietly here; ApplyThemeID would log an error for it.
    if (themes.empty()) return;
    ApplyThemeID(currentTheme + 1 >= mThemeCount() ? 0 : currentTheme + 1);
}

engine::Material* clThemeManager::mPlayerMaterial(std::int32_t aBall) const {
    // An empty slot in the list counts as missing too, so callers must be ready for null.
    if (aBall < 0 || aBall >= static_cast<std::int32_t>(playerMaterials.size()) ||
        !playerMaterials[static_cast<std::size_t>(aBall)]) {
        engine::logError("clThemeManager: no material for ball " + std::to_string(aBall));
        return nullptr;
    }
    return playerMaterials[static_cast<std::size_t>(aBall)];
}

void clThemeManager::describe(nlohmann::json& j) const {
    j["currentTheme"] = currentTheme;
    // The range is tested again because onCreate copies defaultTheme unchecked; a bad index gives
    // an empty name here.
    const clTheme* t = currentTheme >= 0 && currentTheme < mThemeCount()
                           ? themes[static_cast<std::size_t>(currentTheme)].get()
                           : nullptr;
    j["themeName"] = t ? t->themeName : "";
    // Written as its name, such as "STOP", through the enum table at the top.
    j["mode"] = mode;
    j["defaultTheme"] = defaultTheme;
    j["themeCount"] = mThemeCount();
    j["themeMainColor"] = toJson(themeMainColor);
}
