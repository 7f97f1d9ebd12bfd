#pragma once
// Finished particle effects wait here, switched off, for the next firing of the same effect, so
// that a run's bursts and sparks stop costing a template build (and its heap allocations) every
// time. Only effects that remove themselves (clAutoDestructParticleSystem) come back; an effect
// destroyed some other way (the playfield's reset, an immediate kill) simply drops out.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

class clEffectPool {
public:
    // An effect of that template, active: a waiting one restarted, or a new instance. Empty
    // (after the template's own error line) when the template cannot be built.
    static engine::Ref<engine::SceneObject> Acquire(engine::Scene& aScene, std::string_view aPath);
    // The template path of an effect by its name ("Particles/PAR_" + name), in one buffer that
    // every call reuses: valid until the next call.
    static const std::string& Path(std::string_view aEffect);
    // Acquire for an effect by its name, the instance named after it.
    static engine::Ref<engine::SceneObject> Fire(engine::Scene& aScene, std::string_view aEffect);
    // A pooled effect that has finished: switched off and kept, out from under whatever folder
    // it fired in (so that clearing the folder leaves it). False when it is not pooled.
    static bool Release(engine::SceneObject& aEffect);
    // Builds instances of that template, switched off, until that many wait for it (at load, so
    // that effects overlapping in play find one waiting instead of a template build).
    static void Warm(engine::Scene& aScene, std::string_view aPath, std::size_t aCount);
    // Effects waiting for that template in that scene (for tests and the state summary).
    static std::size_t Waiting(const engine::Scene& aScene, std::string_view aPath);

private:
    struct stEntry {
        std::vector<engine::Ref<engine::SceneObject>> pWaiting;
    };
    // Looked up by a view of the path, so that firing an effect builds no string.
    struct stHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view aKey) const {
            return std::hash<std::string_view>{}(aKey);
        }
    };
    using tEntries = std::unordered_map<std::string, stEntry, stHash, std::equal_to<>>;
    static tEntries& Entries();
};
