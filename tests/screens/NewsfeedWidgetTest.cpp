// The newsfeed on the main menu in the booted game (headless: the video's clock runs, no
// pictures): it waits for a manager with something to show, then sits at the left edge with the
// game's title, and a tap on it opens the store page instead of starting a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Templates.h"
#include "services/clNewsFiles.h"
#include "services/clNewsManager.h"
#include "services/clNewsfeed.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void box(Bytes& aOut, const char* aType, const Bytes& aBody) {
    const auto size = static_cast<std::uint32_t>(8 + aBody.size());
    for (int s = 24; s >= 0; s -= 8) aOut.push_back(static_cast<std::uint8_t>(size >> s));
    aOut.insert(aOut.end(), aType, aType + 4);
    aOut.insert(aOut.end(), aBody.begin(), aBody.end());
}

// The smallest file with a movie header: 2 s at a time scale of 1000.
Bytes tinyMovie() {
    Bytes mvhd(100, 0);
    mvhd[15] = 0xE8; // time scale 1000 (bytes 12..15)
    mvhd[14] = 0x03;
    mvhd[19] = 0xD0; // duration 2000 (bytes 16..19)
    mvhd[18] = 0x07;
    Bytes moovBody;
    box(moovBody, "mvhd", mvhd);
    Bytes file;
    box(file, "ftyp", {'i', 's', 'o', 'm', 0, 0, 2, 0});
    box(file, "moov", moovBody);
    return file;
}

class NewsfeedWidgetTest : public ScreenGame {
protected:
    // A manager as a start finds it when the last one fetched a video and nobody saw it yet.
    clNewsManager* manager(const Bytes& aVideo) {
        std::string error;
        const auto save = h->saveFolder();
        engine::Platform::writeFile(
            save / clNewsManager::cINFO_FILENAME,
            clNewsFiles::mWriteInfo(
                {{5, "Sky Hopper", "https://v.example.invalid/5.mp4",
                  "https://ios.example.invalid/5", "https://android.example.invalid/5"}}),
            error);
        engine::Platform::writeFile(save / clNewsManager::cDATA_FILENAME,
                                    clNewsFiles::mWriteData({1, 0, true, true, false}), error);
        engine::Platform::writeFile(save / clNewsManager::cVIDEO_FILENAME, aVideo, error);
        engine::Ref<engine::SceneObject> o =
            h->runtime().templates().instantiate(h->scene(), "Managers/NewsManager");
        if (!o) return nullptr;
        clGameRefs::pNewsManager = engine::Ref<clNewsManager>(o->getComponent<clNewsManager>());
        return clGameRefs::pNewsManager.get();
    }
    // A finger down and up on the widget's middle.
    void tapAt(const clNewsfeed& aWidget) {
        const engine::Vec2 at(clGameRefs::pMenuCamera->pScript->mCamera()->worldToScreenPoint(
            aWidget.object().transform().position()));
        h->queue(engine::InputEvent::touch(engine::InputEventType::TouchDown, 0, at));
        h->frame();
        h->queue(engine::InputEvent::touch(engine::InputEventType::TouchUp, 0, at));
        h->frame();
    }
    clNewsfeed* widget() const {
        const clSubMain* m = shown<clSubMain>();
        if (!m) return nullptr;
        std::vector<clNewsfeed*> found;
        m->object().getComponentsInChildren(found, true);
        return found.empty() ? nullptr : found[0];
    }
};

TEST_F(NewsfeedWidgetTest, WithoutAManagerTheWidgetWaitsHiddenAndTakesNoTaps) {
    clNewsfeed* w = widget();
    ASSERT_NE(w, nullptr);
    h->runFrames(30);
    EXPECT_EQ(w->mPrgCtrl(), clNewsfeed::enPrgCtrl::Idle);
    EXPECT_FALSE(w->pRoot->activeSelf());
    // Where it would be, a tap plays.
    tapAt(*w);
    EXPECT_TRUE(h->runUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }, 200));
}

TEST_F(NewsfeedWidgetTest, AReadyVideoPlaysAtTheLeftEdgeWithItsTitleAndATapOpensTheStore) {
    clNewsManager* news = manager(tinyMovie());
    ASSERT_NE(news, nullptr);
    clNewsfeed* w = widget();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(h->runUntil([w] { return w->mPrgCtrl() == clNewsfeed::enPrgCtrl::Input; }, 60));
    EXPECT_TRUE(w->pRoot->activeSelf());
    EXPECT_EQ(w->pCaption->text(), "Sky Hopper");
    EXPECT_NEAR(w->object().transform().localPosition().x, -(768 * 0.5f - 0.95f * 102.4f), 0.01f);
    EXPECT_TRUE(w->pVideoPlayer->isPlaying());
    EXPECT_DOUBLE_EQ(w->pVideoPlayer->length(), 2.0);
    EXPECT_TRUE(news->mData().pShown) << "shown, and saved so";
    // The clock loops.
    h->runFrames(150);
    EXPECT_TRUE(w->pVideoPlayer->isPlaying());
    EXPECT_LT(w->pVideoPlayer->time(), 1.0);

    // A tap on the widget opens the store, once, and starts no run.
    tapAt(*w);
    h->runFrames(60);
    const auto& links = h->runtime().platform().openedLinks();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], "https://android.example.invalid/5");
    EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::MainMenu);
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(NewsfeedWidgetTest, AFileThatIsNotAVideoIsAnErrorAndNoWidget) {
    ASSERT_NE(manager(Bytes(500, 0x41)), nullptr);
    clNewsfeed* w = widget();
    ASSERT_NE(w, nullptr);
    h->runFrames(30);
    EXPECT_EQ(w->mPrgCtrl(), clNewsfeed::enPrgCtrl::Null);
    EXPECT_FALSE(w->pRoot->activeSelf());
    EXPECT_GE(errors(), 1u);
    EXPECT_NE(lastError().find("cannot be played"), std::string::npos) << lastError();
    ASSERT_TRUE(tapOn(*button("PlayArea")));
    EXPECT_TRUE(h->runUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }, 200));
}

} // namespace
