// The news manager across starts of the app, against a web server of the test's own: what it
// fetches, what it remembers in "newsdata.dat", and what it leaves when a download goes wrong.
// A start is a new manager object on the same save folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Templates.h"
#include "services/ServicesComponents.h"
#include "services/clNewsFiles.h"
#include "services/clNewsManager.h"
#include "services/clSettings.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using St = clNewsManager::enPrgCtrl;
using Bytes = std::vector<std::uint8_t>;

// The server and the save folder live as long as one test, so request counts, log counts and saved
// files add up over the starts within it, and the next test begins afresh.
class NewsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        engine::HarnessOptions o;
        o.registerComponents = registerServicesComponents;
        h = std::make_unique<engine::Harness>(o);
        // The settings file goes into the harness's save folder, so the harness must exist first,
        // and the settings must be loaded afterwards for the list address to point at this test's
        // server.
        std::ofstream(h->saveFolder() / "settings.json")
            << R"({"newsfeedListUrl": ")" << server.url("/newsinfo.dat") << "\"}";
        clSettings::mLoad();
    }
    void TearDown() override {
        // The harness goes first, while the references still stand. The settings are then loaded
        // again from the resource folder, so that this server's address does not stay behind for
        // later tests.
        h.reset();
        clGameRefs::mClear();
        clSettings::mLoad(std::filesystem::path(GYROLLA_RESOURCE_DIR) / "Settings/Settings.json",
                          "");
    }

    // The list on the server: entries numbered by aIds, each with its own video and store page.
    void serveList(const std::vector<int>& aIds) {
        // The names are padded with a blank on each side, so a title such as "Game 5" also shows
        // that trimming took place.
        std::vector<clNewsEntry> list;
        for (int id : aIds) {
            const std::string n = std::to_string(id);
            list.push_back({id, " Game " + n + " ", server.url("/video" + n + ".mp4"),
                            "https://ios.example.invalid/" + n,
                            "https://android.example.invalid/" + n});
            server.set("/video" + n + ".mp4", video(id));
        }
        server.set("/newsinfo.dat", clNewsFiles::mWriteInfo(list));
    }
    // Both the length and the fill byte depend on the number: 5 gives 1005 bytes of value 5.
    // Another entry's video, or a shortened one, therefore never compares equal.
    static Bytes video(int aId) { return Bytes(1000 + aId, static_cast<std::uint8_t>(aId)); }

    // A start of the app: a new manager reads the files, then frames run until it settles.
    clNewsManager& start() {
        // The previous manager is destroyed and a frame is run before the new one is made, so two
        // never share the files. A reference returned by an earlier start must not be used after
        // this point.
        if (clGameRefs::pNewsManager) {
            h->scene().destroy(clGameRefs::pNewsManager->object());
            h->frame();
        }
        engine::Ref<engine::SceneObject> o =
            h->runtime().templates().instantiate(h->scene(), "Managers/NewsManager");
        EXPECT_TRUE(o);
        clGameRefs::pNewsManager = engine::Ref<clNewsManager>(o->getComponent<clNewsManager>());
        return *clGameRefs::pNewsManager;
    }
    // Frames until the manager rests (ready, stopped, or waiting on a list that names nothing).
    void settle(clNewsManager& m) {
        // Downloads need real time as well as frames, hence the one-millisecond sleep per round.
        // The limit of 5000 rounds turns a manager that hangs into a test failure instead of an
        // endless loop.
        for (int i = 0; i < 5000; ++i) {
            h->frame();
            const St s = m.mPrgCtrl();
            if (s == St::Ready || s == St::Null || (s == St::Analize && m.mEntries().empty()))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the manager never settled; it is in "
                      << clNewsManager::mName(m.mPrgCtrl());
    }
    clNewsManager& startAndSettle() {
        clNewsManager& m = start();
        settle(m);
        return m;
    }
    std::filesystem::path file(const char* aName) const { return h->saveFolder() / aName; }
    Bytes read(const char* aName) const {
        Bytes b;
        std::string error;
        engine::Platform::readFile(file(aName), b, error);
        return b;
    }
    // Reads the progress from disk and not from the manager, so a test can tell what was really
    // saved from what is merely held in memory.
    clNewsData stored() const {
        clNewsData d;
        std::string error;
        clNewsFiles::mReadData(read(clNewsManager::cDATA_FILENAME), d, error);
        return d;
    }
    engine::LogCapture& logs() { return engine::LogCapture::instance(); }

    // Declared before the harness, so the server is destroyed after it and outlives any manager
    // still in the scene.
    LocalHttpServer server;
    std::unique_ptr<engine::Harness> h;
};

