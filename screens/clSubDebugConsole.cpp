/*
 * Draws the developers' console anew in each GUI pass and reacts to its controls in the same call.
 * onGui lays out the shared rows at the top, then passes the scale and the running top edge to the
 * tab chosen in the toolbar, which continues downwards from there. Drawing happens only between
 * SpringInComponents and SpringOutComponents, which switch pShowing. Closing is a request left on
 * the menu manager, and the button presses inside the tabs are written to the log.
 */
#include "screens/clSubDebugConsole.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"

namespace {
constexpr float cMAIN_PIVOT_DELAY = 0.0f;
// Over the menus and under the screen fader.
constexpr int cGUI_DEPTH = -5;
// Laid out for the 768 x 1024 screen and scaled with the window's height.
constexpr float cMARGIN = 24, cROW = 48, cGAP = 12;

const char* mBoolText(bool aValue) {
    return aValue ? "True" : "False";
}
} // namespace

void clSubDebugConsole::readTemplate(engine::TemplateReader& r) {
    clSubMenu::readTemplate(r);
    pMainPivot = r.component<clMenuPositionComponent>("pMainPivot");
}

// pShowing is set here and not when the slide ends, so the console is already drawn while the
// pivot moves in.
void clSubDebugConsole::SpringInComponents() {
    pShowing = true;
    if (clMenuPositionComponent* p = pMainPivot.get())
        p->SpringToShowingPosition(cMAIN_PIVOT_DELAY);
    AttachShadow();
}

// Drawing stops at once, without waiting for the pivot to reach its hidden position.
void clSubDebugConsole::SpringOutComponents() {
    pShowing = false;
    if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(cMAIN_PIVOT_DELAY);
    RemoveShadow();
}

void clSubDebugConsole::RegisterObservers() {
    clNotificationCenter::AddObserver(*this, "NTF_BTN_BACK");
}

void clSubDebugConsole::UnRegisterObservers() {
    clNotificationCenter::RemoveObserver(*this, "NTF_BTN_BACK");
}

void clSubDebugConsole::NTF_BTN_BACK(const clNotification& n) {
    (void)n;
    // Only leaves a request for the menu manager; the console does not take itself down.
    if (clMenuManager* menu = clMenuManager::GetInstance()) menu->requestedClearMenus = true;
}

// One pass of the immediate-mode GUI: rows laid from the top of the screen down.
void clSubDebugConsole::onGui(engine::Gui& gui) {
    // A console on its way out draws and asks nothing: it would clear the screen after it.
    if (!pShowing) return;
    const float screenH = static_cast<float>(scene().screenHeight());
    // On a screen 2048 high the scale is 2, so the margin of 24 becomes 48 pixels and a row of 48
    // becomes 96.
    const float scale = screenH / 1024.0f;
    const float width = static_cast<float>(scene().screenWidth()) - 2 * cMARGIN * scale;
    const float x = cMARGIN * scale;
    // The GUI object is shared with whatever draws after the console, so its depth and font size
    // are saved here and put back at the end. A return added in between would have to restore them
    // as well.
    const int depth = gui.depth;
    const float fontSize = gui.controlFontSize;
    gui.depth = cGUI_DEPTH;
    gui.controlFontSize = 22 * scale;
    float top = screenH - cMARGIN * scale;
    // The vertical axis points up, so rows are laid by lowering top. At scale 1 on a 1024 screen
    // top starts at 1000; a row of 48 gets y 952, and the gap of 12 leaves top at 940 for the next
    // one.
    auto row = [&](float aHeight) {
        top -= aHeight * scale;
        const engine::Rect r{x, top, width, aHeight * scale};
        top -= cGAP * scale;
        return r;
    };

    toggleCloseOnCommand = gui.toggle(row(cROW), toggleCloseOnCommand, "Close on Command");
    toolbarInt = gui.toolbar(row(cROW), toolbarInt, toolbarStrings);
    if (toolbarInt == 1)
        MetaDataTab(gui, scale, top);
    else
        DefaultTab(gui, scale, top);

    if (toggleCloseOnCommand) {
        if (clMenuManager* menu = clMenuManager::GetInstance()) menu->requestedClearMenus = true;
    }
    gui.depth = depth;
    gui.controlFontSize = fontSize;
}

