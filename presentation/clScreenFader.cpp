/*
 * Draws full-screen colour fades, one per GUI depth, for callers that ask again until mFade
 * returns false. mFade finds or adds the record for its depth, onFrame moves the opacities along,
 * and onGui draws them. A finished record stays on screen at its end opacity until it is killed or
 * given new opacities. The fader makes its own scene object when first needed and destroys it on a
 * frame that finds no records left.
 */
#include "presentation/clScreenFader.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Texture.h"

// [SECTION] Polling interface

clScreenFader* clScreenFader::Instance() {
    if (pInstance) return pInstance.get();
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return nullptr;
    if (clScreenFader* existing = scene->findComponent<clScreenFader>(true)) {
        pInstance = engine::Ref<clScreenFader>(existing);
        return existing;
    }
    engine::SceneObject& o = scene->createObject("ScreenFader");
    clScreenFader& fader = o.addComponent<clScreenFader>();
    pInstance = engine::Ref<clScreenFader>(&fader);
    return &fader;
}

// Returns true while the fade runs and false once it is done, so callers repeat it with the same
// arguments. With aKillWhenDone the call that reports the end also removes the record; one more
// call after that finds nothing and starts the fade afresh.
bool clScreenFader::mFade(int aGUIDepth, const engine::Color& aColor, float aAlphaBegin,
                          float aAlphaEnd, float aDuration, bool aKillWhenDone) {
    clScreenFader* self = Instance();
    if (!self) {
        engine::logError("clScreenFader::mFade: no scene to fade");
        return false;
    }
    const int at = self->mFind(aGUIDepth);
    if (at < 0) {
        self->mAddFade(aGUIDepth, aColor, aAlphaBegin, aAlphaEnd, aDuration);
        return true;
    }
    stFade fade = self->pFadeList[static_cast<std::size_t>(at)];
    // Compared exactly, and only the opacities count: a new colour or duration alone does not
    // touch an existing record, and a new leg keeps the texture of the first.
    if (fade.pGUI.pAlpha.pBegin != aAlphaBegin || fade.pGUI.pAlpha.pEnd != aAlphaEnd) {
        // The same depth with other opacities is the next leg of that fade (black, then back).
        mUpdateFade(fade, aAlphaBegin, aAlphaEnd, aDuration);
        fade.pGUI.pDepth = aGUIDepth;
        self->pFadeList[static_cast<std::size_t>(at)] = fade;
        return true;
    }
    switch (fade.pSate) {
    case enFadeState::Fading:
        return true;
    case enFadeState::Done:
        if (aKillWhenDone) self->mDelFade(aGUIDepth);
        return false;
    case enFadeState::Null:
        return false;
    }
    return false;
}

void clScreenFader::mFadeKill(int aGUIDepth) {
    // Killing nothing must not make a fader just to have it remove itself again.
    if (!pInstance) {
        engine::Scene* scene = engine::Scene::current();
        if (!scene || !scene->findComponent<clScreenFader>(true)) return;
    }
    if (clScreenFader* self = Instance()) self->mDelFade(aGUIDepth);
}

// [SECTION] Records

void clScreenFader::mAddFade(int aGUIDepth, const engine::Color& aColor, float aAlphaBegin,
                             float aAlphaEnd, float aDuration) {
    stFade fade;
    fade.pEnabled = true;
    fade.pSate = enFadeState::Fading;
    fade.pDuration = aDuration;
    // Progress per second: a duration of 0.25 gives 4, so a frame of 0.05 s adds 0.2. pTime holds
    // this progress, complete at 1, not seconds.
    fade.pFrequency = 1.0f / aDuration;
    fade.pTime = 0;
    fade.pTexture = mGetTexture(aColor);
    fade.pGUI.pDepth = aGUIDepth;
    fade.pGUI.pAlpha.pBegin = aAlphaBegin;
    fade.pGUI.pAlpha.pCurrent = aAlphaBegin;
    fade.pGUI.pAlpha.pEnd = aAlphaEnd;
    pFadeList.push_back(std::move(fade));
}

// pCurrent is left alone, so the old opacity stays on screen until the next onFrame.
void clScreenFader::mUpdateFade(stFade& aFade, float aAlphaBegin, float aAlphaEnd,
                                float aDuration) {
    aFade.pEnabled = true;
    aFade.pSate = enFadeState::Fading;
    aFade.pDuration = aDuration;
    aFade.pFrequency = 1.0f / aDuration;
    aFade.pTime = 0;
    aFade.pGUI.pAlpha.pBegin = aAlphaBegin;
    aFade.pGUI.pAlpha.pEnd = aAlphaEnd;
}

