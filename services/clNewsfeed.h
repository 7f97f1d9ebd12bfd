#pragma once
// The newsfeed on the main menu: once the news manager has a video ready, a small framed picture
// on the left plays it in a loop with the game's title under it; a tap on it opens the game's
// store page. Until then the widget stays hidden and takes no taps.
//
// The newsfeed popup is the same promotion as a dialog: a stored picture and a button to the
// store.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/clNotificationCenter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/templates/Texture.h"
#include "menu/clPopup.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class TextMesh;
class VideoPlayer;
class BoxCollider2D;
} // namespace engine
class clMenuPositionComponent;
class clMenuTouchComponent;

class clNewsfeed : public engine::Component {
public:
    enum class enPrgCtrl : std::int32_t { Null = 0, Idle = 1, Show = 2, Input = 3 };

    // The widget's distance from the left edge of the menu view, in the units of a view 10 high
    // (0.6 on very tall screens).
    static constexpr float cEDGE_OFFSET = 0.95f;
    static constexpr float cEDGE_OFFSET_TALL = 0.6f;

    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
    engine::Texture* mVideoTexture() const { return pVideoTexture.get(); }
    void mDescribe(nlohmann::json& j) const;
    static const char* mName(enPrgCtrl aState);

    // Keys: pRoot, pVideoPlayer, pCaption, pMainPivot, pVideoSprite (shows the pictures).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    engine::Ref<engine::SceneObject> pRoot;           // shown with the video
    engine::Ref<engine::VideoPlayer> pVideoPlayer;    // plays "video.mp4"
    engine::Ref<engine::TextMesh> pCaption;           // the game's title
    engine::Ref<clMenuPositionComponent> pMainPivot;  // the menu pivot the widget moves with
    engine::Ref<engine::SpriteRenderer> pVideoSprite; // where the pictures are drawn

private:
    void mIdle();
    void mShow();
    void mInput();

    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
    std::unique_ptr<engine::Texture> pVideoTexture; // the decoder's pictures
    bool pVideoFailed = false;                      // the file would not play
    std::vector<engine::BoxCollider2D*> pHits;      // under the finger, this frame
};

class clPopupNewsfeed : public clPopup, public clNotifiable {
public:
    static constexpr int cPHOTO_SIZE = 512;
    static constexpr const char* cPHOTO_FILENAME = "newsfeed.jpg";

    // The stored picture onto newsFeedImage; nothing when there is none.
    void mApplyProfilePicture();
    // The stored picture decoded into aTexture2D; false when there is none or it is not a
    // picture.
    bool mApplyProfilePicture(engine::Texture& aTexture2D);

    void SetButtonANotification(const std::string& notificationName) override;
    void SetButtonBNotification(const std::string& notificationName) override;
    // The dialog's texts are on its template.
    void SetCaption(const std::string&) override {}
    void SetMessage(const std::string&) override {}
    void SetButtonAText(const std::string&) override {}
    void SetButtonBText(const std::string&) override {}

    // Opens the promoted game's store page.
    void NTF_BTN_GET_NOW(const clNotification& n);
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }

    std::string_view ClassName() const override { return "clPopupNewsfeed"; }
    bool mHasPicture() const { return pPicture != nullptr; }

    // Keys: as clPopup, and newsFeedImage, buttonA, buttonB.
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onDestroy() override;

    engine::Ref<engine::SpriteRenderer> newsFeedImage;
    engine::Ref<clMenuTouchComponent> buttonA;
    engine::Ref<clMenuTouchComponent> buttonB;

protected:
    bool FieldsPresent() const override;

private:
    std::unique_ptr<engine::Texture> pPicture;

    static constexpr tNotificationHandler<clPopupNewsfeed> cHandlers[] = {
        {"NTF_BTN_GET_NOW", &clPopupNewsfeed::NTF_BTN_GET_NOW},
    };
};
