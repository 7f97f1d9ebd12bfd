/*
 * Steps through the mission slots marked for an end-of-run reward, showing and paying one mission
 * at a time. The slot's displayEndGameAchievement mark drives it: LoadNextMission finds the first
 * marked slot, DeliverMissionReward pays it and clears the mark, and so the next call finds the
 * following one. While more slots wait, OK carries the popup's own notification and leads back to
 * LoadNextMission. After the last one, buttonRestoreFlag makes onFrame give OK its original
 * notification again. SetButtonANotification has to run before that, as it stores the name to
 * restore.
 */
#include "screens/clPopupMissionReward.h"

#include <nlohmann/json.hpp>

#include "core/clAuxFunctions.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clMenuTouchComponent.h"
#include "missions/clMissionDefs.h"
#include "missions/clMissionLocStrings.h"
#include "missions/clMissionSystem.h"
#include "profile/clLocStrings.h"
#include "profile/clProfileManager.h"

namespace {

using Defs = clMissionDefs;

Defs::stMissionData& mSlot(std::int32_t aIndex) {
    return clMissionSystem::missionSlots[static_cast<std::size_t>(aIndex)];
}

} // namespace

// showDebug may be missing from the template and is then off.
void clPopupMissionReward::readTemplate(engine::TemplateReader& r) {
    clPopup::readTemplate(r);
    caption = r.component<engine::TextMesh>("caption");
    message = r.component<engine::TextMesh>("message");
    buttonA = r.component<clMenuTouchComponent>("buttonA");
    buttonAText = r.component<engine::TextMesh>("buttonAText");
    rewardAmountText = r.component<engine::TextMesh>("rewardAmountText");
    coverAnimator = r.component<engine::Animator>("coverAnimator");
    showDebug = r.flag("showDebug", false);
}

// The reward text and the cover animation are not required: LoadNextMission tests both before use.
bool clPopupMissionReward::FieldsPresent() const {
    return clPopup::FieldsPresent() && caption && message && buttonA && buttonAText;
}

void clPopupMissionReward::mDebug(const std::string& aLine) const {
    if (showDebug) engine::log(aLine);
}

void clPopupMissionReward::mShowOk(bool aShown) {
    if (clMenuTouchComponent* ok = buttonA.get()) ok->object().setActive(aShown);
}

void clPopupMissionReward::onCreate() {
    clPopup::onCreate();
    // Hidden from the first frame on, not only from the object start of the next one.
    mShowOk(false);
}

// The popup's id travels with OK as a string, so that the handler can tell this popup's OK from
// another one posted under the same name.
void clPopupMissionReward::SetButtonANotification(const std::string& notificationName) {
    notificationBackUp = notificationName;
    notificationHashBackup = std::to_string(popupID);
    if (clMenuTouchComponent* ok = buttonA.get()) {
        ok->touchNotificationHash = notificationHashBackup;
        ok->touchUpNotification = cNTF_HIJACK;
    }
}

// LoadNextMission comes last because it may set buttonRestoreFlag, which the first line here would
// otherwise wipe out. The observer is in place before it as well.
void clPopupMissionReward::onStart() {
    buttonRestoreFlag = false;
    mShowOk(false);
    elapsedTime = 0;
    if (engine::TextMesh* t = caption.get())
        t->setText(clLocStrings::mText(clMissionLocStrings::cMSTR_MISSION_COMPLETED));
    if (engine::TextMesh* t = buttonAText.get())
        t->setText(clLocStrings::mText(clLocStrings::cLST_POPUP_BTN_OK));
    clNotificationCenter::AddObserver(*this, cNTF_HIJACK);
    pObserving = true;
    LoadNextMission();
}

// pObserving is already false if onFrame has handed OK back, so the observer is not removed twice.
void clPopupMissionReward::onDestroy() {
    if (pObserving) clNotificationCenter::RemoveObserver(*this, cNTF_HIJACK);
    pObserving = false;
}

