#pragma once
// Whole-file saves off the main thread. One writer thread takes the bytes for a path and writes
// them in the order they were asked for, each as safely as Platform::writeFile does (temporary
// file, sync, rename, folder sync). A path keeps only its newest bytes while it waits: three saves
// of one file before the writer got to it are one write.
//
// What a save answers reaches the game on the main thread, at the start of the frame
// kAnswerFrames after the one that asked for it, and never earlier: however fast or slow the
// disk, the game hears of a save in the same frame, so runs and replays stay the same. If the
// disk has still not answered by then, that frame waits for it.
//
// A read, a removal or a direct write of a path waits for that path's queued writes first
// (Platform's file operations do this themselves), and the runtime waits for every write when it
// goes. Without threads (the browser's single-threaded build) a write is made at once, on the
// caller's thread, and its answer still waits for its frame.
//
// The game's thread asks for saves and takes the answers (frameStart, finish). Reads, checks and
// flushes may come from any thread; a save asked for at the end of the frame is made only on the
// thread that asked, so another thread's read waits for what is queued and no more.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class FileWriter {
public:
    using Bytes = std::vector<std::uint8_t>;
    // The answer to one save: whether the bytes are on disk, and why not.
    using Done = std::function<void(bool aOk, const std::string& aError)>;
    // Makes the bytes of a file from the state its owner has when asked.
    using Produce = std::function<Bytes()>;
    // Turns a copy of that state into the file's bytes; it runs on the writer thread, so it owns
    // everything it reads.
    using Serialize = std::function<Bytes()>;
    // Takes that copy, on the thread that asked for the save.
    using Snapshot = std::function<Serialize()>;

    // Frames from a save to its answer: half a second at 60 frames a second, which a working disk
    // never needs, and soon enough to tell a player whose progress was not saved.
    static constexpr std::int64_t kAnswerFrames = 30;

    // The process's one writer (made on first use, kept until the process ends).
    static FileWriter& shared();

    // Queues `bytes` as the new content of `path`; `done` gets the answer.
    void write(const std::filesystem::path& path, Bytes bytes, Done done = {});
    // Asks for a save of `path` whose bytes `produce` makes at the end of this frame (at the next
    // frameStart, or earlier when the path is read or flushed), once however often it was asked
    // for in the frame; the newest `produce` of a path is the one used. Its owner calls
    // commit(path) before it goes, so that `produce` never outlives it.
    void writeAtFrameEnd(const std::filesystem::path& path, Produce produce, Done done = {});
    // The same for a store whose bytes cost more to make than its state costs to copy: at the end
    // of the frame `snapshot` copies the state, and the writer thread makes the bytes from the
    // copy just before it writes them. A serializer that throws is a failed save.
    void writeSnapshotAtFrameEnd(const std::filesystem::path& path, Snapshot snapshot,
                                 Done done = {});
    // Makes the bytes of a save asked for with writeAtFrameEnd now and queues them.
    void commit(const std::filesystem::path& path);
    // Waits until the queued writes of `path` (committed first) are on disk or have failed.
    void flush(const std::filesystem::path& path);
    // The same for every path.
    void flushAll();
    // Once a frame, before the scene's frame: the saves asked for at the end of the last frame
    // are queued, and the answers due in this frame are handed over, in the order asked.
    void frameStart();
    // Every save written and every answer handed over now, due or not (the runtime's end, tests).
    void finish();
    // Whether a write of `path` is waiting or being made (committed or not).
    bool pending(const std::filesystem::path& path);

    struct Impl;

private:
    FileWriter();
    ~FileWriter() = delete; // lives as long as the process: static destructors still save
    Impl* impl_;
};

} // namespace engine
