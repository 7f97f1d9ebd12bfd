#pragma once
// Full-screen fades keyed by GUI depth: callers poll mFade once a frame with the same arguments
// until it answers false. The fader makes itself on first use and goes when no fade is left.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Texture;
}

class clScreenFader : public engine::Component {
public:
    enum class enFadeState : std::int32_t { Null = 0, Fading = 1, Done = 2 };

    // A colour texture made once and shared by every fade of that colour.
    struct stTexture {
        engine::Color pColor{0.0f};
        std::shared_ptr<engine::Texture> pT2D;
    };
    struct stFadeGUIAlpha {
        float pBegin = 0;   // opacity at the start of the fade
        float pCurrent = 0; // opacity drawn now
        float pEnd = 0;     // opacity at the end of the fade
    };
    struct stFadeGUI {
        std::int32_t pDepth = 0; // GUI depth, and the fade's key
        stFadeGUIAlpha pAlpha;
    };
    // One fade. A value: read out of the list, changed, written back at its index.
    struct stFade {
        bool pEnabled = false; // still advancing
        enFadeState pSate = enFadeState::Null;
        float pDuration = 0;  // seconds
        float pFrequency = 0; // 1 / pDuration
        float pTime = 0;      // normalised progress; 1 or more when complete
        std::shared_ptr<engine::Texture> pTexture;
        stFadeGUI pGUI;
    };

    static constexpr int cTEXTURE_WIDTH = 128;
    static constexpr int cTEXTURE_HEIGHT = 128;
    static constexpr int cTEXTURE_SIZE = cTEXTURE_WIDTH * cTEXTURE_HEIGHT;
    static_assert(cTEXTURE_SIZE == 16384);
    // The step used while the game is paused, so that fades run on.
    static constexpr float cPAUSED_STEP = 0.016f;

    // The fader: the one in the scene, else a new "ScreenFader" object. Null without a scene.
    static clScreenFader* Instance();
    // Whether a fader exists, without making one.
    static bool HasInstance() { return static_cast<bool>(pInstance); }

    // True while the fade of that depth runs; false once it has finished (removing it when
    // aKillWhenDone) or when there is nothing to do. A depth keeps the colour of its first fade.
    static bool mFade(int aGUIDepth, const engine::Color& aColor, float aAlphaBegin,
                      float aAlphaEnd, float aDuration, bool aKillWhenDone);
    static void mFadeKill(int aGUIDepth);

    void mAddFade(int aGUIDepth, const engine::Color& aColor, float aAlphaBegin, float aAlphaEnd,
                  float aDuration);
    // Restarts a record in place, colour and drawn opacity kept.
    static void mUpdateFade(stFade& aFade, float aAlphaBegin, float aAlphaEnd, float aDuration);
    // Removes the last record of that depth, if any.
    void mDelFade(int aGUIDepth);
    // The cached texture of a colour within 1e-5, made on first request.
    std::shared_ptr<engine::Texture> mGetTexture(const engine::Color& aColor);

    const std::vector<stFade>& mFadeList() const { return pFadeList; }
    const std::vector<stTexture>& mTextureList() const { return pTextureList; }

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onGui(engine::Gui& aGui) override;
    void onDestroy() override;
    void onApplicationQuit() override;

private:
    // Index of the first record of that depth, or -1.
    int mFind(int aGUIDepth) const;

    bool pEnabled = false;               // set at object start; the frame step waits for it
    std::vector<stFade> pFadeList;       // in the order the fades were added
    std::vector<stTexture> pTextureList; // the colour textures made so far
    static inline engine::Ref<clScreenFader> pInstance;
};
