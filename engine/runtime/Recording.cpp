/*
 * Writes the input of a run as text and reads it back. The writer puts down the header first, then
 * a frame line for each frame with its events below it. Reading is split in two:
 * readRecordingHeader collects the header and stops at the first frame line, while RecordingReader
 * opens the file for itself, passes over the header and gives one frame per call. Both directions
 * take the event names from toString, so they agree on the words.
 */
#include "engine/runtime/Recording.h"

#include <cstdio>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kHex = "0123456789abcdef";

// Takes lower-case digits only, the ones kHex produces; an upper-case digit gives -1 and so fails
// the whole header.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Refuses the empty name, the two dot names and a name with a slash of either kind. The reader
// fails on such a name, while the writer leaves that file out and goes on.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

} // namespace

bool readRecordingHeader(const std::string& path, RecordingHeader& out, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = "cannot read \"" + path + "\"", false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("frame ", 0) == 0) return true;
        const auto space1 = line.find(' ');
        // With no first space, npos is passed on so that one check covers both. In "meta seed
        // 12345" the spaces are at 4 and 9, giving the key "seed" and the value "12345"; the value
        // runs to the end of the line and may hold spaces or be empty.
        const auto space2 = space1 == std::string::npos ? space1 : line.find(' ', space1 + 1);
        if (space2 == std::string::npos) return error = where + "broken header line", false;
        const std::string verb = line.substr(0, space1);
        const std::string key = line.substr(space1 + 1, space2 - space1 - 1);
        const std::string value = line.substr(space2 + 1);
        if (verb == "meta") {
            out.meta[key] = value;
        } else if (verb == "file") {
            if (!plainName(key)) return error = where + "a file name with a path", false;
            if (value.size() % 2) return error = where + "a file of odd hex length", false;
            std::vector<std::uint8_t> bytes(value.size() / 2);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const int hi = hexDigit(value[2 * i]), lo = hexDigit(value[2 * i + 1]);
                if (hi < 0 || lo < 0) return error = where + "a file that is not hex", false;
                // The digits "7f" give 7 << 4 | 15, which is 127.
                bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
            }
            out.files[key] = std::move(bytes);
        } else {
            return error = where + "unknown header line \"" + verb + "\"", false;
        }
    }
    return error = path + ": no frames", false;
}

bool RecordingWriter::open(const std::string& path, const RecordingHeader& header) {
    out_.open(path, std::ios::trunc);
    if (!out_) {
        logError("Recording: cannot write \"" + path + "\"");
        return false;
    }
    out_ << "# gyrolla recording 2\n";
    for (const auto& [key, value] : header.meta) out_ << "meta " << key << " " << value << "\n";
    for (const auto& [name, bytes] : header.files) {
        if (!plainName(name)) continue;
        std::string hex;
        hex.reserve(bytes.size() * 2);
        for (std::uint8_t b : bytes) {
            hex += kHex[b >> 4];
            hex += kHex[b & 15];
        }
        out_ << "file " << name << " " << hex << "\n";
    }
    return true;
}

void RecordingWriter::write(const FrameInput& in) {
    char buffer[160];
    // 17 significant digits bring a double back exactly, and the 9 used for positions do so for a
    // float.
    std::snprintf(buffer, sizeof buffer, "frame %.17g %lld %d %d\n", in.dt,
                  static_cast<long long>(in.wallTicks), in.screenWidth, in.screenHeight);
    out_ << buffer;
    for (const InputEvent& e : in.events) {
        // The buffer is sent after the switch whatever the type, so a new event type needs a case
        // that fills it, or the previous line is written again. The reader's kTypes needs the same
        // addition.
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
    // Hands over each frame at once, so a run that breaks off later still leaves the frames up to
    // here.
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

// A frame's end shows only when the next frame line turns up, so that line waits in pending_ for
// the next call. With frame A, a touch and frame B in the file, the first call returns A with its
// touch, the second returns B at the end of the file, and the third returns false. After a broken
// line `in` may be half filled.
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
        // The kept line was the last one read, so line_ still names it in the error.
        if (!parseFrame(pending_)) return fail("bad frame line");
        pending_.clear();
        haveFrame = true;
    }
    while (std::getline(in_, line)) {
        ++line_;
        if (line.empty() || line[0] == '#') continue;
        // Header lines are passed over only before the first frame; after it they end up as
        // unknown events.
        if (!haveFrame && (line.rfind("meta ", 0) == 0 || line.rfind("file ", 0) == 0)) continue;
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
        // Reaching the end of the line with the last field does not count as a failure; a missing
        // or unreadable field does.
        if (!s) return fail("bad event line");
        in.events.push_back(e);
    }
    return haveFrame;
}

} // namespace engine