// aTop comes in as the lower edge of what is already drawn and is moved down past each element, so
// the order of the calls is the order on the screen.
void clSubDebugConsole::MetaDataTab(engine::Gui& gui, float aScale, float& aTop) {
    const float x = cMARGIN * aScale;
    const float labelH = 36 * aScale;
    auto label = [&](std::string_view aText) {
        aTop -= labelH;
        gui.label(engine::Rect{x, aTop, 600 * aScale, labelH}, aText, 24 * aScale,
                  engine::Color(1.0f), engine::TextAnchor::MiddleLeft);
        aTop -= cGAP * aScale;
    };
    label("Select Meta data:");
    const engine::Rect view{x, aTop - 300 * aScale, 400 * aScale, 300 * aScale};
    constexpr int cCOLUMNS = 3;
    const float rowH = cROW * aScale;
    // Rounds up to whole rows: 8 options in 3 columns give (8 + 2) / 3 = 3 rows, the last with two
    // cells.
    const float rows = static_cast<float>((metaDataStrings.size() + cCOLUMNS - 1) / cCOLUMNS);
    metadataSelectScrollPosition = gui.beginScrollView(view, metadataSelectScrollPosition,
                                                       engine::Vec2(view.width, rows * rowH));
    // The grid's rectangle starts at 0, 0 because positions inside a scroll view are relative to
    // its content.
    metaDataIndexSelector =
        gui.selectionGrid(engine::Rect{0, 0, view.width, rows * rowH}, metaDataIndexSelector,
                          metaDataStrings, cCOLUMNS, rowH);
    gui.endScrollView();
    // Continues below the visible window, whatever the height of the scrolled content.
    aTop = view.y - cGAP * aScale;
    label("Meta data Operations");
    // An index outside the list gives an empty name instead of reading past the array. The index
    // is static, so the choice outlives this screen object.
    const std::string_view chosen =
        metaDataIndexSelector >= 0 &&
                metaDataIndexSelector < static_cast<std::int32_t>(metaDataStrings.size())
            ? metaDataStrings[static_cast<std::size_t>(metaDataIndexSelector)]
            : std::string_view();
    aTop -= cROW * aScale;
    if (gui.button(engine::Rect{x, aTop, 300 * aScale, cROW * aScale}, "Execute Option"))
        engine::log("Meta data option : " + std::string(chosen));
    aTop -= cGAP * aScale;
    label("Current Meta data: " + std::string(chosen));
}

void clSubDebugConsole::DefaultTab(engine::Gui& gui, float aScale, float& aTop) {
    const float x = cMARGIN * aScale;
    const float width = static_cast<float>(scene().screenWidth()) - 2 * x;
    const float labelH = 36 * aScale;
    auto label = [&](std::string_view aText) {
        aTop -= labelH;
        gui.label(engine::Rect{x, aTop, width, labelH}, aText, 24 * aScale, engine::Color(1.0f),
                  engine::TextAnchor::MiddleLeft);
        aTop -= cGAP * aScale;
    };
    // A row of equal buttons; the index pressed, or -1.
    auto buttons = [&](std::initializer_list<std::string> aTexts) {
        aTop -= cROW * aScale;
        const float gap = cGAP * aScale;
        // Three buttons across 720 units with gaps of 12 are (720 - 24) / 3 = 232 wide and start
        // at 24, 268 and 512 for a margin of 24. The list must not be empty, as its size is the
        // divisor.
        const float w = (width - gap * static_cast<float>(aTexts.size() - 1)) /
                        static_cast<float>(aTexts.size());
        int pressed = -1, i = 0;
        // The loop runs on after a press, because a button left out of a pass would not be drawn
        // in it.
        for (const std::string& t : aTexts) {
            if (gui.button(
                    engine::Rect{x + static_cast<float>(i) * (w + gap), aTop, w, cROW * aScale}, t))
                pressed = i;
            ++i;
        }
        aTop -= gap;
        return pressed;
    };
    label("FX");
    static constexpr const char* cFX_LOGS[] = {"Camera FX", "Background Particles", "Fog"};
    const int fx =
        buttons({std::string("Camera FX: ") + mBoolText(cameraFxState),
                 std::string("Background Particles: ") + mBoolText(backgroundParticlesState),
                 std::string("Fog: ") + mBoolText(fogState)});
    // fx indexes cFX_LOGS, so that array and the button list above must keep the same order. The
    // test keeps -1, meaning no press, out of the index.
    if (fx >= 0) engine::log(cFX_LOGS[fx]);
    label("SECTION B");
    static constexpr const char* cFUNCTIONS[] = {"Function 1", "Function 2", "Function 3"};
    const int f = buttons({cFUNCTIONS[0], cFUNCTIONS[1], cFUNCTIONS[2]});
    if (f >= 0) engine::log(cFUNCTIONS[f]);
    if (buttons({"DELETE PROFILES"}) == 0) engine::log("DELETE PROFILES");
}

void clSubDebugConsole::DescribeState(nlohmann::json& j) const {
    j["toolbarInt"] = toolbarInt;
    j["toggleCloseOnCommand"] = toggleCloseOnCommand;
    j["metaDataIndexSelector"] = metaDataIndexSelector;
    j["metadataSelectScrollPosition"] = {metadataSelectScrollPosition.x,
                                         metadataSelectScrollPosition.y};
}
