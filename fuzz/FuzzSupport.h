#pragma once
// What the harnesses share: one headless game bench for the whole run, quiet logs, and a scratch
// file to hand a parser that reads from a path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "conductor/GameSetup.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/platform/FileWriter.h"

namespace fuzzing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const std::uint8_t* data, std::size_t size) {
    return size ? Bytes(data, data + size) : Bytes{};
}

inline std::string textOf(const std::uint8_t* data, std::size_t size) {
    return size ? std::string(reinterpret_cast<const char*>(data), size) : std::string{};
}

// A headless bench with every game component registered, made on first use and kept to the end
// of the process on purpose: torn down among the other statics at exit, its scene would outlive
// the reference table it uses. Log lines stay in the capture, off the terminal, and go at every
// call (a harness calls it once a run): a run then frees what it allocated, and libFuzzer does
// not take a filling log for a leak to look for after every run.
inline engine::Harness& bench() {
    static engine::Harness* h = [] {
        engine::LogCapture::instance().setEcho(false);
        auto* made = new engine::Harness(engine::HarnessOptions{});
        gyrolla::registerGameComponents(made->runtime());
        return made;
    }();
    engine::LogCapture::instance().reset();
    return *h;
}

// Written at once, after any save of the path the last run left queued.
inline void writeFile(const std::filesystem::path& path, const std::uint8_t* data,
                      std::size_t size) {
    engine::FileWriter::shared().flush(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace fuzzing
