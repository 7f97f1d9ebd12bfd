/*
 * Checks that a run written to a recording can be replayed to the same state, and that the state
 * of a scene can be summed up as JSON. A RecordingWriter puts an optional header and then one
 * FrameInput per frame into a text file; readRecordingHeader and RecordingReader take them out
 * again, and runFrames uses such files to record or to replay. StateSummary and LogCapture are
 * shared by the whole process, so tests reset the log before counting and remove the section they
 * add.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/runtime/Recording.h"
#include "engine/runtime/Runner.h"
#include "engine/runtime/StateSummary.h"

using namespace engine;

namespace {

TEST(Recording, TheHeaderKeepsTheOptionsAndFilesAndRefusesPathsAndBrokenLines) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "gyrolla-rec-header.txt").string();
    RecordingHeader h;
    h.meta = {{"autoplay", "1"}, {"size", "720x1280"}};
    // Bytes 0 and 0xff and a file with no bytes at all: the text form has to bring each of them
    // back unchanged.
    h.files = {{"profiles.dat", {0, 1, 0xff, 0x7f}}, {"empty.dat", {}}};
    {
        // The inner block ends the writer's life, so the file is finished before it is read.
        RecordingWriter w;
        ASSERT_TRUE(w.open(path, h));
        // One frame is needed, since a recording with a header and no frames is refused, as the
        // last bad case shows.
        w.write(FrameInput{});
    }
    RecordingHeader got;
    std::string error;
    ASSERT_TRUE(readRecordingHeader(path, got, error)) << error;
    EXPECT_EQ(got.meta, h.meta);
    EXPECT_EQ(got.files, h.files);
    RecordingReader r;
    ASSERT_TRUE(r.open(path));
    FrameInput f;
    EXPECT_TRUE(r.next(f)) << "the frames read past the header";

    struct Case {
        const char* text;
        const char* why;
    };
    // Each text has one thing wrong, and the second string is a piece of the message expected for
    // it. "0g" has a digit that is not hex, and "012" has three digits, which do not make whole
    // bytes.
    const Case bad[] = {{"file ../profiles.dat 00\nframe 0 0 1 1\n", "path"},
                        {"file a/b 00\nframe 0 0 1 1\n", "path"},
                        {"file a.dat 0g\nframe 0 0 1 1\n", "not hex"},
                        {"file a.dat 012\nframe 0 0 1 1\n", "odd"},
                        {"bogus x y\nframe 0 0 1 1\n", "unknown"},
                        {"meta autoplay 1\n", "no frames"}};
    for (const Case& c : bad) {
        // Opening the file empties it, so each case replaces the one before, and the temporary
        // stream closes it before it is read.
        std::ofstream(path) << "# gyrolla recording 2\n" << c.text;
        RecordingHeader out;
        EXPECT_FALSE(readRecordingHeader(path, out, error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::filesystem::remove(path);
}

TEST(Recording, FramesReadBackToTheSameBits) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "gyrolla-rec-test.txt").string();
    FrameInput a;
    // This number and the 1.0 / 3.0 below have no short decimal form. Text needs up to 17 digits
    // to give back the same double, and the checks compare without a tolerance.
    a.dt = 0.016666666666666666;
    a.wallTicks = 639028224000123457LL;
    a.screenWidth = 720;
    a.screenHeight = 1280;
    a.events = {InputEvent::touch(InputEventType::TouchDown, 0, {100.25f, 3.0e-3f}),
                InputEvent::keyEvent(InputEventType::KeyDown, "Escape")};
    InputEvent pause;
    pause.type = InputEventType::PauseRequest;
    a.events.push_back(pause);
    FrameInput b;
    b.dt = 1.0 / 3.0;
    {
        RecordingWriter w;
        ASSERT_TRUE(w.open(path));
        w.write(a);
        w.write(b);
    }
    RecordingReader r;
    ASSERT_TRUE(r.open(path));
    FrameInput x, y, z;
    ASSERT_TRUE(r.next(x));
    ASSERT_TRUE(r.next(y));
    // After the last frame, next() returns false.
    EXPECT_FALSE(r.next(z));
    EXPECT_EQ(x.dt, a.dt);
    EXPECT_EQ(x.wallTicks, a.wallTicks);
    EXPECT_EQ(x.screenWidth, 720);
    ASSERT_EQ(x.events.size(), 3u);
    EXPECT_EQ(x.events[0].position, a.events[0].position);
    EXPECT_EQ(x.events[1].keyName(), "Escape");
    EXPECT_EQ(x.events[2].type, InputEventType::PauseRequest);
    EXPECT_EQ(y.dt, b.dt);
    EXPECT_TRUE(y.events.empty());
}

// A component whose state depends on everything outside: touches, time, chance and the clock.
class Drifter : public Component {
public:
    void onFrame() override {
        Scene& s = scene();
        // Mixes the length of each frame with a random number, so a difference in either shows up
        // in the sum.
        sum += s.time().deltaTime() * static_cast<float>(s.random().range(1, 100));
        for (const Touch& t : s.input().touches()) sum += t.position.x * 0.001f;
        ticks = s.time().wallTicks();
    }
    float sum = 0;
    std::int64_t ticks = 0;
};

TEST(Runner, AReplayOfARecordingReachesTheSameState) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "gyrolla-replay-test.txt").string();
    InputScript script = InputScript::parse("0.1 down 300 400\n0.2 move 310 420\n0.4 up 310 420\n");
    // Exactly one of the paths is filled in. With a record path the script supplies the touches;
    // with a replay path there is no script, so they can only come from the file.
    auto runOnce = [&](const std::string& record, const std::string& replay) {
        HeadlessOptions o;
        o.dt = record.empty() ? 0.5 : 1.0 / 60.0; // the replay must ignore its own backend's clock
        o.saveFolder = std::filesystem::temp_directory_path() / "gyrolla-replay-save";
        HeadlessBackend backend(o);
        RuntimeOptions r;
        r.resources = Harness::defaultResources();
        Runtime runtime(backend, r);
        auto& d = runtime.scene().createObject("D").addComponent<Drifter>();
        RunOptions run;
        // 40 frames of 1/60 s are 0.67 s, enough to take in the last line of the script at 0.4 s.
        run.maxFrames = 40;
        run.script = record.empty() ? nullptr : &script;
        run.recordPath = record;
        run.replayPath = replay;
        runFrames(backend, runtime, run);
        // Copied out here, because the component goes away with the runtime when the lambda
        // returns.
        return std::make_pair(d.sum, d.ticks);
    };
    const auto recorded = runOnce(path, "");
    const auto replayed = runOnce("", path);
    EXPECT_EQ(recorded.first, replayed.first);
    EXPECT_EQ(recorded.second, replayed.second);
}

TEST(StateSummary, HoldsFrameTimeLogObjectsAndSections) {
    Harness h;
    LogCapture::instance().setEcho(false);
    LogCapture::instance().reset();
    h.scene().createObject("Loader");
    logError("something broke");
    // The function fills the part of the JSON stored under the name given. It is called when the
    // summary is built, so it must stay registered until then.
    StateSummary::instance().add("clProbe", [](nlohmann::json& j) { j["pState"] = "Idle"; });
    h.runFrames(3);
    const auto j = StateSummary::instance().build(h.scene());
    StateSummary::instance().remove("clProbe");
    EXPECT_EQ(j["frame"], 3);
    EXPECT_EQ(j["log"]["errors"], 1);
    EXPECT_EQ(j["log"]["last_error"], "ERROR: something broke");
    EXPECT_EQ(j["objects"][0]["name"], "Loader");
    EXPECT_EQ(j["clProbe"]["pState"], "Idle");
}

TEST(StateSummary, BytesThatAreNotUtf8AreWrittenReplaced) {
    Harness h;
    LogCapture::instance().setEcho(false);
    LogCapture::instance().reset();
    // The byte 0xFF never occurs in UTF-8, and the JSON library by default throws when asked to
    // write such text.
    h.scene().createObject("Loader\xFF");
    logError("input line 3: \xFF\xFEtap");
    const std::string path = (h.saveFolder() / "state.json").string();
    ASSERT_TRUE(StateSummary::instance().write(h.scene(), path));
    std::ifstream in(path);
    const auto j = nlohmann::json::parse(in);
    // Each bad byte is replaced by one U+FFFD, so two of them give two marks and the readable text
    // around them stays.
    EXPECT_EQ(j["log"]["last_error"], "ERROR: input line 3: \uFFFD\uFFFDtap");
    EXPECT_EQ(j["objects"][0]["name"], "Loader\uFFFD");
}

} // namespace
