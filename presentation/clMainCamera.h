#pragma once
// The perspective camera that looks at the play field: field of view by the screen's aspect, two
// fixed poses (the menu view and the game view) with a 0.6 s glide between them, and, on request,
// a grab of the middle of the screen with the watermark for the share picture.
#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "presentation/clWatermarkBlender.h"

namespace engine {
class Camera;
class Texture;
class Transform;
} // namespace engine

class clMainCamera : public engine::Component {
public:
    enum class enPrgCtrl : std::int32_t { Null = 0, Idle = 1, Move = 2 };
    struct stViewSize {
        float pWidth = 0, pHeight = 0; // world units
        void mSetCurrent(float aOrthographicSize, float aAspectRatio) {
            pHeight = 2 * aOrthographicSize;
            pWidth = pHeight * aAspectRatio;
        }
    };

    static constexpr engine::Vec3 cMENU_POS{32.8f, -12.75f, 5.510785f};
    static constexpr engine::Vec3 cMENU_ROT{24.51093f, 45.0f, 0.0f};
    static constexpr engine::Vec3 cGAME_POS{7.33f, 8.347031f, -20.0f};
    static constexpr engine::Vec3 cGAME_ROT{40.73729f, 45.0f, 0.0f};
    static constexpr float cGLIDE_TIME = 0.6f;

    void mSetCtrlToMove();
    void mSetCtrlToIdle();
    void mReset();
    void mSetGameView();
    // The next drawing of the screen is grabbed. The picture of the last grab stays until then.
    void mRequestGrabScreen();
    // A grab has been taken since the last request (before any, the picture is black). The grab's
    // rows are copied out and its watermark blended on a thread of its own: asking, as reading the
    // picture, waits for rows and a blend not yet done (it is taken in the first frame that finds
    // it done: headless, the frame after the grab when the thread is quick enough).
    bool mHasGrab() const;
    // Lays the watermark over the top rows of the background, colour only (the background keeps its
    // alpha), and uploads it; returns background. At once, on the caller's thread: the grab's own
    // blend goes through the blender instead.
    static engine::Texture& mAddWatermark(engine::Texture& aBackground,
                                          const engine::Texture* aWatermark);
    // The watermark shrunk to aWidth pixels across (its height in proportion), each pixel the
    // average of those it covers, weighted by their alpha.
    static engine::Texture mShrunkWatermark(const engine::Texture& aWatermark, int aWidth);
    // The field of view for a portrait aspect; the template's value below 0.56.
    static float mFieldOfViewFor(float aAspect, float aTemplateFov);
    // The field of view for the screen as it is now, on both cameras.
    void mApplyFieldOfView();

    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
    engine::Texture* mSharePictureGrab() const;
    // The grab's rows or watermark are still on their way; asks without waiting.
    bool mGrabBlending() const { return pBlender && pBlender->mBusy(); }
    // For tests: the blender of the grab.
    clWatermarkBlender* mBlender() const { return pBlender.get(); }
    std::int32_t mTextureGrabRect() const { return pTextureGrabRect; }
    engine::Camera* mCamera() const { return pCamera; }
    engine::Camera* mHUDCamera() const { return pHUDCamera; }
    const stViewSize& mViewSize() const { return pViewSize; }

    clMainCamera();
    ~clMainCamera() override;

    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onAfterRender(engine::Camera& aCamera) override;
    void onScreenResize() override;
    void onDestroy() override;

private:
    // Takes the blended grab into the share picture, waiting for it if need be.
    void mTakeGrab() const;

    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
    bool pEnabled = false;
    float pTime = 0;                   // since the glide started
    engine::Camera* pCamera = nullptr; // on this object, lives as long as this component
    // A second camera on this object draws the HUD after the whole scene, so that nothing on the
    // play field covers the counters; it sees what this one sees.
    engine::Camera* pHUDCamera = nullptr;
    float pTemplateFov = 60; // the template's, kept on very tall screens
    stViewSize pViewSize;    // nothing fills it
    bool pGrabScreen = false;
    bool pGrabbed = false;               // the share picture holds a grab
    std::int32_t pTextureGrabRect = 256; // half the grabbed square's side
    std::unique_ptr<engine::Texture> pSharePictureGrab;
    // Holds the grab while its watermark is blended off the main thread; the finished picture is
    // swapped into pSharePictureGrab.
    std::unique_ptr<clWatermarkBlender> pBlender;
    engine::Texture* pSharePictureWaterMark = nullptr; // from the template
    // The watermark made as wide as a grab narrower than it (the small screens' grab), so that it
    // shows whole: the blend lays it from the left and loses what lies past the grab's width.
    std::unique_ptr<engine::Texture> pFittedWaterMark;
    const engine::Texture* mWaterMarkForGrab() const {
        return pFittedWaterMark ? pFittedWaterMark.get() : pSharePictureWaterMark;
    }
};
