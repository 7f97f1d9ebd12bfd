/*
 * Opens popups from templates, keeps the open ones in popupList, oldest first, and turns a button
 * release into a posted result followed by the closing of the popup. Each request runs
 * BeginRequest, then the popup's setters, then FinishRequest; the order matters because the button
 * setters write the popup's id into the buttons. A release comes back as a notification carrying
 * that id as text, by which ButtonPressed finds the popup in the list. Closing by button, by id or
 * by timer ends in RemovePopupInstance, which also lets the next popup react again. Button
 * releases are heard only after Initialize.
 */
#include "menu/clPopupManager.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clPopup.h"

namespace {

constexpr const char* cSUMMARY_SECTION = "clPopupManager";
// Heard from Initialize on, in this order.
constexpr std::string_view cOBSERVED[] = {"NTF_POPUP_BTN_PRESSED_SELF_CANCEL",
                                          "NTF_POPUP_BTN_PRESSED_A", "NTF_POPUP_BTN_PRESSED_B",
                                          "NTF_POPUP_BTN_PRESSED_C", "NTF_POPUP_BTN_PRESSED_D"};

// The manager that owns the state summary's section (there is one in the game).
engine::Ref<clPopupManager> gSummaryOwner;

// A button's first string back into the popup id it was given; false for anything else.
bool mParseID(const std::string& aText, std::int32_t& aID) {
    // The whole text must be one number that fits: "12" gives 12, while "12x" stops short of the
    // end and fails, as do "" and a number too large for 32 bits. "12x" still leaves 12 in aID, so
    // aID counts only when the answer is true.
    const char* end = aText.data() + aText.size();
    const auto [at, ec] = std::from_chars(aText.data(), end, aID);
    return ec == std::errc() && at == end && !aText.empty();
}

} // namespace

// [SECTION] Set-up

void clPopupManager::readTemplate(engine::TemplateReader& r) {
    // keys: pPopupDefinitions (template names under "Menus/Popups/" by type id),
    //       pShadowPrefab ("" or a template path)
    pPopupDefinitions = r.texts("pPopupDefinitions");
    // Without a shadow template, popups still open: AttachShadow logs a warning and lays nothing.
    pShadowPrefab = r.text("pShadowPrefab", "");
}

void clPopupManager::onCreate() {
    // The summary's callback captures nothing and reaches the manager through this reference, so
    // it writes nothing once the reference is empty. A manager created later takes the section
    // over.
    gSummaryOwner = engine::Ref<clPopupManager>(this);
    engine::StateSummary::instance().add(cSUMMARY_SECTION, [](nlohmann::json& j) {
        if (const clPopupManager* m = gSummaryOwner.get()) m->Describe(j);
    });
}

void clPopupManager::onDestroy() {
    for (std::string_view name : cOBSERVED) clNotificationCenter::RemoveObserver(*this, name);
    // Only the current owner takes the section down; a manager that has been replaced as owner
    // must leave its successor's section alone.
    if (gSummaryOwner.get() == this) {
        gSummaryOwner = {};
        engine::StateSummary::instance().remove(cSUMMARY_SECTION);
    }
}

void clPopupManager::Initialize() {
    // Popups left open from before would have nobody left to close them.
    const std::vector<engine::Ref<clPopup>> stale = popupList;
    // The loop walks a copy because RemovePopupInstance erases from popupList, which would
    // invalidate the iterators of a loop over the list itself. References whose popup is already
    // gone are skipped here and dropped by the clear below.
    for (const engine::Ref<clPopup>& ref : stale)
        if (clPopup* p = ref.get()) RemovePopupInstance(p);
    // BeginRequest counts up before it hands out an id, so the first popup after this gets id 1.
    // An id kept from before Initialize may therefore come to name a different popup.
    popupGUID_Generator = 0;
    popupList.clear();
    for (std::string_view name : cOBSERVED) clNotificationCenter::AddObserver(*this, name);
}

