/*
 * Switches menu screens with a state machine that onFrame() advances by at most one step per
 * frame. Requests come from callers, notifications or the console key and leave an index or a
 * clear flag for the steps to find. IdleStep() sends the shown screen off, TransitionOutStep()
 * releases it and builds the next, and TransitionInStep() makes the new index the active one.
 * Initialize() has to follow onStart(), which puts the machine back to NOT_INITIALIZED.
 */
#include "menu/clMenuManager.h"

#include <nlohmann/json.hpp>

#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clPopupManager.h"
#include "menu/clSubMenu.h"
#include "services/clNewsManager.h"

namespace {
constexpr std::string_view cMENU_CAMERA_OBJECT = "MenuCamera";
constexpr const char* cSUMMARY_SECTION = "clMenuManager";
// Observed in this order; "NTF_CLEAR_ALL_MENUS" is heard but nobody answers it.
constexpr std::string_view cOBSERVED[] = {"NTF_GO_PREVIOUS", "NTF_GO_MAIN_MENU",
                                          "NTF_CLEAR_ALL_MENUS", "NTF_NEWSFEED_RESULT"};

} // namespace

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clMenuManager::STATE, {
    {clMenuManager::STATE::NOT_INITIALIZED, "NOT_INITIALIZED"},
    {clMenuManager::STATE::INITIALIZE, "INITIALIZE"}, {clMenuManager::STATE::IDLE, "IDLE"},
    {clMenuManager::STATE::TRANSITION_OUT, "TRANSITION_OUT"},
    {clMenuManager::STATE::TRANSITION_IN, "TRANSITION_IN"},
    {clMenuManager::STATE::OFFLINE, "OFFLINE"}, {clMenuManager::STATE::WAITING, "WAITING"}})
// clang-format on

// [SECTION] Requests

void clMenuManager::Initialize() {
    // Missing parts are logged and the start goes on. An empty name keeps its place in the list,
    // so the indices after it do not shift.
    if (!pPopupManager) engine::logError("PopupManager not assigned!");
    for (const std::string& name : pSubMenus)
        if (name.empty())
            engine::logError(
                "Sub menu not assigned. Check the submenus array on the MenuManager prefab.");
    // The work itself is done by InitializeStep() on the next frame step.
    pCurrentState = STATE::INITIALIZE;
}

void clMenuManager::RequestMenuIndex(std::int32_t menuIdx) {
    // OFFLINE has no step of its own, so a request has to wake the machine or it would never be
    // served.
    if (pCurrentState == STATE::OFFLINE) pCurrentState = STATE::IDLE;
    // The newest wish wins: this withdraws a clear not yet carried out. If the screen is already
    // leaving for that clear, TransitionOutStep() then loads menuIdx instead of going offline.
    requestedClearMenus = false;
    requestedDisableMenuCamera = false;
    // The index is not checked here; IdleStep() drops one that names no screen.
    requestedMenuIndexBuffer = menuIdx;
}

bool clMenuManager::IsMenuIdle() const {
    return pCurrentState == STATE::IDLE || pCurrentState == STATE::OFFLINE;
}

void clMenuManager::CheckIdleTasks() {
    idleTasks.elapsedTime += scene().time().deltaTime();
}

clSubMenu* clMenuManager::SubMenu() const {
    return pSubMenu.get();
}

void clMenuManager::NTF_GO_MAIN_MENU(const clNotification& n) {
    (void)n;
    RequestMenuIndex(SUB_IDX_MAIN_MENU);
}

void clMenuManager::NTF_GO_PREVIOUS(const clNotification& n) {
    (void)n;
    // After a clear this brings back the screen that was cleared. While no screen has been left
    // yet the index is SUB_IDX_NONE, which the idle step takes as no request.
    RequestMenuIndex(previousSubMenuIndex);
}

void clMenuManager::NTF_NEWSFEED_RESULT(const clNotification& n) {
    // -1 stands in for a missing result, so a notification without one opens nothing.
    if (n.mGet<int>(clPopupManager::HASH_RESULT, -1) != 0) return;
    if (clNewsManager* news = clGameRefs::pNewsManager.get()) news->mOpenStorePage();
}

void clMenuManager::IOS_MSG_SHARE_COMPLETED(std::string_view msg) {
    (void)msg;
    clNotificationCenter::PostNotification(this, "NTF_HIGH_SCORE_SHARE_COMPLETE");
}

void clMenuManager::IOS_MSG_SHARE_FAILED(std::string_view msg) {
    (void)msg;
    clNotificationCenter::PostNotification(this, "NTF_HIGH_SCORE_SHARE_FAILED");
}

