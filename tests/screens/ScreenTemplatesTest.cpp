// The screens' templates as the menu manager loads them.
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"

namespace {

void collect(engine::SceneObject& aObject, std::vector<engine::SceneObject*>& aOut) {
    aOut.push_back(&aObject);
    for (engine::Transform* child : aObject.transform().children()) collect(child->object(), aOut);
}

using ScreenTemplates = ScreenGame;

// The menu camera draws the Menu layer only, and a child does not inherit its parent's layer:
// one object left on another layer would be invisible (or drawn by the game camera).
TEST_F(ScreenTemplates, EachBuildsWithoutAnErrorLineAndEveryObjectIsOnTheMenuLayer) {
    const int menuLayer = h->scene().layers().find("Menu");
    ASSERT_GE(menuLayer, 0);
    for (const char* name : {"SubMain", "SubOptions", "SubTutorial", "SubPause"}) {
        SCOPED_TRACE(name);
        engine::LogCapture::instance().reset();
        engine::Ref<engine::SceneObject> o = h->scene().templates().instantiate(
            h->scene(), clMenuManager::cPREFAB_SUB_MENUS_PATH + name);
        ASSERT_TRUE(o) << lastError();
        h->frame(); // the components' start
        EXPECT_EQ(errors(), 0u) << lastError();
        EXPECT_NE(o->getComponent<clSubMenu>(), nullptr);
        std::vector<engine::SceneObject*> all;
        collect(*o, all);
        for (const engine::SceneObject* each : all)
            EXPECT_EQ(each->layer(), menuLayer) << each->name();
        h->scene().destroy(*o);
        h->frame();
    }
}

TEST_F(ScreenTemplates, AMainMenuWithoutItsMainPivotSaysSo) {
    engine::LogCapture::instance().reset();
    engine::Ref<engine::SceneObject> o = h->scene().templates().instantiateText(
        h->scene(),
        R"({ "name": "Bare", "layer": "Menu", "components": [ { "type": "clSubMain" } ] })",
        "bare main menu");
    ASSERT_TRUE(o);
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(engine::LogCapture::instance().contains("ERROR: Main Pivot is null"));
}

} // namespace
