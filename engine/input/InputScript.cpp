/*
 * Turns a text timeline into a time-sorted list of input events and hands them out as the clock
 * advances. load reads the file and passes its text to parse, which works line by line and calls
 * add for each event it makes. Bad lines are logged and counted, and parsing goes on. take then
 * moves a cursor through the sorted list, so an event is handed out once.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"

namespace engine {

namespace {

// Splits at spaces, tabs and carriage returns, so lines with Windows endings give the same words.
// The results are views into the caller's text, which must outlive them.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool toDouble(std::string_view s, double& out) {
    return parseNumber(s, out);
}

bool toInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word must be consumed: "12" passes, while "12px" leaves p short of the end and is
    // refused.
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

void InputScript::add(double time, const InputEvent& event) {
    Timed timed{time, event};
    // upper_bound finds the place after events of equal time, so a tap's down stays ahead of its
    // up. With times 1, 2, 2, a new 2 goes to index 3.
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](double t, const Timed& e) { return t < e.time; });
    events_.insert(at, timed);
}

InputScript InputScript::parse(std::string_view text, std::string_view source) {
    InputScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline leaves nl at npos; nl + 1 would then wrap to 0 and the
        // loop would never end.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty()) continue;

        auto fail = [&](std::string_view why) {
            logError(std::string(source) + ":" + std::to_string(lineNumber) + ": " +
                     std::string(why));
            ++script.errors_;
        };

        double time = 0;
        // The word count is tested first, so w[0] and, further down, w[1] exist.
        if (w.size() < 2 || !toDouble(w[0], time) || time < 0) {
            fail("expected SECONDS and an event");
            continue;
        }
        const std::string_view verb = w[1];
        if (verb == "down" || verb == "move" || verb == "up" || verb == "tap") {
            int finger = 0;
            std::size_t at = 2;
            // Five words mean a finger was given: "1.5 down 2 100 200" reads finger 2 and moves at
            // to 3, where X starts. A tap skips this, so with five words it fails the count below.
            if (w.size() == 5 && verb != "tap") {
                if (!toInt(w[2], finger) || finger < 0) {
                    fail("bad finger number");
                    continue;
                }
                at = 3;
            }
            double x = 0, y = 0;
            if (w.size() != at + 2 || !toDouble(w[at], x) || !toDouble(w[at + 1], y)) {
                fail("expected X Y after " + std::string(verb));
                continue;
            }
            const Vec2 p(static_cast<float>(x), static_cast<float>(y));
            if (verb == "tap") {
                script.add(time, InputEvent::touch(InputEventType::TouchDown, 0, p));
                script.add(time, InputEvent::touch(InputEventType::TouchUp, 0, p));
            } else {
                const auto type = verb == "down"   ? InputEventType::TouchDown
                                  : verb == "move" ? InputEventType::TouchMove
                                                   : InputEventType::TouchUp;
                script.add(time, InputEvent::touch(type, finger, p));
            }
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            if (w.size() != 3 || w[2].size() >= 16) {
                fail("expected a key name after " + std::string(verb));
                continue;
            }
            // A plain "key" passes both this test and the one against "keydown", giving down,
            // perhaps a pause request, and up, all at one time; add keeps that order.
            if (verb != "keyup") {
                script.add(time, InputEvent::keyEvent(InputEventType::KeyDown, w[2]));
                // As a desktop window delivers them: these keys also ask for a pause.
                if (w[2] == "Escape" || w[2] == "P")
                    script.add(time, InputEvent::keyEvent(InputEventType::PauseRequest, ""));
            }
            if (verb != "keydown")
                script.add(time, InputEvent::keyEvent(InputEventType::KeyUp, w[2]));
        } else if ((verb == "pause" || verb == "quit") && w.size() == 2) {
            InputEvent e;
            e.type = verb == "pause" ? InputEventType::PauseRequest : InputEventType::Quit;
            script.add(time, e);
        } else {
            fail("unknown event \"" + std::string(verb) + "\"");
        }
    }
    return script;
}

bool InputScript::load(const std::string& path, InputScript& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logError("InputScript: cannot read \"" + path + "\"");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // out is replaced as a whole, cursor and error count included, and stays untouched when the
    // file cannot be opened. Bad lines do not make load return false; errors() tells of them.
    out = parse(buffer.str(), path);
    return true;
}

void InputScript::take(double time, std::vector<InputEvent>& out) {
    // A small tolerance so that an event at 0.5 s is not a frame late from rounding.
    while (next_ < events_.size() && events_[next_].time <= time + 1e-9)
        out.push_back(events_[next_++].event);
}

} // namespace engine
