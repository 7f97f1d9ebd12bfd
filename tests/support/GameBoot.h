#pragma once
// The whole game on the headless backend as a fresh process would start it: a new harness (with
// an empty save folder), the start scene, the loader's steps and its hand-over to the game
// manager, which then builds the main menu.
#include <gtest/gtest.h>

#include <memory>

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"

// The game manager the loader created; null, after a failed check, when the game did not start.
inline clGameManager* bootGame(std::unique_ptr<engine::Harness>& h,
                               const engine::HarnessOptions& aOptions) {
    h.reset();
    clGameRefs::mClear();
    h = std::make_unique<engine::Harness>(aOptions);
    engine::LogCapture::instance().setEcho(false);
    engine::LogCapture::instance().reset();
    const bool started = gyrolla::startGame(h->runtime());
    EXPECT_TRUE(started) << engine::LogCapture::instance().lastError();
    if (!started) return nullptr;
    const bool loaded = h->runUntil([] { return !clGameRefs::pLoader; }, 200);
    EXPECT_TRUE(loaded) << "the loader finishes and removes itself";
    clGameManager* gm = clGameRefs::pGameManager.get();
    EXPECT_NE(gm, nullptr) << "the loader creates the game manager from its template";
    if (!loaded || !gm) return nullptr;
    // The loader's hand-over makes this call once it is connected.
    if (gm->mPrgCtrl() == clGameManager::enPrgCtrl::Null) gm->mStart();
    return gm;
}