// [SECTION] Hooks

void clMenuManager::readTemplate(engine::TemplateReader& r) {
    initializationMenuIndex = r.integer("initializationMenuIndex", SUB_IDX_MAIN_MENU);
    pSubMenus = r.texts("pSubMenus");
    SubMenuShadowPrefab = r.text("SubMenuShadowPrefab", "");
    pPopupManager = r.component<clPopupManager>("pPopupManager");
}

void clMenuManager::onCreate() {
    for (std::string_view name : cOBSERVED) clNotificationCenter::AddObserver(*this, name);
    instance = engine::Ref<clMenuManager>(this);
    // The callback holds a reference and checks it on each use instead of capturing the bare
    // pointer, so it writes nothing once the reference is empty.
    engine::StateSummary::instance().add(cSUMMARY_SECTION, [self = instance](nlohmann::json& j) {
        if (const clMenuManager* m = self.get()) m->Describe(j);
    });
}

void clMenuManager::Describe(nlohmann::json& j) const {
    j["pCurrentState"] = pCurrentState;
    j["activeSubMenuIndex"] = activeSubMenuIndex;
    j["previousSubMenuIndex"] = previousSubMenuIndex;
    j["requestedMenuIndexBuffer"] = requestedMenuIndexBuffer;
    j["requestedClearMenus"] = requestedClearMenus;
    // During TRANSITION_IN this is already the new screen, while activeSubMenuIndex still holds
    // the value from before the load.
    if (const clSubMenu* shown = pSubMenu.get()) {
        nlohmann::json screen = {{"class", shown->ClassName()}, {"name", shown->object().name()}};
        nlohmann::json state = nlohmann::json::object();
        shown->DescribeState(state);
        screen["state"] = std::move(state);
        j["pSubMenu"] = std::move(screen);
    } else {
        j["pSubMenu"] = nullptr;
    }
}

void clMenuManager::onStart() {
    pCurrentState = STATE::NOT_INITIALIZED;
    // The menu camera is a root of its own in the start scene, out of a template's reach.
    if (engine::SceneObject* cam = scene().find(cMENU_CAMERA_OBJECT))
        pMenuCameraObject = engine::Ref<engine::Camera>(cam->getComponent<engine::Camera>());
}

void clMenuManager::DevConsoleKey() {
    // InitializeStep() overwrites the request buffer, so a key press before it would be lost.
    if (pCurrentState == STATE::NOT_INITIALIZED || pCurrentState == STATE::INITIALIZE) return;
    if (!scene().input().keyDown(cDEV_CONSOLE_KEY)) return;
    // Opening the console from screen 3 makes 3 the previous index, so the next press returns
    // there. If the console was the first screen there is nothing to return to, and the main menu
    // is used.
    if (activeSubMenuIndex == SUB_IDX_DEBUG_CONSOLE)
        RequestMenuIndex(previousSubMenuIndex == SUB_IDX_NONE ? SUB_IDX_MAIN_MENU
                                                              : previousSubMenuIndex);
    else
        RequestMenuIndex(SUB_IDX_DEBUG_CONSOLE);
}

void clMenuManager::onMessage(std::string_view message, std::string_view argument) {
    for (const stMessage& m : cMessages)
        if (m.pName == message) {
            (this->*m.pHandler)(argument);
            return;
        }
}

void clMenuManager::onDestroy() {
    for (std::string_view name : cOBSERVED) clNotificationCenter::RemoveObserver(*this, name);
    // A manager created later takes over instance and the summary section. An older one destroyed
    // after that must leave both alone.
    if (instance.get() == this) {
        instance = {};
        engine::StateSummary::instance().remove(cSUMMARY_SECTION);
    }
}

// [SECTION] The switching machine

void clMenuManager::onFrame() {
    // Comes before the switch, so an idle machine acts on the key in the same frame.
    if (sDevConsoleKey) DevConsoleKey();
    // A step that changes the state takes effect on the next frame, which keeps the phases of a
    // switch in separate frames.
    switch (pCurrentState) {
    case STATE::NOT_INITIALIZED:
    case STATE::OFFLINE:
    case STATE::WAITING:
        break;
    case STATE::INITIALIZE:
        InitializeStep();
        break;
    case STATE::IDLE:
        IdleStep();
        break;
    case STATE::TRANSITION_OUT:
        TransitionOutStep();
        break;
    case STATE::TRANSITION_IN:
        TransitionInStep();
        break;
    }
}

