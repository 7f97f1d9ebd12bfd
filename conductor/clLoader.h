#pragma once
// The entry of the game's own logic: a component on the root object "Loader" of the start scene.
// One load step a frame it creates the long-lived managers from their templates and registers
// them, lets the sound manager and the asset manager load over several frames, fades the screen
// to black and hands over to the game manager, then destroys its own object.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

class clLoader : public engine::Component {
public:
    enum class enPrgCtrl : std::int32_t { Null = 0, Login = 1, Title = 2, Logo = 3 };
    enum class enTitleCtrl : std::int32_t { Null = 0, FadeIn = 1, Load = 2, FadeOut = 3 };
    struct stLoadStep {
        std::int32_t pInner = 0; // frames spent in the current step
        std::int32_t pOuter = 0; // the current step
    };

    static constexpr std::int32_t cLOAD_STEP_COUNT = 10;
    static constexpr std::int32_t cFONT_SIZE_DEFAULT = 60;

    void mTitle();
    void mLoad();
    void mCreateAdManager();
    void mCreateSoundManager();
    void mCreateProfileManager();
    void mCreatePlayfield();
    void mCreateAssetManager();
    // The missions live across runs, so they are made once, with the game manager.
    void mCreateMissionSystem();
    void mCreateGameManager();
    void mCreateNewsManager();
    // The leaderboard's client signs in and reads the board here, not at the first game over.
    void mCreateGameCenter();
    void mFireParticles();
    void mFireParticle(std::string_view aParticle);

    const stLoadStep& mLoadStep() const { return pLoadStep; }
    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
    enTitleCtrl mTitleCtrl() const { return pTitleCtrl; }

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    // Instantiates a manager's template under its instance name; null (with a line saying so) when
    // this build has no such template yet.
    engine::SceneObject* mCreateManager(std::string_view aPath, std::string_view aName);
    void mHandOver();

    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
    enTitleCtrl pTitleCtrl = enTitleCtrl::Null;
    stLoadStep pLoadStep;
    float pLogoTime = 0;  // of the logo phase, never entered
    float pLoginTime = 0; // of the login phase, never entered
    std::int32_t pAR = 0;
};
