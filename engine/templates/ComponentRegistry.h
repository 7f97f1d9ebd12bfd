#pragma once
// Component types by the name templates give them ("MeshRenderer", "clEnemy_A"). Registered by
// explicit calls (registerEngineComponents, registerPlayfieldComponents ...), never by static
// initialisers, which the linker would drop from a static library.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

class ComponentRegistry {
public:
    template <class T>
    void add(std::string name) {
        entries_[std::move(name)] =
            Entry{[] {
                      auto c = std::make_unique<T>();
                      c->template noteDefaultHooks<T>();
                      return std::unique_ptr<Component>(std::move(c));
                  },
                  [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
    }
    bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    // A new component of that type; null for an unknown name.
    std::unique_ptr<Component> create(std::string_view name) const;
    // Whether the component is of the named type (or derived from it).
    bool isA(std::string_view name, const Component& c) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::function<std::unique_ptr<Component>()> make;
        std::function<bool(const Component&)> is;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace engine
