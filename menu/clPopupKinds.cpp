#include "menu/clPopupKinds.h"

#include "engine/render/Renderers.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clMenuTouchComponent.h"

namespace {

// Fields left out of a template were reported when the popup was built; their setters do nothing.
void mWrite(const engine::Ref<engine::TextMesh>& aText, const std::string& aString) {
    if (engine::TextMesh* t = aText.get()) t->setText(aString);
}

// The manager finds the popup again by the id that travels with the release.
void mRoute(const engine::Ref<clMenuTouchComponent>& aButton, const std::string& aName,
            std::int32_t aPopupID) {
    clMenuTouchComponent* b = aButton.get();
    if (!b) return;
    b->touchUpNotification = aName;
    b->touchNotificationHash = std::to_string(aPopupID);
}

} // namespace

// [SECTION] OK

void clPopupOk::readTemplate(engine::TemplateReader& r) {
    // keys: pivot, caption ("@Path#TextMesh"), message, buttonA ("@Path#clMenuTouchComponent"),
    //       buttonAText
    clPopup::readTemplate(r);
    caption = r.component<engine::TextMesh>("caption");
    message = r.component<engine::TextMesh>("message");
    buttonA = r.component<clMenuTouchComponent>("buttonA");
    buttonAText = r.component<engine::TextMesh>("buttonAText");
}

bool clPopupOk::FieldsPresent() const {
    return clPopup::FieldsPresent() && caption && message && buttonA && buttonAText;
}

void clPopupOk::SetCaption(const std::string& captionString) {
    mWrite(caption, captionString);
}

void clPopupOk::SetMessage(const std::string& textString) {
    mWrite(message, textString);
}

void clPopupOk::SetButtonAText(const std::string& textString) {
    mWrite(buttonAText, textString);
}

void clPopupOk::SetButtonANotification(const std::string& notificationName) {
    mRoute(buttonA, notificationName, popupID);
}

// [SECTION] Yes / no

void clPopupYesNo::readTemplate(engine::TemplateReader& r) {
    // keys: as clPopupOk, and buttonB, buttonBText
    clPopupOk::readTemplate(r);
    buttonB = r.component<clMenuTouchComponent>("buttonB");
    buttonBText = r.component<engine::TextMesh>("buttonBText");
}

bool clPopupYesNo::FieldsPresent() const {
    return clPopupOk::FieldsPresent() && buttonB && buttonBText;
}

void clPopupYesNo::SetButtonBText(const std::string& textString) {
    mWrite(buttonBText, textString);
}

void clPopupYesNo::SetButtonBNotification(const std::string& notificationName) {
    mRoute(buttonB, notificationName, popupID);
}

// [SECTION] Yes / no / cancel

void clPopupYesNoCancel::readTemplate(engine::TemplateReader& r) {
    // keys: as clPopupYesNo, and buttonC, buttonCText
    clPopupYesNo::readTemplate(r);
    buttonC = r.component<clMenuTouchComponent>("buttonC");
    buttonCText = r.component<engine::TextMesh>("buttonCText");
}

bool clPopupYesNoCancel::FieldsPresent() const {
    return clPopupYesNo::FieldsPresent() && buttonC && buttonCText;
}

void clPopupYesNoCancel::SetButtonCText(const std::string& textString) {
    mWrite(buttonCText, textString);
}

void clPopupYesNoCancel::SetButtonCNotification(const std::string& notificationName) {
    mRoute(buttonC, notificationName, popupID);
}

// [SECTION] No buttons

void clPopupNoButtons::readTemplate(engine::TemplateReader& r) {
    // keys: pivot, caption, message
    clPopup::readTemplate(r);
    caption = r.component<engine::TextMesh>("caption");
    message = r.component<engine::TextMesh>("message");
}

bool clPopupNoButtons::FieldsPresent() const {
    return clPopup::FieldsPresent() && caption && message;
}

void clPopupNoButtons::SetCaption(const std::string& captionString) {
    mWrite(caption, captionString);
}

void clPopupNoButtons::SetMessage(const std::string& textString) {
    mWrite(message, textString);
}

// [SECTION] Earned gems

void clPopupEarnedStars::readTemplate(engine::TemplateReader& r) {
    // keys: as clPopupOk, and amountText
    clPopupOk::readTemplate(r);
    amountText = r.component<engine::TextMesh>("amountText");
}

void clPopupEarnedStars::onCreate() {
    clPopupOk::onCreate();
    mWrite(amountText, "+" + std::to_string(rewardAmount));
}
