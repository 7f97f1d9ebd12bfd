#pragma once
// A hand-written timeline of input, one event a line:
//   SECONDS down|move|up [FINGER] X Y     a finger (default 0) at pixels from the bottom left
//   SECONDS tap X Y                       down and up at once (Began, then Ended next frame)
//   SECONDS key NAME                      a key pressed and released ("Space", "Escape"); Escape
//                                         and P also ask for a pause, as in a desktop window
//   SECONDS keydown|keyup NAME            a key held down, or let go
//   SECONDS pause | quit                  a pause request, or the window closed
//   # a comment; blank lines are ignored
// Seconds are unscaled time since the start. Lines need not be sorted.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputScript {
public:
    struct Timed {
        double time = 0;
        InputEvent event;
    };

    // Parses text; a bad line is one "ERROR: " line naming `source` and the line, and is skipped.
    static InputScript parse(std::string_view text, std::string_view source = "input");
    // Reads a file; false (with an error line) when it cannot be read.
    static bool load(const std::string& path, InputScript& out);

    void add(double time, const InputEvent& event);
    // Appends every event due by `time` that was not handed out yet.
    void take(double time, std::vector<InputEvent>& out);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<Timed>& events() const { return events_; }
    int errors() const { return errors_; }

private:
    std::vector<Timed> events_; // sorted by time, stable for equal times
    std::size_t next_ = 0;
    int errors_ = 0;
};

} // namespace engine