void clPopupManager::Describe(nlohmann::json& j) const {
    j["popupGUID_Generator"] = popupGUID_Generator;
    nlohmann::json list = nlohmann::json::array();
    for (const engine::Ref<clPopup>& ref : popupList) {
        const clPopup* p = ref.get();
        if (!p) continue;
        const std::string* name = TemplateName(p->popupType);
        list.push_back({{"popupID", p->popupID},
                        {"popupType", p->popupType},
                        {"template", name ? *name : ""},
                        {"class", p->ClassName()},
                        {"name", p->object().name()},
                        {"zOrder", p->zOrder},
                        {"resultNotificationName", p->resultNotificationName},
                        {"autoDismiss", p->autoDismiss},
                        {"shadow", static_cast<bool>(p->shadowInstance)}});
        // Indexing with "state" creates the key as null, and the kind fills it in place. A kind
        // that does not override DescribeState leaves it null.
        p->DescribeState(list.back()["state"]);
    }
    j["popupList"] = std::move(list);
}

// Null stands for a negative id, an id past the end and an id whose entry is empty. With 11
// definitions, ids 0 to 10 are in range. Callers must test the pointer before using it.
const std::string* clPopupManager::TemplateName(std::int32_t typeID) const {
    if (typeID < 0 || typeID >= static_cast<std::int32_t>(pPopupDefinitions.size())) return nullptr;
    const std::string& name = pPopupDefinitions[static_cast<std::size_t>(typeID)];
    return name.empty() ? nullptr : &name;
}

// [SECTION] Requests

clPopup* clPopupManager::BeginRequest(std::int32_t typeID, const std::string& resultNotification,
                                      bool autoDismiss, float autoDismissTime) {
    // Used up even when the template fails, so that an id is never handed out twice.
    ++popupGUID_Generator;
    clPopup* popup = nullptr;
    if (!InstantiatePopupPrefab(typeID, popup)) return nullptr;
    popup->managerRef = engine::Ref<clPopupManager>(this);
    popup->popupType = typeID;
    popup->resultNotificationName = resultNotification;
    popup->autoDismiss = autoDismiss;
    popup->autoDismissTime = autoDismissTime;
    popup->autoDismissElapsedTime = 0;
    // Must be set before any button setter runs: the setters turn popupID into the text a button
    // carries, so a later assignment would leave the buttons with "0" and their releases would
    // find no popup.
    popup->popupID = popupGUID_Generator;
    return popup;
}

// Until this step the popup is on screen but not in the list, so it can't be found or closed by
// id. The shadow relies on managerRef and the depth, both set in BeginRequest. Joining the list
// last makes it the newest, and UpdateCovering then switches off the buttons of the one that was
// newest before.
std::int32_t clPopupManager::FinishRequest(clPopup& popup, bool withShadow) {
    if (withShadow) popup.AttachShadow();
    SweepList();
    popupList.emplace_back(&popup);
    UpdateCovering();
    return popup.popupID;
}

// The pattern of the text requests: stop with -1 if nothing was built, fill in texts and button
// names, then finish. Setters that the template's kind does not override do nothing, so a
// mismatched typeID loses texts or buttons without an error.
std::int32_t clPopupManager::RequestPopupOK(std::int32_t typeID, const std::string& caption,
                                            const std::string& message, const std::string& btnText,
                                            const std::string& resultNotification,
                                            bool withShadow) {
    clPopup* popup = BeginRequest(typeID, resultNotification, false, 0);
    if (!popup) return -1;
    popup->SetCaption(caption);
    popup->SetMessage(message);
    popup->SetButtonAText(btnText);
    popup->SetButtonANotification(NTF_BTN_A);
    return FinishRequest(*popup, withShadow);
}

std::int32_t clPopupManager::RequestPopupYesNo(std::int32_t typeID, const std::string& caption,
                                               const std::string& message,
                                               const std::string& btnAText,
                                               const std::string& btnBText,
                                               const std::string& resultNotification,
                                               bool withShadow) {
    clPopup* popup = BeginRequest(typeID, resultNotification, false, 0);
    if (!popup) return -1;
    popup->SetCaption(caption);
    popup->SetMessage(message);
    popup->SetButtonAText(btnAText);
    popup->SetButtonANotification(NTF_BTN_A);
    popup->SetButtonBText(btnBText);
    popup->SetButtonBNotification(NTF_BTN_B);
    return FinishRequest(*popup, withShadow);
}

