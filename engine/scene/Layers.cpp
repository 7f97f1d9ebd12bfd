/*
 * Names fill a fixed array from the front and are looked up by linear search; none is removed, so
 * an index stays valid.
 */
#include "engine/scene/Layers.h"

#include "engine/base/Log.h"

namespace engine {

Layers::Layers() {
    index("Default");
}

int Layers::find(std::string_view name) const {
    for (int i = 0; i < count_; ++i)
        if (names_[i] == name) return i;
    return -1;
}

int Layers::index(std::string_view name) {
    if (int i = find(name); i >= 0) return i;
    // A full table still answers for known names; a new one gets -1, which bit() turns into mask
    // 0.
    if (count_ == static_cast<int>(names_.size())) {
        logError("Layers: no free layer for \"" + std::string(name) + "\"");
        return -1;
    }
    names_[count_] = name;
    return count_++;
}

std::string_view Layers::name(int index) const {
    return index >= 0 && index < count_ ? std::string_view(names_[index]) : std::string_view();
}

} // namespace engine
