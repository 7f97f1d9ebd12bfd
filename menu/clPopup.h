#pragma once
// The base of every popup template: what the popup manager needs to know of a popup (its kind,
// its id, its depth, where its result goes) and the setters through which a request fills the
// texts and button names. A kind overrides the setters for the texts and buttons it has; the rest
// stay empty, so any request may be made of any kind.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class clFadeShadow;
class clMenuPositionComponent;
class clMenuTouchComponent;
class clPopupManager;

class clPopup : public engine::Component {
public:
    // Setters, in the order a request calls them.
    virtual void SetCaption(const std::string& captionString) { (void)captionString; }
    virtual void SetMessage(const std::string& textString) { (void)textString; }
    virtual void SetButtonAText(const std::string& textString) { (void)textString; }
    virtual void SetButtonBText(const std::string& textString) { (void)textString; }
    virtual void SetButtonCText(const std::string& textString) { (void)textString; }
    virtual void SetButtonDText(const std::string& textString) { (void)textString; }
    // A button posts this name on release, carrying the popup's id as its first string.
    virtual void SetButtonANotification(const std::string& notificationName) {
        (void)notificationName;
    }
    virtual void SetButtonBNotification(const std::string& notificationName) {
        (void)notificationName;
    }
    virtual void SetButtonCNotification(const std::string& notificationName) {
        (void)notificationName;
    }
    virtual void SetButtonDNotification(const std::string& notificationName) {
        (void)notificationName;
    }
    virtual void SetButtonInputBlockerNotification(const std::string& notificationName) {
        (void)notificationName;
    }
    virtual void SetButtonSelfCancelNotification(const std::string& notificationName) {
        (void)notificationName;
    }
    // Last words of a kind before the popup goes.
    virtual void WillCleanup() {}

    // The kind's last words, then the popup forgets its manager and lets its shadow fade out.
    void Cleanup();
    // The popup's depth, given to its pivot's showing and hidden places.
    void SetZorder(float value);
    // The manager's shadow, one unit behind the popup (between it and the popup below).
    void AttachShadow();
    // While a newer popup is open over this one, its buttons do not react: overlapping buttons
    // would otherwise answer the older popup, whose collider the touch query finds first.
    void SetCoveredByNewerPopup(bool aCovered);

    // For the state summary and the start-up check.
    virtual std::string_view ClassName() const { return "clPopup"; }
    // For the state summary: whatever state a kind keeps of its own.
    virtual void DescribeState(nlohmann::json& j) const { (void)j; }

    // Keys: pivot.
    void readTemplate(engine::TemplateReader& r) override;
    // Missing template fields are reported here, once per popup.
    void onCreate() override;
    // Counts down the auto-dismiss.
    void onFrame() override;

    engine::Ref<clPopupManager> managerRef;     // set at creation, emptied at clean-up
    std::int32_t popupType = -1;                // the type id it was created from
    std::int32_t popupID = 0;                   // handed out by the manager
    float zOrder = 0;                           // depth along the menu camera's view
    std::string resultNotificationName;         // posted with the pressed button; empty: none
    bool autoDismiss = false;                   // closes itself after autoDismissTime
    float autoDismissTime = 0;                  // seconds
    float autoDismissElapsedTime = 0;           // seconds so far
    engine::Ref<clFadeShadow> shadowInstance;   // laid by AttachShadow, or empty
    engine::Ref<clMenuPositionComponent> pivot; // the panel (template value)

protected:
    // Whether every field that this kind's template must set is there.
    virtual bool FieldsPresent() const;

private:
    bool covered = false;                                          // a newer popup is open
    std::vector<engine::Ref<clMenuTouchComponent>> coveredButtons; // switched off while covered
};