void clMenuManager::InitializeStep() {
    if (clPopupManager* popups = pPopupManager.get()) popups->Initialize();
    requestedClearMenus = false;
    requestedDisableMenuCamera = false;
    activeSubMenuIndex = SUB_IDX_NONE;
    previousSubMenuIndex = SUB_IDX_NONE;
    cameraDisableRequestElapsedTime = 0;
    idleTasks.ResetSystem();
    // Replaces whatever was requested before this step; the first screen always comes from here.
    requestedMenuIndexBuffer = initializationMenuIndex;
    pCurrentState = STATE::IDLE;
}

void clMenuManager::IdleStep() {
    // A clear goes ahead of a pending index.
    if (requestedClearMenus) {
        // Nothing is shown, so the clear is already met. The state stays IDLE, not OFFLINE.
        if (activeSubMenuIndex == SUB_IDX_NONE) {
            requestedClearMenus = false;
            return;
        }
        if (clSubMenu* shown = pSubMenu.get())
            SpringOut(*shown);
        else
            engine::log("Request to clear menu has failed beacuse there is no submenu object "
                        "instantiated!");
        // requestedClearMenus stays set on purpose: TransitionOutStep() reads it to tell a clear
        // from a switch. The state moves on even without a screen component, so that the active
        // index is still cleared.
        pCurrentState = STATE::TRANSITION_OUT;
        return;
    }
    if (requestedMenuIndexBuffer == SUB_IDX_NONE) {
        CheckIdleTasks();
        return;
    }
    // Asking for the shown screen does nothing and does not reload it.
    if (requestedMenuIndexBuffer == activeSubMenuIndex) {
        requestedMenuIndexBuffer = SUB_IDX_NONE;
        return;
    }
    // Tested before anything is sent off, so an index without a screen leaves the present one in
    // place.
    if (!ScreenName(requestedMenuIndexBuffer)) {
        requestedMenuIndexBuffer = SUB_IDX_NONE;
        return;
    }
    // With no screen to send off, TRANSITION_OUT is skipped and the load happens in this frame.
    if (activeSubMenuIndex == SUB_IDX_NONE) {
        engine::Ref<engine::SceneObject> o = Instantiate(requestedMenuIndexBuffer);
        if (!o) {
            // Still pending: tried again next frame until another request replaces it.
            engine::log("Unable to instantiate requested sub menu with index: " +
                        std::to_string(requestedMenuIndexBuffer));
            return;
        }
        if (clSubMenu* sub = pSubMenu.get()) {
            sub->SpringInComponents();
            sub->RegisterObservers();
        } else {
            engine::log("Unable to retrieve subMenu component from subMenu prefab: " + o->name());
        }
        // Reached even when the prefab has no clSubMenu: the object exists, and its index still
        // has to become the active one.
        pCurrentState = STATE::TRANSITION_IN;
        return;
    }
    if (clSubMenu* shown = pSubMenu.get())
        SpringOut(*shown);
    else
        engine::logError("failed to transition out the current subMenu because it's null!");
    pCurrentState = STATE::TRANSITION_OUT;
}

void clMenuManager::TransitionOutStep() {
    // Also true when the clear was requested after a switch had begun; the screen then leaves and
    // no new one is loaded.
    if (requestedClearMenus) {
        requestedClearMenus = false;
        previousSubMenuIndex = activeSubMenuIndex;
        activeSubMenuIndex = SUB_IDX_NONE;
        ReleaseShown();
        pCurrentState = STATE::OFFLINE;
        return;
    }
    previousSubMenuIndex = activeSubMenuIndex;
    // Has to come before Instantiate(), which overwrites pSubMenuObject and pSubMenu. The other
    // way round, the new screen would be scheduled for destruction and the old one would stay.
    ReleaseShown();
    engine::Ref<engine::SceneObject> o;
    // The buffer may have changed since IdleStep() looked at it, so the name is checked again and
    // the latest request is loaded.
    if (ScreenName(requestedMenuIndexBuffer)) o = Instantiate(requestedMenuIndexBuffer);
    if (!o) {
        // The old screen is already on its way out, so staying here would only release it again:
        // the menus wait, empty, for the next request.
        engine::log("Unable to transition in requested sub menu with index: " +
                    std::to_string(requestedMenuIndexBuffer));
        activeSubMenuIndex = SUB_IDX_NONE;
        requestedMenuIndexBuffer = SUB_IDX_NONE;
        pCurrentState = STATE::IDLE;
        return;
    }
    if (clSubMenu* sub = pSubMenu.get()) {
        sub->SpringInComponents();
        sub->RegisterObservers();
    } else {
        engine::logError("unable to retrieve submenu component class: " + o->name());
    }
    pCurrentState = STATE::TRANSITION_IN;
}

