#pragma once
// Popups: small dialogs laid over whatever screen is shown. The manager builds them from the
// templates under "Menus/Popups/", stacks them in depth, hands each an id, and when one of their
// buttons is released posts the requester's result name with the button's index and closes the
// popup. A requester never talks to its popup again; it may only close it by id.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class clPopup;

class clPopupManager : public engine::Component, public clNotifiable {
public:
    // Type ids: indices into pPopupDefinitions.
    static constexpr std::int32_t POPUP_ID_OK_A = 0;               // errors and notices
    static constexpr std::int32_t POPUP_ID_YES_NO_A = 1;           // a question
    static constexpr std::int32_t POPUP_ID_YES_NO_CANCEL_A = 2;    // a question that may be left
    static constexpr std::int32_t POPUP_ID_NO_BUTTONS = 3;         // please wait
    static constexpr std::int32_t POPUP_ID_OK_PITCH = 4;           // an OK notice with an icon
    static constexpr std::int32_t POPUP_ID_NO_BUTTONS_SPINNER = 5; // please wait, with a ring
    static constexpr std::int32_t POPUP_ID_UNLOCK_CHAR = 6;        // the shop's unlock
    static constexpr std::int32_t POPUP_ID_EARNED_STARS = 7;       // gems earned
    static constexpr std::int32_t POPUP_ID_JUST_SPINNER = 8;       // a ring and nothing else
    static constexpr std::int32_t POPUP_ID_MISSION_REWARD = 9;     // a mission paid out
    static constexpr std::int32_t POPUP_ID_NEWSFEED = 10;          // another game of ours

    // The "result" of each button.
    static constexpr std::int32_t RESULT_BTN_A = 0;
    static constexpr std::int32_t RESULT_BTN_B = 1;
    static constexpr std::int32_t RESULT_BTN_C = 2;
    static constexpr std::int32_t RESULT_BTN_D = 3;
    static constexpr std::int32_t RESULT_BTN_SELF_CANCEL = 333;

    static inline const std::string cPREFAB_POPUP_PATH = "Menus/Popups/";
    // Popups are stacked below this depth: -6, -7, ...
    static constexpr float POPUP_DEFAULT_START_Z_ORDER = -5.0f;
    static inline const std::string HASH_RESULT = "result";
    static inline const std::string NTF_BTN_CANCEL = "NTF_POPUP_BTN_PRESSED_SELF_CANCEL";
    static inline const std::string NTF_BTN_A = "NTF_POPUP_BTN_PRESSED_A";
    static inline const std::string NTF_BTN_B = "NTF_POPUP_BTN_PRESSED_B";
    static inline const std::string NTF_BTN_C = "NTF_POPUP_BTN_PRESSED_C";
    static inline const std::string NTF_BTN_D = "NTF_POPUP_BTN_PRESSED_D";

    // Clears the list and the ids and starts hearing the buttons; the menu manager calls it in
    // its initialising step.
    void Initialize();

    // Every request answers the new popup's id, or -1 when its template did not build (the id
    // is used up all the same, so ids are never handed out twice).
    std::int32_t RequestPopupOK(std::int32_t typeID, const std::string& caption,
                                const std::string& message, const std::string& btnText,
                                const std::string& resultNotification, bool withShadow);
    std::int32_t RequestPopupYesNo(std::int32_t typeID, const std::string& caption,
                                   const std::string& message, const std::string& btnAText,
                                   const std::string& btnBText,
                                   const std::string& resultNotification, bool withShadow);
    // Always with a shadow.
    std::int32_t RequestPopupYesNoCancel(std::int32_t typeID, const std::string& caption,
                                         const std::string& message, const std::string& btnAText,
                                         const std::string& btnBText, const std::string& btnCText,
                                         const std::string& resultNotification);
    // Four buttons and a self-cancel, no texts; always with a shadow.
    std::int32_t RequestPopupCoinPacks(std::int32_t typeID, const std::string& resultNotification);
    // Closes itself after autoDismissAfterElapsedTime seconds when autoDismiss, without posting;
    // always with a shadow.
    std::int32_t RequestPopupNoButtons(std::int32_t typeID, const std::string& caption,
                                       const std::string& message,
                                       const std::string& resultNotification, bool autoDismiss,
                                       float autoDismissAfterElapsedTime);

    // Closes the popup without posting its result; false with a warning when it is not open.
    bool RequestDismissPopUp(std::int32_t theID);
    // The same, quietly.
    bool RemovePopupByID(std::int32_t targetID);
    clPopup* GetPopupInstanceByID(std::int32_t id) const;
    // The depth of the newest open popup, or the start depth when none is open.
    float GetNewPopupZOrder() const;
    // Builds the type's template under the manager, one unit nearer than the newest popup.
    bool InstantiatePopupPrefab(std::int32_t typeID, clPopup*& popupScript);
    // Out of the list, cleaned up, detached and destroyed at the end of the frame.
    bool RemovePopupInstance(clPopup* instance);

    // The open popups, oldest first.
    std::size_t OpenPopupCount() const { return popupList.size(); }
    const std::string* TemplateName(std::int32_t typeID) const;
    // The state summary's section: the open popups and the last id.
    void Describe(nlohmann::json& j) const;

    // Button releases; the pressed button's first string is the popup's id.
    void NTF_POPUP_BTN_PRESSED_SELF_CANCEL(const clNotification& n);
    void NTF_POPUP_BTN_PRESSED_A(const clNotification& n);
    void NTF_POPUP_BTN_PRESSED_B(const clNotification& n);
    void NTF_POPUP_BTN_PRESSED_C(const clNotification& n);
    void NTF_POPUP_BTN_PRESSED_D(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    // Keys: pPopupDefinitions, pShadowPrefab.
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onDestroy() override;

    std::vector<std::string> pPopupDefinitions;  // template names by type id
    std::string pShadowPrefab;                   // template path of the shadow, or empty
    std::vector<engine::Ref<clPopup>> popupList; // open popups, oldest first
    std::int32_t popupGUID_Generator = 0;        // the last id handed out

private:
    // Steps 1 to 3 of every request: a new id, the instance, the request's bookkeeping.
    clPopup* BeginRequest(std::int32_t typeID, const std::string& resultNotification,
                          bool autoDismiss, float autoDismissTime);
    // Steps 5 and 6: the shadow, then the popup joins the list.
    std::int32_t FinishRequest(clPopup& popup, bool withShadow);
    // Posts the button's result and closes its popup.
    void ButtonPressed(const clNotification& n, std::string_view buttonName, std::int32_t result);
    // Drops popups destroyed behind the manager's back.
    void SweepList();
    // Only the newest popup's buttons react.
    void UpdateCovering();

    static constexpr tNotificationHandler<clPopupManager> cHandlers[] = {
        {"NTF_POPUP_BTN_PRESSED_SELF_CANCEL", &clPopupManager::NTF_POPUP_BTN_PRESSED_SELF_CANCEL},
        {"NTF_POPUP_BTN_PRESSED_A", &clPopupManager::NTF_POPUP_BTN_PRESSED_A},
        {"NTF_POPUP_BTN_PRESSED_B", &clPopupManager::NTF_POPUP_BTN_PRESSED_B},
        {"NTF_POPUP_BTN_PRESSED_C", &clPopupManager::NTF_POPUP_BTN_PRESSED_C},
        {"NTF_POPUP_BTN_PRESSED_D", &clPopupManager::NTF_POPUP_BTN_PRESSED_D},
    };
};
