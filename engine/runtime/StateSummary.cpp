/*
 * Collects the state of a run into one JSON object and writes it to a file. Classes leave a
 * callback under a name, and build() runs these after filling in the clock, the log and the object
 * tree. The callbacks stay in a single shared list until removed, so whatever they capture must
 * live that long.
 */
#include "engine/runtime/StateSummary.h"

#include <algorithm>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

StateSummary& StateSummary::instance() {
    static StateSummary summary;
    return summary;
}

void StateSummary::add(const std::string& name, Section section) {
    // Keeps names unique, since build() uses them as keys.
    remove(name);
    sections_.emplace_back(name, std::move(section));
}

void StateSummary::remove(const std::string& name) {
    std::erase_if(sections_, [&](const auto& s) { return s.first == name; });
}

namespace {
// Leaves out what is at its default: an active, untagged object without children gives only its
// name. Calls itself for each child.
nlohmann::json describe(SceneObject& o) {
    nlohmann::json j;
    j["name"] = o.name();
    if (!o.activeSelf()) j["active"] = false;
    if (o.tag() != "Untagged") j["tag"] = o.tag();
    if (o.transform().childCount() > 0) {
        auto& children = j["children"] = nlohmann::json::array();
        for (Transform* c : o.transform().children()) children.push_back(describe(c->object()));
    }
    return j;
}
} // namespace

nlohmann::json StateSummary::build(Scene& scene) const {
    nlohmann::json j;
    j["frame"] = scene.time().frameCount();
    j["time"] = scene.time().time();
    j["unscaled_time"] = scene.time().unscaledTime();
    const LogCapture& log = LogCapture::instance();
    j["log"] = {
        {"errors", log.errors()}, {"warnings", log.warnings()}, {"last_error", log.lastError()}};
    std::vector<SceneObject*> roots;
    scene.roots(roots);
    auto& objects = j["objects"] = nlohmann::json::array();
    for (SceneObject* o : roots) objects.push_back(describe(*o));
    j["object_count"] = scene.objectCount();
    for (const auto& [name, section] : sections_) {
        // Starts as an empty object, so a section that adds nothing shows as {} and not as null.
        nlohmann::json part = nlohmann::json::object();
        section(part);
        j[name] = std::move(part);
    }
    return j;
}

// Opens the file first, so no section runs when it cannot be written.
bool StateSummary::write(Scene& scene, const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        logError("StateSummary: cannot write \"" + path + "\"");
        return false;
    }
    // Log lines quote outside data, which need not be UTF-8: broken bytes are written as U+FFFD.
    out << build(scene).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return static_cast<bool>(out);
}

} // namespace engine
