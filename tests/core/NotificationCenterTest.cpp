/*
 * Checks how posted notifications reach their observers: in which order, how often, and what
 * happens to observers that are destroyed, removed or have no handler. Test listeners register by
 * name with the notification centre, a post calls their handlers before it returns, and each
 * handler appends a line to one shared list. The tests compare that list with the expected
 * sequence, so it has to be emptied before each of them.
 */
#include <gtest/gtest.h>

#include "core/clNotificationCenter.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"

namespace {

// The list is static and outlives each fixture, which lets listeners on different objects write
// into one common order.
std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

// An observer with handlers for two names; it can post from inside a handler.
class clListener : public engine::Component, public clNotifiable {
public:
    std::string pLabel;
    bool pPostInside = false;
    void NTF_BTN_PLAY(const clNotification& n) {
        // The payload is read only when the post carried one, so a post without data is recorded
        // as plain "a:play".
        heard().push_back(pLabel + ":play" +
                          (n.pHasData ? "(" + n.mGet<std::string>("result") + ")" : ""));
        // Comes after the line above is recorded, so the list shows the outer call ahead of what
        // the nested post causes.
        if (pPostInside) clNotificationCenter::PostNotification(this, "NTF_BTN_SHOP");
    }
    void NTF_BTN_SHOP(const clNotification&) { heard().push_back(pLabel + ":shop"); }
    bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }
    // Pairs each name with its member function for mDispatch. A new handler needs a row here as
    // well as an AddObserver call for its name.
    static constexpr tNotificationHandler<clListener> cHandlers[] = {
        {"NTF_BTN_PLAY", &clListener::NTF_BTN_PLAY},
        {"NTF_BTN_SHOP", &clListener::NTF_BTN_SHOP},
    };
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard().clear();
        engine::LogCapture::instance().setEcho(false);
        // The fixture's members are built before SetUp runs, so this also drops whatever their
        // construction logged, and the counts belong to the test body.
        engine::LogCapture::instance().reset();
    }
    // Makes a listener on an object of its own but does not register it, which leaves the order of
    // registration to each test.
    clListener& listener(const std::string& label) {
        auto& l = h.scene().createObject(label).addComponent<clListener>();
        l.pLabel = label;
        return l;
    }
    engine::Harness h;
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderOncePerObserver) {
    clListener& a = listener("a");
    clListener& b = listener("b");
    // Registering b before a, the reverse of their creation, shows which of the two orders counts.
    clNotificationCenter::AddObserver(b, "NTF_BTN_PLAY");
    clNotificationCenter::AddObserver(a, "NTF_BTN_PLAY");
    clNotificationCenter::AddObserver(b, "NTF_BTN_PLAY"); // twice: still once a post
    clNotificationCenter::PostNotification(nullptr, "NTF_BTN_PLAY",
                                           {{"result", std::string("ok")}});
    EXPECT_EQ(heard(), (std::vector<std::string>{"b:play(ok)", "a:play(ok)"}));
    EXPECT_EQ(h.scene().find("Notification Center")->name(), "Notification Center")
        << "made on first use";
}

TEST_F(NotificationCenterTest, NestedPostsFinishBeforeTheOuterWalkGoesOn) {
    clListener& a = listener("a");
    clListener& b = listener("b");
    // Only a posts from its play handler, and the shop handler posts nothing, so the nesting stops
    // at one level. Both shop lines therefore come between a:play and b:play.
    a.pPostInside = true;
    for (clListener* l : {&a, &b}) {
        clNotificationCenter::AddObserver(*l, "NTF_BTN_PLAY");
        clNotificationCenter::AddObserver(*l, "NTF_BTN_SHOP");
    }
    clNotificationCenter::PostNotification(nullptr, "NTF_BTN_PLAY");
    EXPECT_EQ(heard(), (std::vector<std::string>{"a:play", "a:shop", "b:shop", "b:play"}));
}

TEST_F(NotificationCenterTest, DestroyedObserversAreSkippedAndSwept) {
    clListener& a = listener("a");
    clListener& b = listener("b");
    clListener& c = listener("c");
    for (clListener* l : {&a, &b, &c}) clNotificationCenter::AddObserver(*l, "NTF_BTN_PLAY");
    // The observer is destroyed without a RemoveObserver call. The frame lets the destruction
    // complete before the post, and the count of 2 afterwards shows that its entry has gone too.
    h.scene().destroy(b.object());
    h.frame();
    clNotificationCenter::PostNotification(nullptr, "NTF_BTN_PLAY");
    EXPECT_EQ(heard(), (std::vector<std::string>{"a:play", "c:play"}));
    EXPECT_EQ(clNotificationCenter::Instance().mObserverCount("NTF_BTN_PLAY"), 2u);
}

TEST_F(NotificationCenterTest, RemovingTheLastObserverRemovesTheName) {
    clListener& a = listener("a");
    clNotificationCenter::AddObserver(a, "NTF_BTN_PLAY");
    clNotificationCenter::RemoveObserver(a, "NTF_BTN_PLAY");
    // Removing a name that was never registered must be harmless.
    clNotificationCenter::RemoveObserver(a, "NTF_NEVER_ADDED");
    EXPECT_FALSE(clNotificationCenter::Instance().mHasList("NTF_BTN_PLAY"));
    clNotificationCenter::PostNotification(nullptr, "NTF_BTN_PLAY");
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(engine::LogCapture::instance().contains(
        "Notify list not found in PostNotification: NTF_BTN_PLAY"));
}

TEST_F(NotificationCenterTest, ObserversWithoutAHandlerAndEmptyNamesAreIgnored) {
    // A bare component has no notification handlers, yet it may be registered. The post to it must
    // pass without an error.
    auto& plain = h.scene().createObject("plain").addComponent<engine::Component>();
    clNotificationCenter::AddObserver(plain, "NTF_BTN_OPTIONS");
    clNotificationCenter::PostNotification(nullptr, "NTF_BTN_OPTIONS");
    clNotificationCenter::AddObserver(plain, "");
    clNotificationCenter::PostNotification(nullptr, "");
    EXPECT_TRUE(engine::LogCapture::instance().contains(
        "Null name specificed for notification in AddObserver."));
    EXPECT_TRUE(engine::LogCapture::instance().contains("Null name sent to PostNotification."));
    // Empty names are reported in the log but do not count as errors.
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u);
}

} // namespace
