#pragma once
// A recording of everything a run read from outside, frame by frame, as readable text:
//   # gyrolla recording 1
//   frame DT TICKS WIDTH HEIGHT
//   down|move|up FINGER X Y            touches
//   mousedown|mouseup BUTTON X Y        mouse buttons
//   mousemove X Y
//   key|keyup NAME                      keys down and up
//   pause | quit
// Numbers are written so that they read back to the same bits; a replay of the file feeds the
// same frames again.
#include <fstream>
#include <string>

#include "engine/scene/FrameInput.h"

namespace engine {

class RecordingWriter {
public:
    bool open(const std::string& path);
    void write(const FrameInput& in);
    bool ok() const { return static_cast<bool>(out_); }

private:
    std::ofstream out_;
};

class RecordingReader {
public:
    bool open(const std::string& path);
    // The next frame; false at the end of the recording (or on a broken line, with an error).
    bool next(FrameInput& in);

private:
    std::ifstream in_;
    std::string pending_; // the "frame" line read ahead
    std::string path_;
    int line_ = 0;
};

} // namespace engine
