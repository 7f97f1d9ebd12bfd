#include "engine/runtime/Recording.h"

#include <cstdio>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

bool RecordingWriter::open(const std::string& path) {
    out_.open(path, std::ios::trunc);
    if (!out_) {
        logError("Recording: cannot write \"" + path + "\"");
        return false;
    }
    out_ << "# gyrolla recording 1\n";
    return true;
}

void RecordingWriter::write(const FrameInput& in) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "frame %.17g %lld %d %d\n", in.dt,
                  static_cast<long long>(in.wallTicks), in.screenWidth, in.screenHeight);
    out_ << buffer;
    for (const InputEvent& e : in.events) {
        switch (e.type) {
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            std::snprintf(buffer, sizeof buffer, "%s %d %.9g %.9g\n", toString(e.type), e.id,
                          e.position.x, e.position.y);
            break;
        case InputEventType::MouseMove:
            std::snprintf(buffer, sizeof buffer, "%s %.9g %.9g\n", toString(e.type), e.position.x,
                          e.position.y);
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            std::snprintf(buffer, sizeof buffer, "%s %s\n", toString(e.type), e.key.data());
            break;
        case InputEventType::PauseRequest:
        case InputEventType::Quit:
            std::snprintf(buffer, sizeof buffer, "%s\n", toString(e.type));
            break;
        }
        out_ << buffer;
    }
    out_.flush();
}

bool RecordingReader::open(const std::string& path) {
    path_ = path;
    in_.open(path);
    if (!in_) {
        logError("Recording: cannot read \"" + path + "\"");
        return false;
    }
    return true;
}

bool RecordingReader::next(FrameInput& in) {
    in.events.clear();
    std::string line;
    bool haveFrame = false;
    auto fail = [&](const std::string& why) {
        logError("Recording: " + path_ + ":" + std::to_string(line_) + ": " + why);
        return false;
    };
    auto parseFrame = [&](const std::string& text) {
        std::istringstream s(text);
        std::string word;
        long long ticks = 0;
        s >> word >> in.dt >> ticks >> in.screenWidth >> in.screenHeight;
        in.wallTicks = ticks;
        return static_cast<bool>(s);
    };
    if (!pending_.empty()) {
        if (!parseFrame(pending_)) return fail("bad frame line");
        pending_.clear();
        haveFrame = true;
    }
    while (std::getline(in_, line)) {
        ++line_;
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("frame ", 0) == 0) {
            if (haveFrame) {
                pending_ = line;
                return true;
            }
            if (!parseFrame(line)) return fail("bad frame line");
            haveFrame = true;
            continue;
        }
        if (!haveFrame) return fail("an event before the first frame");
        std::istringstream s(line);
        std::string verb;
        s >> verb;
        InputEvent e;
        static const InputEventType kTypes[] = {
            InputEventType::TouchDown, InputEventType::TouchMove, InputEventType::TouchUp,
            InputEventType::MouseDown, InputEventType::MouseUp,   InputEventType::MouseMove,
            InputEventType::KeyDown,   InputEventType::KeyUp,     InputEventType::PauseRequest,
            InputEventType::Quit};
        bool known = false;
        for (InputEventType t : kTypes)
            if (verb == toString(t)) {
                e.type = t;
                known = true;
            }
        if (!known) return fail("unknown event \"" + verb + "\"");
        if (e.type == InputEventType::KeyDown || e.type == InputEventType::KeyUp) {
            std::string key;
            s >> key;
            e.setKey(key);
        } else if (e.type == InputEventType::MouseMove) {
            s >> e.position.x >> e.position.y;
        } else if (e.type != InputEventType::PauseRequest && e.type != InputEventType::Quit) {
            s >> e.id >> e.position.x >> e.position.y;
        }
        if (!s) return fail("bad event line");
        in.events.push_back(e);
    }
    return haveFrame;
}

} // namespace engine
