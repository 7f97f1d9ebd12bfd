#pragma once
// Resource templates: JSON files under the resource folder, named by load path plus ".json".
// Instantiating one builds its object tree, gives every component its template values, and only
// then runs the create hooks, so that "@Path" references between components always resolve.
//
//   { "name": "Enemy_A", "tag": "Enemy", "layer": "Enemy", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "clEnemy_A", "pMesh": "@Mesh" },
//                     { "type": "BoxCollider", "size": [1.8, 1.2, 4.0], "trigger": true } ],
//     "children": [ { "name": "Mesh", "components": [ ... ] },
//                   { "template": "Game/Shared/Wheel", "name": "WheelFL", "position": [1, 0, 1] } ]
//                   }
//
// A child with "template" nests another template; its own keys override the nested root's, and
// its "overrides" change component values inside the nested tree before it is built:
//   { "template": "Menus/Common/ButtonPill", "name": "Play",
//     "overrides": { "Label#TextMesh": { "text": "PLAY" }, "#SpriteRenderer": { "color": [...] } } }
// References inside a nested template start at that template's root.
// A missing or malformed file, an unknown component type or key, a bad value or a reference
// that does not resolve: "ERROR: " lines naming the file and the JSON position, and an empty
// result (nothing is left in the scene).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Ref.h"

namespace engine {

class Assets;
class ComponentRegistry;
class Scene;
class SceneObject;
class Transform;

class Templates {
public:
    Templates(Assets& assets, const ComponentRegistry& registry);
    ~Templates();

    // The parsed file, cached; null (after one error line) when missing or malformed.
    const nlohmann::json* load(std::string_view path);
    bool exists(std::string_view path) const;
    // Builds an instance under `parent` (its template position is local to the parent).
    Ref<SceneObject> instantiate(Scene& scene, std::string_view path, Transform* parent = nullptr);
    // The same from text, for tests and tools; `file` names it in error lines.
    Ref<SceneObject> instantiateText(Scene& scene, std::string_view json, std::string_view file,
                                     Transform* parent = nullptr);

private:
    Ref<SceneObject> build(Scene& scene, const nlohmann::json& doc, const std::string& file,
                           Transform* parent);

    Assets& assets_;
    const ComponentRegistry& registry_;
    std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> cache_; // null: failed
};

} // namespace engine
