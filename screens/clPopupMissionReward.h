#pragma once
// The popup that pays completed missions. It shows "Mission Completed!", the mission and its
// reward, pays at once, and offers OK after a moment. While more completed missions wait, it
// keeps OK for itself and steps through them; after the last one it hands OK back to the popup
// manager and lets the mission system bring up the next mission, and OK then closes it.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/clNotificationCenter.h"
#include "engine/scene/Ref.h"
#include "menu/clPopup.h"

namespace engine {
class Animator;
class TextMesh;
} // namespace engine
class clMenuTouchComponent;

class clPopupMissionReward : public clPopup, public clNotifiable {
public:
    static constexpr float cOK_DELAY = 0.75f;      // seconds before OK shows
    static constexpr std::int32_t cWRAP_FROM = 17; // longer texts are wrapped
    static constexpr std::int32_t cWRAP_AT = 15;   // at this many characters a line
    static constexpr const char* cNTF_HIJACK = "NTF_NEXT_MISSION_HIJACK";
    static constexpr const char* cCOVER_STATE = "CoverMissionRewards";

    // The popup writes its own texts.
    void SetCaption(const std::string& captionString) override { (void)captionString; }
    void SetMessage(const std::string& textString) override { (void)textString; }
    void SetButtonAText(const std::string& textString) override { (void)textString; }
    // Keeps the manager's name and the popup's id, and gives OK a name of the popup's own.
    void SetButtonANotification(const std::string& notificationName) override;

    // Shows and pays the first completed, unpaid mission.
    void LoadNextMission();
    void DeliverMissionReward(std::int32_t currentMissionSlotID);
    void Enable_Ok_Btn();
    // OK while the popup holds it: the next waiting mission.
    void NTF_NEXT_MISSION_HIJACK(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    std::string_view ClassName() const override { return "clPopupMissionReward"; }
    void DescribeState(nlohmann::json& j) const override;

    // Keys: as clPopup, and caption, message, buttonAText, rewardAmountText ("@Path#TextMesh"),
    // buttonA ("@Path#clMenuTouchComponent"), coverAnimator ("@Path#Animator"), showDebug.
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    // After the manager's setters: the object start proper.
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    engine::Ref<engine::TextMesh> caption;
    engine::Ref<engine::TextMesh> message;     // the mission's text
    engine::Ref<clMenuTouchComponent> buttonA; // OK
    engine::Ref<engine::TextMesh> buttonAText;
    engine::Ref<engine::TextMesh> rewardAmountText; // "+25"
    engine::Ref<engine::Animator> coverAnimator;    // the artwork behind the reward
    float elapsedTime = 0;              // since the mission was shown; -1 once OK is shown
    std::string notificationBackUp;     // OK's name from the manager
    std::string notificationHashBackup; // the popup's id, as OK carries it
    bool buttonRestoreFlag = false;     // hand OK back in the next frame step
    bool showDebug = false;

protected:
    bool FieldsPresent() const override;

private:
    void mDebug(const std::string& aLine) const;
    void mShowOk(bool aShown);

    bool pObserving = false;
    static constexpr tNotificationHandler<clPopupMissionReward> cHandlers[] = {
        {"NTF_NEXT_MISSION_HIJACK", &clPopupMissionReward::NTF_NEXT_MISSION_HIJACK},
    };
};
