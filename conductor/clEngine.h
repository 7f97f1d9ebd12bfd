#pragma once
// The per-run object that owns the player ball and the dispenser: it creates both while the main
// menu shows, starts them when a run begins, drives the scripted tutorial, and turns the ball's
// hit into the game manager's game-over event one frame later.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class clDispenser;
class clPlayer;

class clEngine : public engine::Component {
public:
    enum class enPrgCtrl : std::int32_t {
        Null = 0,
        Initiate = 1,
        Tutorial = 2,
        Idle = 3,
        Start = 4,
        Process = 5,
        GameOver = 6
    };
    enum class enTutorialCtrl : std::int32_t {
        Null = 0,
        Start = 1,
        TouchDown = 2,
        Idle = 3,
        TouchUp = 4,
        Done = 5
    };
    struct stPlayer {
        engine::Ref<engine::SceneObject> pObject;
        engine::Ref<clPlayer> pScript;
    };
    struct stTutorial {
        enTutorialCtrl pCtrl = enTutorialCtrl::Null;
        enTutorialCtrl pNext = enTutorialCtrl::Null; // the step after Idle
        float pTime = 0;
        float pTouchTime = 0;         // not used
        std::int32_t pTouchCount = 0; // scripted stops so far
        bool pPlayerControl = false;  // a scripted stop is pending
        bool pShowButton = false;     // the tutorial's OK button has been shown
    };

    void mInitiate();
    void mCreatePlayer();
    void mCreateDispenser();
    // The run's start sequence hands over control.
    void mEnabled();

    // [SECTION] Calls up from the play field and the themes
    // The ball was hit.
    void mEventPlayerGameOver();
    // A gem was collected or smashed: its slot is free again.
    void mEventItemDeactivate(std::int32_t aIdx);
    // The theme manager's new ball look, put on the run's ball.
    void mChangePlayerMaterial();
    void mChangePlayerMaterialNext();

    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
    // Read by the tutorial screen: whether the scripted run already offered its button.
    const stTutorial& mTutorialState() const { return pTutorial; }
    clPlayer* mPlayer() const;
    clDispenser* mDispenser() const;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void mTutorial();

    bool pEnabled = false;
    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
    float pTime = 0;
    stPlayer pPlayer;
    engine::Ref<clDispenser> pDispenser;
    stTutorial pTutorial;
};