// With slots 2 and 5 marked, the first call shows and pays 2, sees 5 ahead and keeps OK. The press
// on OK calls it again: 5 is shown and paid, nothing follows, and buttonRestoreFlag is set.
void clPopupMissionReward::LoadNextMission() {
    mDebug("Mission Reward popup : Seeking Next Mission...");
    for (std::int32_t i = 0; i < Defs::MISSION_COUNT; ++i) {
        if (mSlot(i).displayEndGameAchievement != 1) continue;
        const std::int32_t m = mSlot(i).missionID;
        if (m == -1) {
            engine::logError("Unexpected mission Id to be -1!");
            continue;
        }
        mDebug("Found mission ID ->" + std::to_string(m) + " on Slot: " + std::to_string(i));
        const std::string text = Defs::mMissionText(m);
        if (engine::TextMesh* t = message.get())
            t->setText(static_cast<std::int32_t>(text.size()) > cWRAP_FROM
                           ? clAuxFunctions::mBoxStringAtCharCountNoReturnAtTheEnd(cWRAP_AT, text)
                           : text);
        const Defs::stMissionDefinition* d = Defs::mDefinition(m);
        if (d && d->rewardType == Defs::MISSION_REWARD_TYPE_COINS) {
            if (engine::TextMesh* t = rewardAmountText.get())
                t->setText("+" + std::to_string(d->rewardAmount));
        } else {
            engine::log("Reward type not implemented yet!");
        }
        // Restarts the OK delay for this mission, hiding the button left visible by the one
        // before.
        elapsedTime = 0;
        mShowOk(false);
        if (engine::Animator* cover = coverAnimator.get()) cover->play(cCOVER_STATE, 0);

        // The search starts behind the current slot, which is still marked at this point. A marked
        // slot whose id is -1 does not end the search, as next stays negative.
        std::int32_t next = -1;
        for (std::int32_t j = i + 1; j < Defs::MISSION_COUNT && next < 0; ++j)
            if (mSlot(j).displayEndGameAchievement == 1) next = mSlot(j).missionID;
        if (next >= 0) {
            // OK stays the popup's own, so that it shows the next one.
            mDebug("Found a mission to go next with ID: " + std::to_string(next));
        } else {
            buttonRestoreFlag = true;
            mDebug("No more missions to go next.");
        }
        mDebug("Done seeking for now...");
        DeliverMissionReward(i);
        return;
    }
    engine::logError("Popup mission reward was called with no missons to reward!");
    // OK is still handed back, so a popup opened with nothing to pay can be closed.
    buttonRestoreFlag = true;
}

// Looks up the definition by slot index, which relies on slot index and mission id being the same
// number.
void clPopupMissionReward::DeliverMissionReward(std::int32_t currentMissionSlotID) {
    mDebug("Delivering Reward");
    if (currentMissionSlotID < 0 || currentMissionSlotID >= Defs::MISSION_COUNT) return;
    const Defs::stMissionDefinition* d = Defs::mDefinition(currentMissionSlotID);
    if (d && d->rewardType == Defs::MISSION_REWARD_TYPE_COINS) {
        // Paid before the player presses anything.
        if (clProfileManager* profile = clGameRefs::pProfileManager.get()) {
            profile->mAddShopTokens(d->rewardAmount);
            profile->mSaveData();
        }
    } else {
        engine::log("Reward type not implemented yet, can't deliver!");
    }
    // Cleared for an unsupported reward type too; otherwise LoadNextMission would find this slot
    // again on the next press.
    mSlot(currentMissionSlotID).displayEndGameAchievement = 0;
}

void clPopupMissionReward::Enable_Ok_Btn() {
    mShowOk(true);
}

void clPopupMissionReward::onFrame() {
    clPopup::onFrame();
    // The flag waits for the frame step because LoadNextMission may be running inside the handler
    // of the very notification whose observer is removed here. New missions are brought in only
    // now, when the waiting slots have been gone through.
    if (buttonRestoreFlag) {
        mDebug("Mission Reward popup : Restoring button functionality");
        if (pObserving) clNotificationCenter::RemoveObserver(*this, cNTF_HIJACK);
        pObserving = false;
        if (clMenuTouchComponent* ok = buttonA.get()) {
            ok->touchUpNotification = notificationBackUp;
            ok->touchNotificationHash = notificationHashBackup;
        }
        buttonRestoreFlag = false;
        clMissionSystem::ReloadMissionSlotForNewRun();
    }
    // Counts up from 0 and shows OK once past 0.75 seconds; -1 then stops the count until the next
    // mission sets it to 0.
    if (elapsedTime >= 0) {
        elapsedTime += scene().time().deltaTime();
        if (elapsedTime > cOK_DELAY) {
            Enable_Ok_Btn();
            elapsedTime = -1;
        }
    }
}

void clPopupMissionReward::NTF_NEXT_MISSION_HIJACK(const clNotification& n) {
    // Only this popup's own OK: the release carries the popup's id.
    if (n.mGet<std::string>(clMenuTouchComponent::HASHTABLE_STR) != notificationHashBackup) return;
    mDebug("Ok button pressed");
    LoadNextMission();
}

// okHeldByPopup is true while a press on OK would lead to another mission instead of going out
// under the manager's name.
void clPopupMissionReward::DescribeState(nlohmann::json& j) const {
    const engine::TextMesh* text = message.get();
    const engine::TextMesh* reward = rewardAmountText.get();
    const clMenuTouchComponent* ok = buttonA.get();
    j["message"] = text ? text->text() : "";
    j["rewardAmountText"] = reward ? reward->text() : "";
    j["elapsedTime"] = elapsedTime;
    j["okShown"] = ok && ok->object().activeSelf();
    j["okHeldByPopup"] = ok && ok->touchUpNotification == cNTF_HIJACK;
    j["buttonRestoreFlag"] = buttonRestoreFlag;
}
