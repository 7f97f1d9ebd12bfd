/*
 * Steps a headless engine one frame at a time and checks which component hooks run, in what order,
 * and what the scene finds afterwards. Recorder components append a line per hook to one journal
 * shared by the whole process, so a typical test builds its objects, clears the journal, runs a
 * frame and compares the lines with an expected list. Destruction waits for the end of the frame;
 * after that a plain reference to the target is stale, so checks go through Ref handles or
 * searches. The timing tests rely on frames of 1/60 s.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "tests/engine/TestComponents.h"

using namespace engine;
using engine::testing::journal;
using engine::testing::Recorder;

namespace {

// GoogleTest builds a new fixture for each test, so the scene starts fresh, while the journal and
// the log capture outlive a test and are set up again here.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        LogCapture::instance().setEcho(false);
    }
    // addComponent runs onCreate before it returns, when tagName is still "r", so the last journal
    // line reads "r.create" and is swapped for one with the real name. This holds only while the
    // create line is the last one written.
    Recorder& recorder(SceneObject& o, const std::string& name) {
        auto& r = o.addComponent<Recorder>();
        r.tagName = name;
        journal().pop_back(); // its create line was written before the name was set
        journal().push_back(name + ".create");
        return r;
    }
    Harness h;
};

// Spawns another recorder from inside its frame step.
class Spawner : public Recorder {
public:
    void onFrame() override {
        Recorder::onFrame();
        // The base step has already raised frames, so it reads 1 in the first step and the child
        // is made once.
        if (frames == 1) {
            auto& child = object().scene().createObject("spawned").addComponent<Recorder>();
            child.tagName = "b";
        }
    }
};

TEST_F(SceneTest, FrameRunsStartContactsStepRenderGuiDestroyInOrder) {
    SceneObject& cam = h.scene().createObject("Camera");
    cam.addComponent<Camera>();
    recorder(cam, "cam");
    SceneObject& a = h.scene().createObject("A");
    recorder(a, "a");
    a.addComponent<SphereCollider>().setTrigger(true);
    SceneObject& b = h.scene().createObject("B");
    recorder(b, "b");
    b.addComponent<SphereCollider>();
    // Drops the create lines, leaving the journal to the frame under test.
    journal().clear();

    h.frame();
    const std::vector<std::string> expected = {
        "cam.start",       "a.start",   "b.start", // 3. start, creation order
        "a.enter:B",       "b.enter:A",            // 4. contacts, both objects
        "cam.frame",       "a.frame",   "b.frame", // 5. frame steps
        "cam.afterRender",                         // 6. after the camera drew
        "cam.gui",         "a.gui",     "b.gui",   // 7. GUI
    };
    EXPECT_EQ(journal(), expected);

    journal().clear();
    h.scene().destroy(a);
    EXPECT_NE(h.scene().find("A"), nullptr) << "destruction waits for the end of the frame";
    h.frame();
    // The destroy line must close the frame, after the GUI lines. The reference a is stale from
    // here on, so the next check searches by name.
    EXPECT_EQ(journal().back(), "a.destroy");
    EXPECT_EQ(h.scene().find("A"), nullptr);
}

// In its first frame the new component writes just its create line, as "r" because its name is set
// afterwards: the start phase has passed, and without a start it gets no step or GUI call. In the
// second frame b.start comes before s.frame, since starts go ahead of steps.
TEST_F(SceneTest, ComponentMadeDuringAFrameStartsNextFrame) {
    SceneObject& s = h.scene().createObject("S");
    s.addComponent<Spawner>().tagName = "s";
    journal().clear();
    h.frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"s.start", "s.frame", "r.create", "s.gui"}));
    journal().clear();
    h.frame();
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"b.start", "s.frame", "b.frame", "s.gui", "b.gui"}));
}

// The child is held back by its parent's state, not by a flag of its own. Being inactive delays
// the start without losing it: after three frames nothing has run, and the first active frame
// brings both the start and one step.
TEST_F(SceneTest, InactiveObjectsWaitToStartAndSkipFrameSteps) {
    SceneObject& parent = h.scene().createObject("Parent");
    SceneObject& child = h.scene().createObject("Child", &parent.transform());
    Recorder& r = recorder(child, "c");
    parent.setActive(false);
    h.runFrames(3);
    EXPECT_FALSE(r.started());
    EXPECT_EQ(r.frames, 0);
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    h.frame();
    EXPECT_TRUE(r.started());
    EXPECT_EQ(r.frames, 1);
    r.setEnabled(false);
    h.frame();
    EXPECT_EQ(r.frames, 1);
}

// A window resized: every started component hears of it once, before the frame's starts and
// steps, hidden ones too; one not yet started reads the new size when it starts.
TEST_F(SceneTest, AResizedScreenReachesEveryStartedComponentFirstInTheFrame) {
    SceneObject& a = h.scene().createObject("A");
    recorder(a, "a");
    SceneObject& hidden = h.scene().createObject("Hidden");
    recorder(hidden, "h");
    // Starts a and h, so both are due a resize call later. Late is made after this frame and is
    // still unstarted when the size changes.
    h.frame();
    hidden.setActive(false);
    SceneObject& late = h.scene().createObject("Late");
    recorder(late, "l");
    journal().clear();

    h.backend().resize(720, 1560);
    h.frame();
    // The hook reads 720 from the scene, so the scene must hold the new width before the hooks
    // run. The hidden object gets its resize line but no frame or GUI line.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.resize:720", "h.resize:720", "l.start",
                                                   "a.frame", "l.frame", "a.gui", "l.gui"}));
    journal().clear();
    h.frame();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.resize:720"), 0)
        << "only a change is told";
}

// One destroy call on the parent must empty the handles to the object, its child and the child's
// component, including the handle converted to the base type.
TEST_F(SceneTest, RefsReadEmptyOnceTheTargetIsGone) {
    SceneObject& o = h.scene().createObject("Doomed");
    SceneObject& child = h.scene().createObject("Kid", &o.transform());
    Recorder& r = recorder(child, "k");
    Ref<SceneObject> ref(&o);
    Ref<SceneObject> kid(&child);
    Ref<Recorder> comp(&r);
    Ref<Component> base = comp;
    h.scene().destroy(o);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    h.frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kid) << "children go with their parent";
    EXPECT_FALSE(comp);
    EXPECT_FALSE(base);
    // A new object in the freed slot is not the old one.
    SceneObject& reborn = h.scene().createObject("Reborn");
    // The old handle must not pass for the new object, or code holding it would act on the wrong
    // target.
    EXPECT_FALSE(ref);
    EXPECT_NE(ref.get(), &reborn);
}

TEST_F(SceneTest, DestroyingOneComponentKeepsItsObject) {
    SceneObject& o = h.scene().createObject("Keep");
    Recorder& r = recorder(o, "x");
    Ref<Recorder> ref(&r);
    h.scene().destroy(r);
    h.frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(h.scene().find("Keep"), &o);
    EXPECT_TRUE(o.components().empty());
}

// Two objects share the name Inner, one under Loader and one at the root. A leading slash starts
// the search at the roots, and each further part steps down to a child.
TEST_F(SceneTest, FindsByNameRootPathTagAndType) {
    SceneObject& loader = h.scene().createObject("Loader");
    SceneObject& inner = h.scene().createObject("Inner", &loader.transform());
    SceneObject& other = h.scene().createObject("Inner");
    inner.setTag("Special");
    auto& r = recorder(inner, "i");
    EXPECT_EQ(h.scene().find("/Loader"), &loader);
    EXPECT_EQ(h.scene().find("/Loader/Inner"), &inner);
    EXPECT_EQ(h.scene().find("/Inner"), &other) << "a root path names root objects only";
    EXPECT_EQ(h.scene().find("/Nope"), nullptr);
    EXPECT_EQ(h.scene().findWithTag("Special"), &inner);
    EXPECT_EQ(h.scene().findComponent<Recorder>(), &r);
    // Switching off Loader hides its child's component too; a type search then passes over it
    // unless the flag asks for inactive ones.
    loader.setActive(false);
    EXPECT_EQ(h.scene().findComponent<Recorder>(), nullptr);
    EXPECT_EQ(h.scene().findComponent<Recorder>(true), &r);
    EXPECT_EQ(loader.getComponentInChildren<Recorder>(true), &r);
}

TEST_F(SceneTest, MessagesReachEveryComponentOfTheNamedObject) {
    SceneObject& m = h.scene().createObject("MenuManager");
    recorder(m, "one");
    recorder(m, "two");
    journal().clear();
    EXPECT_TRUE(h.scene().sendMessage("MenuManager", "IOS_MSG_SHARE_COMPLETED", "ok"));
    EXPECT_FALSE(h.scene().sendMessage("Nobody", "X"));
    EXPECT_EQ(journal(), (std::vector<std::string>{"one.message:IOS_MSG_SHARE_COMPLETED(ok)",
                                                   "two.message:IOS_MSG_SHARE_COMPLETED(ok)"}));
}

TEST_F(SceneTest, TimeScaleZeroStopsScaledTimeAndScaledRoutines) {
    SceneObject& o = h.scene().createObject("Timer");
    Recorder& r = recorder(o, "t");
    int scaledCalls = 0, unscaledCalls = 0;
    h.frame();
    // Both calls are due after 0.1 s, or 6 frames. The 12 frames at scale zero cover 0.2 s of
    // unscaled time, so the unscaled call runs, once, while the scaled one keeps its full wait.
    h.scene().schedule(r, 0.1f, TimeKind::Scaled, [&] { ++scaledCalls; });
    h.scene().schedule(r, 0.1f, TimeKind::Unscaled, [&] { ++unscaledCalls; });
    h.scene().time().setTimeScale(0);
    const double scaledBefore = h.scene().time().time();
    h.runFrames(12);
    EXPECT_FLOAT_EQ(h.scene().time().deltaTime(), 0.0f);
    EXPECT_NEAR(h.scene().time().unscaledDeltaTime(), 1.0 / 60.0, 1e-6);
    EXPECT_DOUBLE_EQ(h.scene().time().time(), scaledBefore);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(unscaledCalls, 1);
    h.scene().time().setTimeScale(1);
    // Seven frames give about 0.117 s of scaled time, one frame more than needed, so rounding in
    // the summed steps cannot hold the call back.
    h.runFrames(7);
    EXPECT_EQ(scaledCalls, 1);
    EXPECT_EQ(h.scene().time().frameCount(), 20);
}

// The owner goes at the end of the first frame, about 0.017 s in, while the call is due at 0.05 s.
// Ten frames would be long enough for it to run had it outlived its owner.
TEST_F(SceneTest, RoutinesOfDestroyedOwnersAreDropped) {
    SceneObject& o = h.scene().createObject("Owner");
    Recorder& r = recorder(o, "o");
    int calls = 0;
    h.scene().schedule(r, 0.05f, TimeKind::Scaled, [&] { ++calls; });
    h.scene().destroy(o);
    h.runFrames(10);
    EXPECT_EQ(calls, 0);
}

// Quitting has two steps: the frame reads the event and raises the request, and applicationQuit
// runs the hooks. A count of 1 shows that the frame does not run them as well.
TEST_F(SceneTest, QuitRunsTheQuitHooks) {
    class QuitWatcher : public Component {
    public:
        void onApplicationQuit() override { ++*count; }
        int* count = nullptr;
    };
    int count = 0;
    h.scene().createObject("Q").addComponent<QuitWatcher>().count = &count;
    h.queue([] {
        InputEvent e;
        e.type = InputEventType::Quit;
        return e;
    }());
    h.frame();
    EXPECT_TRUE(h.scene().quitRequested());
    h.scene().applicationQuit();
    EXPECT_EQ(count, 1);
}

} // namespace

namespace {
// A recorder's hooks, inherited without a word of its own.
class QuietRecorder : public Recorder {};
// Only data: every hook at its default.
class Inert : public Component {};
} // namespace

TEST_F(SceneTest, HooksReachEveryComponentThatHasThemHoweverItWasMade) {
    // By type, through the registry (as templates make them), and behind a plain component
    // pointer, where the scene cannot tell from the type.
    h.runtime().registry().add<QuietRecorder>("QuietRecorder");
    SceneObject& byType = h.scene().createObject("ByType");
    byType.addComponent<QuietRecorder>().tagName = "type";
    byType.addComponent<Inert>();
    SceneObject& byName = h.scene().createObject("ByName");
    std::unique_ptr<Component> made = h.runtime().registry().create("QuietRecorder");
    // The registry returns the base type; the cast is valid because this name was bound to
    // QuietRecorder above.
    auto& named = static_cast<QuietRecorder&>(*made);
    named.tagName = "name";
    h.scene().attachComponent(byName, std::move(made), true);
    SceneObject& plain = h.scene().createObject("Plain");
    auto opaque = std::make_unique<QuietRecorder>();
    opaque->tagName = "plain";
    h.scene().attachComponent(plain, std::unique_ptr<Component>(std::move(opaque)), true);
    // Switched off before its first frame: it must still get its hooks once switched on.
    SceneObject& late = h.scene().createObject("Late");
    late.addComponent<QuietRecorder>().tagName = "late";
    late.setActive(false);

    // Frame 0 expects three starts ahead of the steps, frame 1 steps and GUI lines alone. Late is
    // switched on just before frame 2, so its start leads that frame, while its step and GUI lines
    // come behind those of the objects made earlier.
    for (int frame = 0; frame < 3; ++frame) {
        journal().clear();
        if (frame == 2) late.setActive(true);
        h.frame();
        std::vector<std::string> expected = {"type.frame", "name.frame", "plain.frame",
                                             "type.gui",   "name.gui",   "plain.gui"};
        if (frame == 2)
            expected = {"late.start", "type.frame", "name.frame", "plain.frame", "late.frame",
                        "type.gui",   "name.gui",   "plain.gui",  "late.gui"};
        if (frame == 0)
            expected.insert(expected.begin(), {"type.start", "name.start", "plain.start"});
        EXPECT_EQ(journal(), expected) << "frame " << frame;
    }
}

namespace {
// A recorder that does what it is told in its frame step and in its destroy hook.
class Scripted : public Recorder {
public:
    std::function<void()> onStep;
    std::function<void()> onGone;
    void onFrame() override {
        Recorder::onFrame();
        // Calling an empty std::function throws, so a component without a script skips this and
        // acts as a plain recorder.
        if (onStep) onStep();
    }
    void onDestroy() override {
        Recorder::onDestroy();
        // Runs after the base has written the destroy line, so whatever the script writes follows
        // it in the journal.
        if (onGone) onGone();
    }
};
} // namespace

// Everything a frame destroys goes in one sweep at its end; what hooks see on the way must stay as
// when each object went on its own: the queue's order, children before their parent (the last
// first), a component destroyed with its object told once, handles and searches empty for what
// has gone already, more destruction and new objects from inside destroy hooks.
TEST_F(SceneTest, DestructionGoesInQueueOrderAndHooksSeeWhatHasGoneAlready) {
    Scene& scene = h.scene();
    const std::size_t before = scene.objectCount();
    auto scripted = [&](SceneObject& o, const std::string& name) -> Scripted& {
        auto& s = o.addComponent<Scripted>();
        s.tagName = name;
        return s;
    };
    SceneObject& keep = scene.createObject("Keep");
    Recorder& k = recorder(keep, "k");
    SceneObject& self = scene.createObject("Self");
    Scripted& s = scripted(self, "s");
    SceneObject& parent = scene.createObject("Parent");
    Scripted& p = scripted(parent, "p");
    SceneObject& c1 = scene.createObject("C1", &parent.transform());
    recorder(c1, "c1");
    SceneObject& c2 = scene.createObject("C2", &parent.transform());
    recorder(c2, "c2");
    SceneObject& g = scene.createObject("G", &c2.transform());
    Recorder& gr = recorder(g, "g");
    SceneObject& other = scene.createObject("Other");
    Scripted& o = scripted(other, "o");
    SceneObject& chain = scene.createObject("Chain");
    Scripted& ch = scripted(chain, "ch");
    SceneObject& late = scene.createObject("Late");
    Scripted& l = scripted(late, "l");
    // Lets everything start first, keeping start lines out of the frame under test. The scripts
    // are set afterwards and cannot run early.
    h.frame();

    const Ref<SceneObject> selfRef(&self), parentRef(&parent), gRef(&g), keepRef(&keep);
    const Ref<Component> kRef(&k);
    // Objects step in creation order, so Self and Parent queue their requests before Other, which
    // queues the rest and clears the flag. Other survives to step again in the last frame, where a
    // second round would use stale references.
    bool armed = true;
    s.onStep = [&] {
        if (armed) scene.destroy(self); // in its own frame step
    };
    p.onStep = [&] {
        if (armed) scene.destroy(c1); // a child first, its parent later in the frame
    };
    o.onStep = [&] {
        if (!armed) return;
        scene.destroy(parent);
        scene.destroy(gr); // goes with its object: told once
        scene.destroy(k);  // alone: its object stays
        scene.destroy(chain);
        armed = false;
    };
    // Runs in the middle of the sweep: what went before Chain must read as gone, while Late, not
    // yet queued, must still be found.
    ch.onGone = [&] {
        journal().push_back(std::string("ch sees Self ") + (selfRef ? "there" : "gone") + ", G " +
                            (gRef ? "there" : "gone") + ", k " + (kRef ? "there" : "gone"));
        journal().push_back(std::string("ch finds Parent ") +
                            (scene.find("Parent") || scene.find("/Parent/C2") ? "yes" : "no") +
                            ", Late " + (scene.find("Late") ? "yes" : "no"));
        std::vector<Recorder*> recorders;
        // Searching by the base type finds Scripted components too. That leaves o and l, hence 2;
        // ch, already in its destroy hook, is not counted.
        scene.findComponents(recorders, true);
        journal().push_back("ch finds " + std::to_string(recorders.size()) + " recorders");
        // Queued during the sweep and still carried out in the same frame, which is why l.destroy
        // ends the expected list.
        scene.destroy(late);
        scripted(scene.createObject("Born"), "b");
    };
    l.onGone = [&] { scene.destroy(late); }; // again, from its own hook: nothing more

    journal().clear();
    h.frame();
    std::vector<std::string> gone;
    for (const std::string& line : journal())
        if (!line.ends_with(".frame") && !line.ends_with(".gui")) gone.push_back(line);
    // k comes first although Self, C1 and Parent were queued before it: a component destroyed
    // alone goes ahead of the objects. C1 goes on its own request, then the rest of Parent's tree
    // from the bottom up: G, C2, Parent.
    EXPECT_EQ(gone, (std::vector<std::string>{"k.destroy", "s.destroy", "c1.destroy", "g.destroy",
                                              "c2.destroy", "p.destroy", "ch.destroy",
                                              "ch sees Self gone, G gone, k gone",
                                              "ch finds Parent no, Late yes",
                                              "ch finds 2 recorders", "r.create", "l.destroy"}));
    EXPECT_FALSE(selfRef);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(kRef);
    // ASSERT ends the test here if the handle is empty, because the next line uses the object
    // itself.
    ASSERT_TRUE(keepRef) << "a component destroyed alone leaves its object";
    EXPECT_TRUE(keep.components().empty());
    EXPECT_EQ(scene.find("Self"), nullptr);
    EXPECT_EQ(scene.find("Late"), nullptr);
    EXPECT_EQ(scene.objectCount(), before + 3) << "Keep, Other and Born";
    std::vector<SceneObject*> roots;
    scene.roots(roots);
    std::vector<std::string> names;
    for (SceneObject* r : roots) names.push_back(r->name());
    // Compares the last three roots, so roots made before the test do not matter.
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"Keep", "Other", "Born"}));

    // The survivors keep their order; the one born in a destroy hook starts behind them.
    journal().clear();
    h.frame();
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"b.start", "o.frame", "b.frame", "o.gui", "b.gui"}));
}
