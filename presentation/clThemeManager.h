#pragma once
// The look of the track and the balls. A theme is a set of colours and light values placed on a
// scene object; the manager pushes the chosen one into the game camera's background and into the
// shared materials of the road, the sidewalk, the side ledge and the side shadow, so every piece
// of track that uses them changes at once. It also holds the ball materials by ball number and
// the grey of a locked ball, which the shop, the unlock popup and the share picture read.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Material;
} // namespace engine

// An 8-bit RGBA colour as the theme records hold it.
struct stColor32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    engine::Color mToColor() const;
    bool operator==(const stColor32&) const = default;
};

// One theme: its values are set on its scene object.
class clTheme : public engine::Component {
public:
    struct stCamera {
        stColor32 mainColor; // the only one applied: the game camera's background
        stColor32 topColor;
        stColor32 bottomColor;
        float ratio = 0;
    };
    struct stColorMat {
        stColor32 mainColor;
        float topLight = 1, rightLight = 1, frontLight = 1;
        stColor32 rimColor;
        float rimPower = 1;
    };
    struct stColor {
        stColor32 color;
    };
    struct stMenuColor {
        stColor32 mainTheme, gameOverSunText, tutorialText, tutorialButton;
    };

    // Keys: themeName (for the state summary), cameraColor {mainColor, topColor, bottomColor,
    // ratio}, roadMaterial / sideWalkMaterial / sideLedgeMaterial {mainColor, topLight,
    // rightLight, frontLight, rimColor, rimPower}, sideShadowMaterial {color}, menusColor
    // {mainTheme, gameOverSunText, tutorialText, tutorialButton}. Colours are [r, g, b, a] in
    // 0..255.
    void readTemplate(engine::TemplateReader& r) override;

    std::string themeName;
    stCamera cameraColor;
    stColorMat roadMaterial, sideWalkMaterial, sideLedgeMaterial;
    stColor sideShadowMaterial;
    stMenuColor menusColor;
};

class clThemeManager : public engine::Component {
public:
    enum class eThemeMode : std::int32_t { STOP = 0, REPEAT = 1, SHUFFLE = 2 };

    static clThemeManager* GetInstance() { return instance.get(); }

    // An id outside the list is an error line and changes nothing.
    void ApplyThemeID(std::int32_t themeID);
    // The start theme: mode STOP, then the current theme applied.
    void LoadPreferences();
    // Nothing in STOP or while DEBUG_DisableNextTheme; REPEAT steps on and wraps to 0; SHUFFLE
    // draws any theme (the same may come again).
    void NextTheme();
    // The next theme in order whatever the mode.
    void mDebugNextTheme();
    void SetMode(eThemeMode theMode) { mode = theMode; }
    eThemeMode GetMode() const { return mode; }
    void Darken() {
        darken = true;
        darkenTime = 0;
    }

    // The ball's material, or null (with an error line) for a number outside the shop.
    engine::Material* mPlayerMaterial(std::int32_t aBall) const;
    engine::Material* mGreyMaterial() const { return greyMaterial; }
    std::int32_t mThemeCount() const { return static_cast<std::int32_t>(themes.size()); }

    // Keys: defaultTheme (0), mode ("STOP", "REPEAT", "SHUFFLE"), themes (["@Path#clTheme"]),
    // mainCameraPath (root path of the game camera, "/CameraRig/Main Camera"), roadMaterial,
    // sideWalkMaterial, sideLedgeMaterial, sideShadowMaterial, playerMaterials (56 paths in ball
    // order), greyMaterial, playerExplosionColor (flat rgba list, 0..1).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;
    void describe(nlohmann::json& j) const;

    static inline engine::Ref<clThemeManager> instance;
    // Menu colours published by the applied theme; opaque white until one is applied.
    static inline stColor32 themeMainColor, themeSunTextColor, themeSunColor,
        themeTutorialTextColor, themeTutorialButtonColor;
    static inline std::int32_t DEBUG_storeScreenshotID = 0; // kept for the screenshot tool

    std::int32_t currentTheme = 0; // index into themes
    eThemeMode mode = eThemeMode::STOP;
    std::int32_t defaultTheme = 0; // the start theme
    std::vector<engine::Ref<clTheme>> themes;
    engine::Ref<engine::Camera> mainCamera; // whose background is themed
    engine::Material* roadMaterial = nullptr;
    engine::Material* sideWalkMaterial = nullptr;
    engine::Material* sideLedgeMaterial = nullptr;
    engine::Material* sideShadowMaterial = nullptr;
    // Debug toggles, set by hand while testing; the frame step serves and clears them.
    bool DEBUG_DisableNextTheme = false;
    bool DEBUG_NextThemeTrigger = false;
    bool DEBUG_ForceDefaultTheme = false;
    bool DEBUG_PlayerNext = false;
    std::vector<engine::Material*> playerMaterials; // one per ball, by ball number
    engine::Material* greyMaterial = nullptr;       // a locked ball
    std::vector<engine::Color> playerExplosionColor;
    // Reserved for store screenshots; nothing reads them.
    bool DEBUG_TakeScreens1 = false, DEBUG_TakeScreens2 = false;
    std::int32_t takeScreenShotsProcess = -1;
    bool takeScreenShotsWaitStable = false, takeScreenShotsFrameRender = false;
    bool darken = false; // set by Darken; nothing reads it
    float darkenTime = 0;

private:
    std::string mainCameraPath;
};
