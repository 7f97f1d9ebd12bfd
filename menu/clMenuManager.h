#pragma once
// The menus are a stack of one: at most one screen is shown, and this manager switches between
// them. Requests only fill a buffer; the frame step serves them one step per frame, so a switch
// takes three frames (spring out; load and spring in; settle). The outgoing screen is destroyed
// half a second after it was sent away, whatever its pivots are doing by then.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class SceneObject;
} // namespace engine
class clPopupManager;
class clSubMenu;

class clMenuManager : public engine::Component, public clNotifiable {
public:
    enum class STATE : std::int32_t {
        NOT_INITIALIZED = 0,
        INITIALIZE = 1,
        IDLE = 2,
        TRANSITION_OUT = 3,
        TRANSITION_IN = 4,
        OFFLINE = 5, // no screen: the game is being played
        WAITING = 6, // kept for the saved state's numbering; never entered
    };

    struct stIdleStateTasks {
        float elapsedTime = 0;     // seconds idle with nothing pending
        bool newsfeedDone = false; // cleared, never set
        void ResetSystem() {
            elapsedTime = 0;
            newsfeedDone = false;
        }
    };

    static constexpr std::int32_t SUB_IDX_NONE = -1;
    static constexpr std::int32_t SUB_IDX_MAIN_MENU = 0;
    static constexpr std::int32_t SUB_IDX_OPTIONS = 1;
    static constexpr std::int32_t SUB_IDX_GAME_OVER = 2;
    static constexpr std::int32_t SUB_IDX_TUTORIAL = 3;
    static constexpr std::int32_t SUB_IDX_PAUSE = 4; // leaves by the game manager's clear
    static constexpr std::int32_t SUB_IDX_SHOP = 5;
    static constexpr std::int32_t SUB_IDX_MISSIONS = 6;
    // Shown only where something asks for them: nothing in the game's own flow does.
    static constexpr std::int32_t SUB_IDX_VICTORY = 7;
    static constexpr std::int32_t SUB_IDX_DEBUG_CONSOLE = 8;
    // The key that opens and closes the developers' console; it does so only when
    // sDevConsoleKey is set (a game started for development), never in a player's game.
    static constexpr const char* cDEV_CONSOLE_KEY = "F1";
    static inline bool sDevConsoleKey = false;

    static clMenuManager* GetInstance() { return instance.get(); }

    // After object start; the first request is initializationMenuIndex.
    void Initialize();
    // A later request before the frame step gets to it replaces the earlier one.
    void RequestMenuIndex(std::int32_t menuIdx);
    // The shown screen leaves and nothing replaces it.
    void RequestClearMenu() { requestedClearMenus = true; }
    // A request may still be pending.
    bool IsMenuIdle() const;
    // The index names a screen whose template is in the game.
    bool HasScreen(std::int32_t aIndex) const;
    void CheckIdleTasks();
    void RequestEnableMenuCamera() {}
    void RequestDisableMenuCamera() {}

    STATE CurrentState() const { return pCurrentState; }
    clSubMenu* SubMenu() const;
    // The state summary's section: the machine, the indices, the shown screen.
    void Describe(nlohmann::json& j) const;

    // Notification handlers.
    void NTF_GO_MAIN_MENU(const clNotification& n);
    void NTF_GO_PREVIOUS(const clNotification& n);
    // "result" 0: the player chose to see the promoted game; its store page opens.
    void NTF_NEWSFEED_RESULT(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    // Replies of the phone's share sheet, relayed to the game-over screen; the text is ignored.
    void IOS_MSG_SHARE_COMPLETED(std::string_view msg);
    void IOS_MSG_SHARE_FAILED(std::string_view msg);

    // Keys: initializationMenuIndex, pSubMenus, SubMenuShadowPrefab, pPopupManager.
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onMessage(std::string_view message, std::string_view argument) override;
    void onDestroy() override;

    static inline const std::string cPREFAB_SUB_MENUS_PATH = "Menus/SubMenus/";
    static constexpr float TIME_TO_DELETE_OLD_SUB_MENU_DELAY = 0.5f;

    static inline engine::Ref<clMenuManager> instance;

    STATE pCurrentState = STATE::NOT_INITIALIZED;
    std::int32_t initializationMenuIndex = SUB_IDX_MAIN_MENU; // first screen
    std::vector<std::string> pSubMenus;                       // template names by index
    std::int32_t activeSubMenuIndex = SUB_IDX_NONE;           // shown now
    std::int32_t previousSubMenuIndex = SUB_IDX_NONE;         // shown before
    engine::Ref<clSubMenu> pSubMenu;                          // the shown screen's base
    std::string SubMenuShadowPrefab;                          // template path, or empty
    engine::Ref<clPopupManager> pPopupManager;                // opens and closes the popups
    engine::Ref<engine::Camera> pMenuCameraObject;            // the root object "MenuCamera"
    std::int32_t requestedMenuIndexBuffer = SUB_IDX_NONE;     // pending request
    bool requestedClearMenus = false;                         // pending clear
    bool requestedDisableMenuCamera = false;                  // cleared with every request
    float cameraDisableRequestElapsedTime = 0;                // cleared at initialisation
    stIdleStateTasks idleTasks;

private:
    void InitializeStep();
    void DevConsoleKey();
    void IdleStep();
    void TransitionOutStep();
    void TransitionInStep();
    // Spring out, then unregister.
    void SpringOut(clSubMenu& aSubMenu);
    // The template for the index, or empty with one warning when no screen has that index.
    const std::string* ScreenName(std::int32_t aIndex) const;
    engine::Ref<engine::SceneObject> Instantiate(std::int32_t aIndex);
    // Sends the shown screen away: destroyed after the delay, forgotten now.
    void ReleaseShown();

    engine::Ref<engine::SceneObject> pSubMenuObject; // the shown screen's instance
    std::int32_t loadingSubMenuIndex = SUB_IDX_NONE; // instantiated, settling next frame

    static constexpr tNotificationHandler<clMenuManager> cHandlers[] = {
        {"NTF_GO_PREVIOUS", &clMenuManager::NTF_GO_PREVIOUS},
        {"NTF_GO_MAIN_MENU", &clMenuManager::NTF_GO_MAIN_MENU},
        {"NTF_NEWSFEED_RESULT", &clMenuManager::NTF_NEWSFEED_RESULT},
    };
    struct stMessage {
        std::string_view pName;
        void (clMenuManager::*pHandler)(std::string_view);
    };
    static constexpr stMessage cMessages[] = {
        {"IOS_MSG_SHARE_COMPLETED", &clMenuManager::IOS_MSG_SHARE_COMPLETED},
        {"IOS_MSG_SHARE_FAILED", &clMenuManager::IOS_MSG_SHARE_FAILED},
    };
};