void clMenuManager::TransitionInStep() {
    // The screen that was loaded, not whatever the buffer holds by now: a request placed while
    // it was loading stays pending for the idle step.
    activeSubMenuIndex = loadingSubMenuIndex;
    // If 5 was loaded and 6 was requested meanwhile, 5 becomes active and 6 stays in the buffer,
    // so the next idle step starts a switch to 6.
    if (requestedMenuIndexBuffer == loadingSubMenuIndex) requestedMenuIndexBuffer = SUB_IDX_NONE;
    loadingSubMenuIndex = SUB_IDX_NONE;
    pCurrentState = STATE::IDLE;
}

void clMenuManager::SpringOut(clSubMenu& aSubMenu) {
    aSubMenu.SpringOutComponents();
    aSubMenu.UnRegisterObservers();
    // A leaving screen's buttons would swallow, for its last half second, taps meant for the
    // screen coming in (the touch query answers a single collider), and nobody hears them now.
    std::vector<clMenuTouchComponent*> areas;
    aSubMenu.object().getComponentsInChildren(areas, true);
    for (clMenuTouchComponent* area : areas) area->SetInputEnabled(false);
}

// The same tests as ScreenName() without its warnings, for asking ahead of a request. The range is
// checked before the cast, because a negative index would turn into a huge one.
bool clMenuManager::HasScreen(std::int32_t aIndex) const {
    return aIndex >= 0 && aIndex < static_cast<std::int32_t>(pSubMenus.size()) &&
           !pSubMenus[static_cast<std::size_t>(aIndex)].empty() &&
           scene().templates().exists(cPREFAB_SUB_MENUS_PATH +
                                      pSubMenus[static_cast<std::size_t>(aIndex)]);
}

const std::string* clMenuManager::ScreenName(std::int32_t aIndex) const {
    if (aIndex < 0 || aIndex >= static_cast<std::int32_t>(pSubMenus.size()) ||
        pSubMenus[static_cast<std::size_t>(aIndex)].empty()) {
        engine::logWarning("clMenuManager: no screen is named for menu index " +
                           std::to_string(aIndex));
        return nullptr;
    }
    const std::string& name = pSubMenus[static_cast<std::size_t>(aIndex)];
    // A screen whose template is not in the game at all would fail the same way every frame;
    // one warning and the request is dropped. A template that exists but fails to build is
    // retried as usual.
    if (!scene().templates().exists(cPREFAB_SUB_MENUS_PATH + name)) {
        engine::logWarning("clMenuManager: the screen \"" + name + "\" for menu index " +
                           std::to_string(aIndex) + " is not in the game");
        return nullptr;
    }
    // Points into pSubMenus, so it holds only as long as that list is not changed.
    return &name;
}

engine::Ref<engine::SceneObject> clMenuManager::Instantiate(std::int32_t aIndex) {
    const std::string* name = ScreenName(aIndex);
    if (!name) return {};
    engine::Ref<engine::SceneObject> o =
        scene().templates().instantiate(scene(), cPREFAB_SUB_MENUS_PATH + *name, &transform());
    // A failed build leaves the members as they were, and the callers decide whether to retry or
    // give up.
    if (!o) return {};
    pSubMenuObject = o;
    // Empty when the prefab's object has no clSubMenu. The callers test for this, log it and carry
    // on with the bare object.
    pSubMenu = engine::Ref<clSubMenu>(o->getComponent<clSubMenu>());
    // Kept apart from the request buffer, which a new request may overwrite before
    // TransitionInStep() runs.
    loadingSubMenuIndex = aIndex;
    return o;
}

void clMenuManager::ReleaseShown() {
    if (pSubMenuObject) {
        // The callback needs its own reference, because the member is emptied below and may hold
        // the next screen by the time the delay is over.
        engine::Ref<engine::SceneObject> ref = pSubMenuObject;
        // Unscaled: a screen sent away during a pause still goes.
        scene().schedule(*this, TIME_TO_DELETE_OLD_SUB_MENU_DELAY, engine::TimeKind::Unscaled,
                         [this, ref] {
                             // The object may already be gone after the delay, so it is looked up
                             // again before it is destroyed.
                             if (engine::SceneObject* o = ref.get()) scene().destroy(*o);
                         });
    }
    // Forgotten at once, although the object lives on until the delay ends. From here SubMenu()
    // returns null until the next screen is built.
    pSubMenuObject = {};
    pSubMenu = {};
}
