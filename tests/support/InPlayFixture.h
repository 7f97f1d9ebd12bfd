#pragma once
// A play field in the middle of a run, without the game around it: the "Playfield" template, the
// sound manager with its clips loaded, the run state cleared, and the pools' warm-up long done.
// The actor tests build their actors into it the way their pools would.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/Templates.h"
#include "playfield/PlayfieldComponents.h"
#include "playfield/clPlayfield.h"
#include "presentation/PresentationComponents.h"
#include "sound/SoundComponents.h"
#include "sound/clSoundManager.h"

class InPlayFixture : public ::testing::Test {
protected:
    // aDt: the frame time; aRegister: component types beyond the play field's, sound and effects.
    explicit InPlayFixture(double aDt,
                           std::function<void(engine::ComponentRegistry&)> aRegister = {})
        : h(options(aDt, std::move(aRegister))) {}

    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        clGameRefs::mClear();
        clMonoBase::pWarmUpDone = true; // in play: the pools warmed up long ago
        mClearRunState();
        auto playfield = h.runtime().templates().instantiate(h.scene(), "Playfield");
        ASSERT_TRUE(playfield);
        clGameRefs::pPlayfield = playfield->getComponent<clPlayfield>();
        auto sound = h.runtime().templates().instantiate(h.scene(), "Managers/SoundManager");
        ASSERT_TRUE(sound);
        clGameRefs::pSoundManager = sound->getComponent<clSoundManager>();
        while (!clGameRefs::pSoundManager->mLoadAudio()) {
        }
    }
    void TearDown() override {
        clGameRefs::mClear();
        clMonoBase::pWarmUpDone = false;
        mClearRunState();
    }

    // The playfield's folder for an element type.
    engine::Transform* folder(std::int32_t aType) const {
        return clGameRefs::pPlayfield->mGetParentFolder(aType);
    }

    engine::Harness h;

private:
    static engine::HarnessOptions options(double aDt,
                                          std::function<void(engine::ComponentRegistry&)> aMore) {
        engine::HarnessOptions o;
        o.dt = aDt;
        o.registerComponents = [more = std::move(aMore)](engine::ComponentRegistry& r) {
            registerPlayfieldComponents(r);
            registerPresentationComponents(r);
            registerSoundComponents(r);
            if (more) more(r);
        };
        return o;
    }
    static void mClearRunState() {
        clGameData::pPaused = false;
        clGameData::pPatternType = clGameData::enPatternType::Normal;
        clGameData::pGame = clGameData::stGame{};
        clGameData::pPlayer = clGameData::stPlayer{};
    }
};
