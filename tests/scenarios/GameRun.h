#pragma once
// The real executable, run headless on a save folder of its own that lasts for the test, so
// that a second run is a restart of the same game on the same player's files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

struct Outcome {
    nlohmann::json state; // the state summary at exit
    std::string log;      // everything the run printed
};

class GameRun {
public:
    explicit GameRun(const std::string& aName)
        : dir(std::filesystem::temp_directory_path() /
              ("gyrolla-run-" + aName + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~GameRun() { std::filesystem::remove_all(dir); }

    // Runs `frames` frames with an input script (times in seconds, pixels from the bottom left of
    // the 768 x 1024 screen); `options` are added to the command line.
    Outcome play(const std::string& script, int frames, const std::string& options = "") const {
        std::ofstream(dir / "input.txt") << script;
        const std::string command = std::string(GYROLLA_EXE) + " --headless " + options +
                                    " --frames " + std::to_string(frames) + " --save-dir " +
                                    save().string() + " --input " + (dir / "input.txt").string() +
                                    " --state " + (dir / "state.json").string() + " 2>&1";
        Outcome run;
        FILE* p = popen(command.c_str(), "r");
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) run.log.append(buffer, n);
        pclose(p);
        try {
            run.state = nlohmann::json::parse(std::ifstream(dir / "state.json"));
        } catch (const std::exception&) {
            run.state = nlohmann::json::object(); // the checks on it fail and show the log
        }
        std::filesystem::remove(dir / "state.json");
        return run;
    }

    std::filesystem::path save() const { return dir / "save"; }

private:
    std::filesystem::path dir;
};
