#pragma once
// The developers' console: a screen drawn with the immediate-mode GUI, with a toolbar of two
// tabs: effect switches and test buttons, and a choice among meta-data options. Reached only in
// a game started for development (see clMenuManager::sDevConsoleKey).
#include <array>
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"
#include "menu/clSubMenu.h"

class clMenuPositionComponent;

class clSubDebugConsole : public clSubMenu, public clNotifiable {
public:
    static constexpr std::array<std::string_view, 2> toolbarStrings = {"Default", "MetaData"};
    static constexpr std::array<std::string_view, 8> metaDataStrings = {
        "Option 1", "Option 2", "Option 3", "Option 4",
        "Option 5", "Option 6", "Option 7", "Option 8"};

    void SpringInComponents() override;
    void SpringOutComponents() override;
    void RegisterObservers() override;
    void UnRegisterObservers() override;

    void NTF_BTN_BACK(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    std::string_view ClassName() const override { return "clSubDebugConsole"; }
    void DescribeState(nlohmann::json& j) const override;

    // Keys: pMainPivot (and clSubMenu's).
    void readTemplate(engine::TemplateReader& r) override;
    void onGui(engine::Gui& gui) override;

    engine::Ref<clMenuPositionComponent> pMainPivot;
    std::int32_t toolbarInt = 0; // the tab shown
    bool toggleCloseOnCommand = false;
    engine::Vec2 metadataSelectScrollPosition{0.0f};
    engine::Vec2 currentMetadataSelectScrollPosition{0.0f}; // not used
    static inline std::int32_t metaDataIndexSelector = 0;
    static inline bool cameraFxState = true;
    static inline bool backgroundParticlesState = true;
    static inline bool fogState = true;

private:
    bool pShowing = false; // between springing in and springing out
    void MetaDataTab(engine::Gui& gui, float aScale, float& aTop);
    void DefaultTab(engine::Gui& gui, float aScale, float& aTop);

    static constexpr tNotificationHandler<clSubDebugConsole> cHandlers[] = {
        {"NTF_BTN_BACK", &clSubDebugConsole::NTF_BTN_BACK},
    };
};
