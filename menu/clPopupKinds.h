#pragma once
// The popup kinds of the menus. They differ only in which texts and buttons their templates
// carry: each setter writes its text into its text mesh, and each button setter gives the button
// its release name and the popup's id as its first string.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Ref.h"
#include "menu/clPopup.h"

namespace engine {
class TextMesh;
}

// A notice with one button.
class clPopupOk : public clPopup {
public:
    void SetCaption(const std::string& captionString) override;
    void SetMessage(const std::string& textString) override;
    void SetButtonAText(const std::string& textString) override;
    void SetButtonANotification(const std::string& notificationName) override;
    std::string_view ClassName() const override { return "clPopupOk"; }

    // Keys: pivot, caption, message, buttonA, buttonAText.
    void readTemplate(engine::TemplateReader& r) override;

    engine::Ref<engine::TextMesh> caption;
    engine::Ref<engine::TextMesh> message;
    engine::Ref<clMenuTouchComponent> buttonA;
    engine::Ref<engine::TextMesh> buttonAText;

protected:
    bool FieldsPresent() const override;
};

// A question: yes (A) or no (B).
class clPopupYesNo : public clPopupOk {
public:
    void SetButtonBText(const std::string& textString) override;
    void SetButtonBNotification(const std::string& notificationName) override;
    std::string_view ClassName() const override { return "clPopupYesNo"; }

    // Keys: as clPopupOk, and buttonB, buttonBText.
    void readTemplate(engine::TemplateReader& r) override;

    engine::Ref<clMenuTouchComponent> buttonB;
    engine::Ref<engine::TextMesh> buttonBText;

protected:
    bool FieldsPresent() const override;
};

// A question that may also be left alone (C).
class clPopupYesNoCancel : public clPopupYesNo {
public:
    void SetButtonCText(const std::string& textString) override;
    void SetButtonCNotification(const std::string& notificationName) override;
    std::string_view ClassName() const override { return "clPopupYesNoCancel"; }

    // Keys: as clPopupYesNo, and buttonC, buttonCText.
    void readTemplate(engine::TemplateReader& r) override;

    engine::Ref<clMenuTouchComponent> buttonC;
    engine::Ref<engine::TextMesh> buttonCText;

protected:
    bool FieldsPresent() const override;
};

// Please wait: a caption and a message, closed by its requester or by its own timer.
class clPopupNoButtons : public clPopup {
public:
    void SetCaption(const std::string& captionString) override;
    void SetMessage(const std::string& textString) override;
    std::string_view ClassName() const override { return "clPopupNoButtons"; }

    // Keys: pivot, caption, message.
    void readTemplate(engine::TemplateReader& r) override;

    engine::Ref<engine::TextMesh> caption;
    engine::Ref<engine::TextMesh> message;

protected:
    bool FieldsPresent() const override;
};

// Gems earned: an OK notice with the amount in large print. Whoever opens one sets rewardAmount
// first.
class clPopupEarnedStars : public clPopupOk {
public:
    static inline std::int32_t rewardAmount = 0;

    std::string_view ClassName() const override { return "clPopupEarnedStars"; }

    // Keys: as clPopupOk, and amountText.
    void readTemplate(engine::TemplateReader& r) override;
    // Shows "+" and the amount (the amount is not among the checked fields).
    void onCreate() override;

    engine::Ref<engine::TextMesh> amountText;
};