std::int32_t
clPopupManager::RequestPopupYesNoCancel(std::int32_t typeID, const std::string& caption,
                                        const std::string& message, const std::string& btnAText,
                                        const std::string& btnBText, const std::string& btnCText,
                                        const std::string& resultNotification) {
    clPopup* popup = BeginRequest(typeID, resultNotification, false, 0);
    if (!popup) return -1;
    popup->SetCaption(caption);
    popup->SetMessage(message);
    popup->SetButtonAText(btnAText);
    popup->SetButtonANotification(NTF_BTN_A);
    popup->SetButtonBText(btnBText);
    popup->SetButtonBNotification(NTF_BTN_B);
    popup->SetButtonCText(btnCText);
    popup->SetButtonCNotification(NTF_BTN_C);
    return FinishRequest(*popup, true);
}

// Sets no caption, message or button texts, so those stay as the template has them.
std::int32_t clPopupManager::RequestPopupCoinPacks(std::int32_t typeID,
                                                   const std::string& resultNotification) {
    clPopup* popup = BeginRequest(typeID, resultNotification, false, 0);
    if (!popup) return -1;
    popup->SetButtonANotification(NTF_BTN_A);
    popup->SetButtonBNotification(NTF_BTN_B);
    popup->SetButtonCNotification(NTF_BTN_C);
    popup->SetButtonDNotification(NTF_BTN_D);
    popup->SetButtonSelfCancelNotification(NTF_BTN_CANCEL);
    return FinishRequest(*popup, true);
}

std::int32_t clPopupManager::RequestPopupNoButtons(std::int32_t typeID, const std::string& caption,
                                                   const std::string& message,
                                                   const std::string& resultNotification,
                                                   bool autoDismiss,
                                                   float autoDismissAfterElapsedTime) {
    // The timer runs in clPopup::onFrame, which adds up frame times and calls RequestDismissPopUp
    // once the limit is reached. With autoDismiss and a time of 0, the popup closes at its first
    // frame update.
    clPopup* popup =
        BeginRequest(typeID, resultNotification, autoDismiss, autoDismissAfterElapsedTime);
    if (!popup) return -1;
    popup->SetCaption(caption);
    popup->SetMessage(message);
    return FinishRequest(*popup, true);
}

// [SECTION] Building, stacking, closing

bool clPopupManager::InstantiatePopupPrefab(std::int32_t typeID, clPopup*& popupScript) {
    popupScript = nullptr;
    engine::Ref<engine::SceneObject> o;
    if (const std::string* name = TemplateName(typeID))
        o = scene().templates().instantiate(scene(), cPREFAB_POPUP_PATH + *name, &transform());
    // Reached both when the type has no template name and when the template fails to build.
    if (!o) {
        engine::logError("Unable to instantiate requested popup of type index: " +
                         std::to_string(typeID));
        return false;
    }
    clPopup* popup = o->getComponent<clPopup>();
    if (!popup) {
        engine::logError("Unable to get popup component out of prefab instance: " + o->name());
        // Nothing would ever close it: it goes at once rather than stay on screen.
        scene().destroy(*o);
        return false;
    }
    // The new popup is not in the list yet, so the depth found is that of the one below it. The
    // first popup gets -5 - 1 = -6, the next -7.
    popup->SetZorder(GetNewPopupZOrder() - 1.0f);
    popupScript = popup;
    return true;
}

// The list runs oldest to newest and each match overwrites z, so the last one wins. With popups at
// -6 and -7 the answer is -7; if the one at -6 closes it is still -7, and the next popup goes to
// -8 without colliding.
float clPopupManager::GetNewPopupZOrder() const {
    float z = POPUP_DEFAULT_START_Z_ORDER;
    for (const engine::Ref<clPopup>& ref : popupList)
        if (const clPopup* p = ref.get(); p && p->zOrder < POPUP_DEFAULT_START_Z_ORDER)
            z = p->zOrder;
    return z;
}

clPopup* clPopupManager::GetPopupInstanceByID(std::int32_t id) const {
    for (const engine::Ref<clPopup>& ref : popupList)
        if (clPopup* p = ref.get(); p && p->popupID == id) return p;
    return nullptr;
}

