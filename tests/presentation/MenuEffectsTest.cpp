/*
 * Builds a menu shadow and a text particle from their templates in a headless scene and steps
 * frames until they remove themselves. The MenuEffects constructor readies the log, the component
 * types and a menu manager; each test then makes its object and drives it through the harness. A
 * Ref turns false once its object is gone, which is how the tests see the removal.
 */
#include <gtest/gtest.h>

#include "conductor/GameSetup.h"
#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "menu/clMenuColorFader.h"
#include "presentation/clFadeShadow.h"
#include "presentation/clTextParticle.h"

namespace {

// A menu manager to lay shadows under, and the game's own shadow and text templates.
struct MenuEffects {
    // Component types are registered before the manager's template is read, because that template
    // names clMenuManager by type. The game references are reached statically and outlast a
    // fixture, so what an earlier test left is cleared first.
    MenuEffects() {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        gyrolla::registerGameComponents(h.runtime());
        clGameRefs::mClear();
        manager = h.runtime().templates().instantiateText(
            h.scene(),
            R"({ "name": "MenuManager", "components": [ { "type": "clMenuManager" } ] })",
            "manager.json");
    }
    // This body runs before the members are destroyed, so the references are dropped while the
    // scene still exists.
    ~MenuEffects() { clGameRefs::mClear(); }
    // A failed load is reported here without ending the test, so callers still assert the result
    // before they use it.
    engine::Ref<engine::SceneObject> make(const char* path) {
        engine::Ref<engine::SceneObject> o = h.runtime().templates().instantiate(h.scene(), path);
        EXPECT_TRUE(o) << engine::LogCapture::instance().lastError();
        return o;
    }
    float alpha(engine::SceneObject& o) {
        return o.getComponent<engine::SpriteRenderer>()->color.a;
    }

    engine::Harness h;
    engine::Ref<engine::SceneObject> manager;
};

TEST(FadeShadow, FadesInUnderTheMenuManagerThenOutOnRequestAndGoes) {
    MenuEffects m;
    engine::Ref<engine::SceneObject> shadow = m.make("Menus/Common/FadeShadow");
    ASSERT_TRUE(shadow);
    auto* s = shadow->getComponent<clFadeShadow>();
    m.h.frame();
    EXPECT_EQ(shadow->transform().parent(), &m.manager->transform());
    EXPECT_EQ(s->currentState, clFadeShadow::STATE_FADE_IN);
    // A request during the fade-in waits for it to finish.
    s->RequestfadeOut();
    m.h.runFrames(3);
    EXPECT_EQ(s->currentState, clFadeShadow::STATE_FADE_IN);
    ASSERT_TRUE(m.h.runUntil([&] { return s->currentState == clFadeShadow::STATE_FADE_OUT; }, 60));
    EXPECT_GT(m.alpha(*shadow), 0.5f) << "fully faded in before fading out";
    ASSERT_TRUE(m.h.runUntil([&] { return s->currentState == clFadeShadow::STATE_WAIT_DIE; }, 60));
    EXPECT_LT(m.alpha(*shadow), 0.01f);
    EXPECT_TRUE(shadow) << "removed a tenth of a second later, not at once";
    EXPECT_TRUE(m.h.runUntil([&] { return !shadow; }, 12));
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u);
}

TEST(FadeShadow, GoesEvenWhileTheGameIsPaused) {
    MenuEffects m;
    engine::Ref<engine::SceneObject> shadow = m.make("Menus/Common/FadeShadow");
    ASSERT_TRUE(shadow);
    // With scaled time stopped, the fades and the wait before removal have to advance on another
    // clock.
    m.h.scene().time().setTimeScale(0);
    shadow->getComponent<clFadeShadow>()->RequestfadeOut();
    EXPECT_TRUE(m.h.runUntil([&] { return !shadow; }, 120));
}

TEST(TextParticle, ShowsItsTextForItsLifeTimeOnceActivated) {
    MenuEffects m;
    engine::Ref<engine::SceneObject> o = m.make("Menus/Common/TextParticle");
    ASSERT_TRUE(o);
    auto* p = o->getComponent<clTextParticle>();
    // Two seconds, twice the life time checked below: a clock running since creation would have
    // removed the object by now.
    m.h.runFrames(120);
    EXPECT_TRUE(o) << "idle until activated";
    p->ActivateWithText("+5");
    EXPECT_EQ(o->getComponent<engine::TextMesh>()->text(), "+5");
    m.h.runFrames(10);
    EXPECT_GT(o->getComponent<engine::TextMesh>()->color().a, 0.0f) << "fading in";
    // One second of frames at the harness's step, and it is gone.
    EXPECT_TRUE(m.h.runUntil([&] { return !o; }, 70));
}

} // namespace
