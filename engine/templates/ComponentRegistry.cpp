/*
 * Finds the entry stored under a type name and calls its function, which builds a component or
 * tests the type of one.
 */
#include "engine/templates/ComponentRegistry.h"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.make();
}

bool ComponentRegistry::isA(std::string_view name, const Component& c) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.is(c);
}

} // namespace engine