bool clPopupManager::RequestDismissPopUp(std::int32_t theID) {
    clPopup* popup = GetPopupInstanceByID(theID);
    if (!popup) {
        engine::logWarning("Attempt to dismiss inexistent popup with id: " + std::to_string(theID));
        return false;
    }
    return RemovePopupInstance(popup);
}

bool clPopupManager::RemovePopupByID(std::int32_t targetID) {
    clPopup* popup = GetPopupInstanceByID(targetID);
    return popup && RemovePopupInstance(popup);
}

bool clPopupManager::RemovePopupInstance(clPopup* instance) {
    // A null instance is refused even if it compares equal to a reference in the list that has
    // gone empty.
    auto it = std::find(popupList.begin(), popupList.end(), engine::Ref<clPopup>(instance));
    if (!instance || it == popupList.end()) {
        engine::logWarning("popup was not found in popup list! Instance not destroyed...");
        return false;
    }
    // Leaves the list before Cleanup, so that code run from WillCleanup no longer finds this popup
    // by id and can't close it a second time.
    popupList.erase(it);
    instance->Cleanup();
    engine::SceneObject& o = instance->object();
    // Destruction waits for the end of the frame, so the object is taken out from under the
    // manager at once.
    o.transform().setParent(nullptr, true);
    scene().destroy(o);
    UpdateCovering();
    return true;
}

void clPopupManager::SweepList() {
    std::erase_if(popupList, [](const engine::Ref<clPopup>& ref) { return !ref; });
}

// Sweeping first guarantees that every reference followed in the loop is alive. Of three popups,
// indices 0 and 1 are covered and index 2 is not. It has to run after each change to the list;
// popups whose state stays the same ignore the call.
void clPopupManager::UpdateCovering() {
    SweepList();
    for (std::size_t i = 0; i < popupList.size(); ++i)
        popupList[i]->SetCoveredByNewerPopup(i + 1 < popupList.size());
}

// [SECTION] Button presses

void clPopupManager::ButtonPressed(const clNotification& n, std::string_view buttonName,
                                   std::int32_t result) {
    const std::string idText = n.mGet<std::string>(clMenuTouchComponent::HASHTABLE_STR);
    std::int32_t id = 0;
    clPopup* popup = mParseID(idText, id) ? GetPopupInstanceByID(id) : nullptr;
    if (!popup) {
        engine::logWarning("Notification for btn " + std::string(buttonName) +
                           " press on popup that was not found. id = " + idText);
        return;
    }
    // Posted while the popup is still open: a result handler still finds it in the list.
    if (!popup->resultNotificationName.empty()) {
        tNotificationData data;
        data[HASH_RESULT] = result;
        // Handlers may open or close popups during this call. A follow-up popup opened here is
        // stacked in front of the pressed one, which still counts as open: pressed at -6,
        // follow-up at -7.
        clNotificationCenter::PostNotification(this, popup->resultNotificationName,
                                               std::move(data));
    }
    // A result handler may have closed it already.
    if (GetPopupInstanceByID(id) == popup) RemovePopupInstance(popup);
}

// This and the four handlers below are reached through mNotify, which looks the name up in
// cHandlers; each adds only a label for the warning and its result code. A button's name has to
// match in cOBSERVED, cHandlers and the NTF_BTN_ constant given to the button, or its release
// never arrives here.
void clPopupManager::NTF_POPUP_BTN_PRESSED_SELF_CANCEL(const clNotification& n) {
    ButtonPressed(n, "SELF CANCEL", RESULT_BTN_SELF_CANCEL);
}

void clPopupManager::NTF_POPUP_BTN_PRESSED_A(const clNotification& n) {
    ButtonPressed(n, "A", RESULT_BTN_A);
}

void clPopupManager::NTF_POPUP_BTN_PRESSED_B(const clNotification& n) {
    ButtonPressed(n, "B", RESULT_BTN_B);
}

void clPopupManager::NTF_POPUP_BTN_PRESSED_C(const clNotification& n) {
    ButtonPressed(n, "C", RESULT_BTN_C);
}

void clPopupManager::NTF_POPUP_BTN_PRESSED_D(const clNotification& n) {
    ButtonPressed(n, "D", RESULT_BTN_D);
}