void clScreenFader::mDelFade(int aGUIDepth) {
    // The test comes before the decrement, so the body sees size - 1 down to 0 and an empty list
    // is skipped. One removal is enough, as mFade adds a record only when its depth has none.
    for (std::size_t i = pFadeList.size(); i-- > 0;)
        if (pFadeList[i].pGUI.pDepth == aGUIDepth) {
            pFadeList.erase(pFadeList.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

int clScreenFader::mFind(int aGUIDepth) const {
    for (std::size_t i = 0; i < pFadeList.size(); ++i)
        if (pFadeList[i].pGUI.pDepth == aGUIDepth) return static_cast<int>(i);
    return -1;
}

// Colours closer than 1e-5 in RGBA distance share one texture, which stays in pTextureList, so
// repeated fades to black fill it just once.
std::shared_ptr<engine::Texture> clScreenFader::mGetTexture(const engine::Color& aColor) {
    constexpr float cMATCH = 1e-5f;
    for (const stTexture& t : pTextureList) {
        const engine::Color d = t.pColor - aColor;
        if (d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < cMATCH * cMATCH) return t.pT2D;
    }
    auto texture = std::make_shared<engine::Texture>(cTEXTURE_WIDTH, cTEXTURE_HEIGHT);
    // nearbyint rounds halves to the even neighbour (the default rounding mode), which the
    // texture's own fill does not.
    std::uint8_t rgba[4];
    for (int c = 0; c < 4; ++c)
        rgba[c] = static_cast<std::uint8_t>(std::nearbyint(engine::clamp01(aColor[c]) * 255.0f));
    std::vector<std::uint8_t>& bytes = texture->mutableBytes();
    for (std::size_t p = 0; p < static_cast<std::size_t>(cTEXTURE_SIZE); ++p)
        std::copy(rgba, rgba + 4, bytes.begin() + static_cast<std::ptrdiff_t>(p * 4));
    texture->apply();
    texture->name = "ScreenFader";
    pTextureList.push_back(stTexture{aColor, texture});
    return texture;
}

// [SECTION] Hooks

void clScreenFader::onCreate() {
    // Registers a fader that was not made through Instance; one already registered keeps its
    // place.
    if (!pInstance) pInstance = engine::Ref<clScreenFader>(this);
    pFadeList.reserve(4);
}

void clScreenFader::onStart() {
    // onFrame does nothing before this, while onGui already draws, so a new fade shows its begin
    // opacity until then.
    pEnabled = true;
}

void clScreenFader::onFrame() {
    if (!pEnabled) return;
    const engine::Time& time = scene().time();
    // With the time scale at zero a fixed step replaces the frame time, so that fades can still
    // run while the game is paused.
    const float dt = time.timeScale() == 0 ? cPAUSED_STEP : time.deltaTime();
    for (std::size_t i = 0; i < pFadeList.size(); ++i) {
        stFade fade = pFadeList[i];
        if (!fade.pEnabled) continue;
        // A fade of no time (or a nonsensical one) is complete at once instead of stepping by
        // an infinite or negative frequency, which would never finish.
        if (fade.pDuration > 0)
            fade.pTime += fade.pFrequency * dt;
        else
            fade.pTime = std::max(fade.pTime, 1.0f);
        stFadeGUIAlpha& a = fade.pGUI.pAlpha;
        const float value = a.pBegin + (a.pEnd - a.pBegin) * engine::clamp01(fade.pTime);
        // Full progress counts as done too: begin + (end - begin) × 1 can land a rounding step
        // short of the end (0.01 to 0.05), and equal begin and end never cross at all.
        const bool done = (a.pBegin < a.pEnd && value >= a.pEnd) ||
                          (a.pBegin > a.pEnd && value <= a.pEnd) || fade.pTime >= 1.0f;
        if (done) {
            fade.pEnabled = false;
            fade.pSate = enFadeState::Done;
            // The exact end value, so that a fade to 0 leaves nothing for onGui to draw.
            a.pCurrent = a.pEnd;
        } else {
            a.pCurrent = value;
        }
        pFadeList[i] = fade;
    }
    if (pFadeList.empty()) {
        if (pInstance.get() == this) pInstance.reset();
        scene().destroy(object());
    }
}

void clScreenFader::onGui(engine::Gui& aGui) {
    const engine::Rect screen{0, 0, static_cast<float>(scene().screenWidth()),
                              static_cast<float>(scene().screenHeight())};
    const int depth = aGui.depth;
    for (const stFade& fade : pFadeList) {
        // Written as a negation so that a NaN opacity is skipped as well as zero.
        if (!(fade.pGUI.pAlpha.pCurrent > 0)) continue;
        aGui.depth = fade.pGUI.pDepth;
        // White, because the texture already holds the colour.
        aGui.color = engine::Color(1, 1, 1, fade.pGUI.pAlpha.pCurrent);
        aGui.drawTexture(screen, fade.pTexture.get());
        aGui.color = engine::Color(1.0f);
    }
    // The depth is a pen shared by every component's GUI hook; leave it as it was found.
    aGui.depth = depth;
}

void clScreenFader::onDestroy() {
    // A fader that is not the registered one must leave the reference to the other in place.
    if (pInstance.get() == this) pInstance.reset();
}

void clScreenFader::onApplicationQuit() {
    pInstance.reset();
}
