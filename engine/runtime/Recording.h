#pragma once
// A recording of everything a run read from outside, frame by frame, as readable text:
//   # gyrolla recording 2
//   meta KEY VALUE                      what the run was started with (before the first frame)
//   file NAME HEX                       a file of the save folder as it was at the start
//   frame DT TICKS WIDTH HEIGHT
//   down|move|up FINGER X Y            touches
//   mousedown|mouseup BUTTON X Y        mouse buttons
//   mousemove X Y
//   key|keyup NAME                      keys down and up
//   pause | quit
// Numbers are written so that they read back to the same bits; a replay of the file feeds the
// same frames again.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/FrameInput.h"

namespace engine {

// What a recording holds before its first frame: the options that change the run and the save
// folder's files at the start, so that a replay in any folder plays the same game.
struct RecordingHeader {
    std::map<std::string, std::string> meta; // values without line breaks
    std::map<std::string, std::vector<std::uint8_t>> files;
};

// Reads the header; false with `error` set when the file cannot be read or a header line is
// broken. Files named with a path or a dot-dot are refused: a replay writes them into a folder.
bool readRecordingHeader(const std::string& path, RecordingHeader& out, std::string& error);

class RecordingWriter {
public:
    bool open(const std::string& path, const RecordingHeader& header = {});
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
