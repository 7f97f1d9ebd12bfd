#pragma once
// The whole game on the headless backend with the real resources, booted to its main menu, and
// a finger that taps the screens' buttons by name where a player would see them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuPositionComponent.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clSubMenu.h"
#include "presentation/clMenuCamera.h"
#include "profile/clProfileManager.h"
#include "screens/clSubMain.h"
#include "screens/clSubOptions.h"
#include "screens/clSubPause.h"
#include "screens/clSubShop.h"
#include "screens/clSubTutorial.h"
#include "sound/clSoundManager.h"
#include "tests/support/GameBoot.h"

class ScreenGame : public ::testing::Test {
protected:
    using enMenuCtrl = clGameManager::enMenuCtrl;
    using enPrgCtrl = clGameManager::enPrgCtrl;

    void SetUp() override { boot(); }
    void TearDown() override {
        h.reset();
        clGameRefs::mClear();
    }

    // A fresh process with an empty save folder, up to the main menu waiting for the player.
    void boot() {
        gm = bootGame(h, pOptions);
        ASSERT_NE(gm, nullptr);
        menu = clMenuManager::GetInstance();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(settled<clSubMain>(), nullptr) << "the main menu comes up on its own";
        ASSERT_TRUE(h->runUntil([this] { return gm->mMainMenuCtrl() == enMenuCtrl::Idle; }));
    }

    // The active screen if it is a T.
    template <class T>
    T* shown() const {
        return dynamic_cast<T*>(menu->SubMenu());
    }
    // Frames until a T is the active screen with every pivot at rest; null if it never is.
    template <class T>
    T* settled(int aMaxFrames = 400) {
        h->runUntil(
            [this] {
                const T* s = shown<T>();
                return s && menu->CurrentState() == clMenuManager::STATE::IDLE && atRest(*s);
            },
            aMaxFrames);
        T* s = shown<T>();
        return s && atRest(*s) ? s : nullptr;
    }
    static bool atRest(const clSubMenu& aScreen) {
        std::vector<clMenuPositionComponent*> pivots;
        aScreen.object().getComponentsInChildren(pivots, true);
        for (const clMenuPositionComponent* p : pivots)
            if (!p->IsIdle()) return false;
        return true;
    }

    // The live touch area of that name on the active screen; null when there is none (or it is
    // hidden).
    clMenuTouchComponent* button(std::string_view aName) const {
        const clSubMenu* s = menu->SubMenu();
        if (!s) return nullptr;
        for (const auto& ref : clMenuTouchComponent::LiveAreas()) {
            clMenuTouchComponent* area = ref.get();
            if (!area || area->object().name() != aName || !area->object().activeInHierarchy())
                continue;
            for (const engine::Transform* t = &area->transform(); t; t = t->parent())
                if (t == &s->transform()) return area;
        }
        return nullptr;
    }
    // A finger down and up on the middle of the button, a frame each. False when the button is
    // not there to be tapped.
    bool tap(std::string_view aName) {
        clMenuTouchComponent* area = button(aName);
        return area && tapOn(*area);
    }
    // The same where the area is, whether it is shown or not.
    bool tapOn(const clMenuTouchComponent& aArea) {
        engine::Rect r;
        engine::Vec2 at;
        if (aArea.ScreenRect(r)) {
            at = engine::Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        } else if (clGameRefs::pMenuCamera && clGameRefs::pMenuCamera->pScript) {
            // An area that never started has no camera of its own yet.
            at = engine::Vec2(clGameRefs::pMenuCamera->pScript->mCamera()->worldToScreenPoint(
                aArea.transform().position()));
        } else {
            return false;
        }
        h->queue(engine::InputEvent::touch(engine::InputEventType::TouchDown, 0, at));
        h->frame();
        h->queue(engine::InputEvent::touch(engine::InputEventType::TouchUp, 0, at));
        h->frame();
        return true;
    }

    static clProfileManager& profile() { return *clGameRefs::pProfileManager; }
    static clSoundManager& sound() { return *clGameRefs::pSoundManager; }
    std::size_t errors() const { return engine::LogCapture::instance().errors(); }
    std::string lastError() const { return engine::LogCapture::instance().lastError(); }

    engine::HarnessOptions pOptions; // the screen's size among them
    std::unique_ptr<engine::Harness> h;
    clGameManager* gm = nullptr;
    clMenuManager* menu = nullptr;
};
