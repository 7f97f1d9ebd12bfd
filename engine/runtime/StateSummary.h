#pragma once
// The JSON summary of a run that `--state FILE` writes at exit: the frame, the clock, the log's
// counts, the live objects, and one section per class that adds itself (under the class's name,
// with its own field names as keys and enumerations by name).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Scene;

class StateSummary {
public:
    using Section = std::function<void(nlohmann::json&)>;

    static StateSummary& instance();
    // Adds or replaces a section.
    void add(const std::string& name, Section section);
    void remove(const std::string& name);
    void clear() { sections_.clear(); }

    nlohmann::json build(Scene& scene) const;
    // Writes the summary; false with an "ERROR: " line when the file cannot be written.
    bool write(Scene& scene, const std::string& path) const;

private:
    std::vector<std::pair<std::string, Section>> sections_;
};

} // namespace engine
