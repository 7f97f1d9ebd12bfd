#pragma once
// Pictures of a ball to share. A hidden set-up of the ball (a share pivot) is shown, the share
// camera draws it before any other camera in the same frame and copies the middle of the screen
// into a square picture, and when the copy is ready the screen that asked hears the name it gave.
// clTakeStoreScreenshots is the developer's key for numbered full-screen pictures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class SceneObject;
class Texture;
} // namespace engine

// The grab itself, on the share camera's object.
class clShareBufferCamera : public engine::Component {
public:
    // The camera frames the pivot at its size in screen pixels (7 units at 1136 pixels of
    // height) and copies the square at the next draw.
    void RequestScreenGrab(bool addWatermark);
    // As the game camera's: the watermark over the top rows, colour only.
    static engine::Texture& mAddWatermark(engine::Texture& background,
                                          const engine::Texture* watermark);

    bool mGrabFinished() const { return grabFinished; }
    engine::Texture* mSharePictureGrab() const { return sharePictureGrab.get(); }
    std::int32_t mTextureGrabRect() const { return textureGrabRect; }
    engine::Camera* mCamera() const { return cam; }

    clShareBufferCamera();
    ~clShareBufferCamera() override;

    // Keys: sharePictureWaterMark (texture path).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onAfterRender(engine::Camera& aCamera) override;

private:
    std::int32_t textureGrabRect = 256; // half the grabbed square's side
    std::unique_ptr<engine::Texture> sharePictureGrab;
    engine::Texture* sharePictureWaterMark = nullptr;
    engine::Camera* cam = nullptr; // on this object
    bool grabFinished = false;
    bool grabScreenRequestFlag = false;
    bool waterMarkRequestFlag = false;
};

class clShareBuffer : public engine::Component {
public:
    enum class eShareState : std::int32_t { STATE_IDLE = 0, STATE_GRAB_WAIT = 1 };
    static constexpr std::int32_t SHARE_PIVOT_CHARACTER_SHARE = 0; // one ball

    static clShareBuffer* GetInstance() { return instance.get(); }

    // The ball's material on the pivot's model, then that pivot shown.
    void SetupPivot_CharacterShare(std::int32_t charID);
    void EnableSharePivot(std::int32_t pivotID);
    void DisableAllSharePivots();
    // A grab while another waits is refused with an error line; without a prepared pivot it
    // still grabs, with a warning. `notification` is posted once the picture is ready.
    void RequestGrabScreen(bool addWatermark, const std::string& notification);

    bool mCanShareImage() const { return canShareImage; }
    // The last picture; valid while the share camera lives.
    engine::Texture* mShareImage() const { return shareImage; }
    std::int32_t mShareImageRect() const { return shareImageRect; }
    eShareState mState() const { return currentState; }
    bool mPivotWasSetup() const { return pivotWasSetup; }
    static const char* mStateName(eShareState aState);

    // Keys: shareCam ("@Path#clShareBufferCamera"), sharePivots (["@Path", ...] by pivot number),
    // objCharacterShop ("@Path" of the ball model in the character pivot).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;
    void describe(nlohmann::json& j) const;

    static inline engine::Ref<clShareBuffer> instance;

private:
    void ShowCamera(bool aShown);

    engine::Ref<clShareBufferCamera> shareCam;
    bool canShareImage = false;
    engine::Texture* shareImage = nullptr;
    std::int32_t shareImageRect = 0;
    bool pivotWasSetup = false;
    eShareState currentState = eShareState::STATE_IDLE;
    std::string notificationWhenDone;
    std::vector<engine::Ref<engine::SceneObject>> sharePivots;
    engine::Ref<engine::SceneObject> objCharacterShop;
};

// Numbered screenshots for the stores, saved under the save folder's "screenshots" when the key
// "a" is released. It sits on the last camera to draw, so the picture is the finished scene.
class clTakeStoreScreenshots : public engine::Component {
public:
    static inline std::int32_t DEBUG_storeScreenshotID = 0;
    // "screen_0" + the number below 10, "screen_" + the number from 10 on.
    static std::string mScreenshotName(std::int32_t aID);

    void onFrame() override;
    void onAfterRender(engine::Camera& aCamera) override;

private:
    bool pPending = false;
};