TEST_F(NewsManagerTest, AFirstStartWritesItsDefaultsFetchesTheListAndTheFirstVideo) {
    serveList({5, 6});
    clNewsManager& m = start();
    // No frame has run yet, so the defaults are written while the manager is being created:
    // version 1, entry 0 and three cleared flags.
    EXPECT_EQ(read(clNewsManager::cDATA_FILENAME), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    settle(m);
    ASSERT_EQ(m.mPrgCtrl(), St::Ready) << logs().lastError();
    EXPECT_EQ(m.mEntries().size(), 2u);
    EXPECT_EQ(m.mGetGameTitle(), "Game 5") << "trimmed";
    EXPECT_EQ(read(clNewsManager::cVIDEO_FILENAME), video(5));
    EXPECT_EQ(stored(), (clNewsData{1, 0, true, true, false}));
    EXPECT_TRUE(m.mCanShow());
    EXPECT_EQ(m.mStoreURL(), "https://android.example.invalid/5");
    // One download is the list, the other is the first entry's video.
    EXPECT_EQ(logs().count("NF: DownloadFile.OK"), 2u);
}

TEST_F(NewsManagerTest, ThisGamesOwnEntryIsSkipped) {
    serveList({24, 6, 7});
    clNewsManager& m = startAndSettle();
    ASSERT_EQ(m.mPrgCtrl(), St::Ready);
    // Entry 0 carries 24, this game's own number, so the index moves to 1 and the video of 6 is
    // fetched. The index counts places in the list, not app numbers.
    EXPECT_EQ(m.mData().pEntryIdx, 1);
    EXPECT_EQ(read(clNewsManager::cVIDEO_FILENAME), video(6));
    EXPECT_EQ(server.requests("/video24.mp4"), 0);
}

TEST_F(NewsManagerTest, AShownVideoMovesTheNextStartOnAndPastTheEndTheListIsFetchedAgain) {
    serveList({5, 24, 6});
    clNewsManager& first = startAndSettle();
    ASSERT_TRUE(first.mCanShow());
    // Not shown: the next start offers the same video, without fetching anything.
    clNewsManager& again = startAndSettle();
    EXPECT_EQ(again.mData().pEntryIdx, 0);
    EXPECT_EQ(server.requests("/video5.mp4"), 1);
    // Showing is what moves the list on. The flag has to reach the disk here, because the next
    // start knows nothing but the files.
    again.mShow();
    EXPECT_TRUE(stored().pShown) << "saved at once";

    // The next entry is this game's own: the one after it.
    clNewsManager& second = startAndSettle();
    // The step goes from 0 to 1, finds 24 there and goes on to 2.
    EXPECT_EQ(second.mData().pEntryIdx, 2);
    EXPECT_FALSE(second.mData().pShown) << "the new video is not shown yet";
    EXPECT_EQ(read(clNewsManager::cVIDEO_FILENAME), video(6));
    second.mShow();

    // Past the end: the list again, from entry 0.
    clNewsManager& third = startAndSettle();
    // After entry 2 the next index would be 3, the size of the list, so the list is fetched a
    // second time. Entry 0 then needs its video again, since video.mp4 held that of 6.
    EXPECT_EQ(server.requests("/newsinfo.dat"), 2);
    EXPECT_EQ(third.mData().pEntryIdx, 0);
    EXPECT_EQ(server.requests("/video5.mp4"), 2);
    EXPECT_EQ(server.requests("/video24.mp4"), 0);
    EXPECT_TRUE(third.mCanShow());
}

TEST_F(NewsManagerTest, AnEmptyListShowsNothingAndWaits) {
    // No bytes at all are a valid list without entries, so this is no error and the manager does
    // not stop in Null.
    server.set("/newsinfo.dat", {});
    clNewsManager& m = startAndSettle();
    EXPECT_EQ(m.mPrgCtrl(), St::Analize);
    // More frames show that Analize is a resting state here and not one it was just passing
    // through.
    for (int i = 0; i < 30; ++i) h->frame();
    EXPECT_EQ(m.mPrgCtrl(), St::Analize);
    EXPECT_FALSE(m.mCanShow());
}

TEST_F(NewsManagerTest, AStoredVersionIsReadAndKeptAsOne) {
    serveList({5});
    std::string error;
    // The file must be in place before the start, because the manager reads it while being
    // created. The leading 7 is the version.
    ASSERT_TRUE(engine::Platform::writeFile(file(clNewsManager::cDATA_FILENAME),
                                            {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, error));
    clNewsManager& m = start();
    // Checked before any frame has run: the 7 is already replaced in memory, and the saved file
    // follows once the manager settles.
    EXPECT_EQ(m.mData().pVersion, 1);
    settle(m);
    EXPECT_EQ(stored().pVersion, 1) << "and saved so";
}

TEST_F(NewsManagerTest, AListWithAddressesThatAreNotWebAddressesFetchesAndOpensNothing) {
    std::string error;
    const std::string secret = (h->saveFolder() / "secret.txt").string();
    // The file really exists, so a fetch that accepted its address would have something to copy,
    // and the missing video below means the address was refused.
    ASSERT_TRUE(engine::Platform::writeFile(secret, {'s', 'e', 'c'}, error));
    server.set("/newsinfo.dat",
               clNewsFiles::mWriteInfo({{5, "Local", "file://" + secret, "", "file://" + secret}}));
    clNewsManager& m = startAndSettle();
    EXPECT_EQ(m.mPrgCtrl(), St::Ready);
    EXPECT_FALSE(m.mData().pVideo);
    EXPECT_FALSE(std::filesystem::exists(file(clNewsManager::cVIDEO_FILENAME)));
    EXPECT_EQ(logs().count("NF: DownloadFile.Error"), 1u);

    // A store page from the list that is no web address goes nowhere either.
    ASSERT_TRUE(engine::Platform::writeFile(file(clNewsManager::cVIDEO_FILENAME), {1}, error));
    // The video and the progress are put in place by hand, so that the list kept from the first
    // start counts as ready to show and its store address can be tried.
    clNewsData d{1, 0, true, true, false};
    engine::Platform::writeFile(file(clNewsManager::cDATA_FILENAME), clNewsFiles::mWriteData(d),
                                error);
    clNewsManager& shown = startAndSettle();
    ASSERT_TRUE(shown.mCanShow());
    shown.mOpenStorePage();
    EXPECT_TRUE(h->runtime().platform().openedLinks().empty());
    EXPECT_GE(logs().errors(), 1u);
}

TEST_F(NewsManagerTest, AVideoCutHalfWayLeavesNothingToShowAndTheNextStartRecovers) {
    serveList({5});
    // The third argument makes the server break off the body. The manager still reaches Ready, but
    // with pVideo false, and neither the finished file nor the ".part" file remains.
    server.set("/video5.mp4", video(5), true);
    clNewsManager& m = startAndSettle();
    EXPECT_EQ(m.mPrgCtrl(), St::Ready);
    EXPECT_FALSE(m.mData().pVideo);
    EXPECT_FALSE(std::filesystem::exists(file(clNewsManager::cVIDEO_FILENAME)));
    EXPECT_FALSE(std::filesystem::exists(file("video.mp4.part")));
    EXPECT_FALSE(m.mCanShow());

    // The whole video now replaces the cut one on the server. pInfo was saved as true and pVideo
    // as false, so the next start goes straight to the video.
    server.set("/video5.mp4", video(5));
    clNewsManager& next = startAndSettle();
    EXPECT_EQ(server.requests("/newsinfo.dat"), 1) << "the list was whole; only the video again";
    EXPECT_TRUE(next.mCanShow());
    EXPECT_EQ(read(clNewsManager::cVIDEO_FILENAME), video(5));
}

TEST_F(NewsManagerTest, ADamagedListStopsTheManagerUntilANewStartFetchesItAgain) {
    Bytes bad = clNewsFiles::mWriteInfo({{5, "Game 5", server.url("/video5.mp4"), "", "x"}});
    // Dropping the last byte makes the reader run out of data inside the first entry. The download
    // itself succeeds; the fault appears when the list is read.
    bad.resize(bad.size() - 1);
    server.set("/newsinfo.dat", bad);
    clNewsManager& m = startAndSettle();
    EXPECT_EQ(m.mPrgCtrl(), St::Null);
    EXPECT_EQ(logs().count("clNewsManager::mResolver -> Exception: "), 1u);
    // With pInfo saved as false, the next start does not rely on the damaged list but asks the
    // server again.
    EXPECT_FALSE(stored().pInfo);

    serveList({5});
    clNewsManager& next = startAndSettle();
    EXPECT_EQ(logs().count("clNewsManager::mLoadInfo -> Exception: "), 1u)
        << "the damaged file is read once more at start, and replaced";
    EXPECT_TRUE(next.mCanShow());
}

TEST_F(NewsManagerTest, AShownEntryOutsideTheListStartsTheListOverWhateverItsIndex) {
    // The index after a shown video comes from the file: the largest int once stepped past it
    // (undefined behaviour, caught by the sanitizer pass).
    serveList({5, 6});
    // This start leaves a good list and a video on disk. The loop below overwrites just the
    // progress file, so each index meets the same list.
    ASSERT_TRUE(startAndSettle().mCanShow()) << "the list is kept";
    // Valid indexes are 0 and 1. The value 2 lies just past the end and 9 far past it, while -5
    // stays negative even after a step to -4.
    for (const std::int32_t index : {std::numeric_limits<std::int32_t>::max(), -5, 2, 9}) {
        SCOPED_TRACE(index);
        std::string error;
        ASSERT_TRUE(engine::Platform::writeFile(
            file(clNewsManager::cDATA_FILENAME),
            clNewsFiles::mWriteData({1, index, true, true, true}), error));
        clNewsManager& m = startAndSettle();
        EXPECT_EQ(m.mPrgCtrl(), St::Ready);
        // The file said shown, yet the manager can show again: starting over also clears pShown
        // for the entry it lands on.
        EXPECT_EQ(m.mData().pEntryIdx, 0);
        EXPECT_TRUE(m.mCanShow());
        EXPECT_EQ(m.mGetGameTitle(), "Game 5");
    }
}

} // namespace
