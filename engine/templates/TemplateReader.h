#pragma once
// The template values of one component (or of one record inside it). Each read names its key
// and its default; a key of the wrong kind is an error and leaves the default. Keys that nobody
// read are reported by the loader once the component has read its values, so a misspelt key
// never goes unnoticed.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Math.h"
#include "engine/scene/Ref.h"

namespace engine {

class AnimationClip;
class Assets;
class AudioClip;
class Component;
class ComponentRegistry;
class Font;
class Material;
class Mesh;
class SceneObject;
class Texture;

// Shared by every reader of one instantiation.
struct TemplateContext {
    std::string file;            // shown in error lines ("Game/Enemies/Enemy_A.json")
    SceneObject* root = nullptr; // "@Path" references start here
    Assets* assets = nullptr;
    const ComponentRegistry* registry = nullptr;
    int errors = 0;

    struct Visit {
        const nlohmann::json* node;
        std::string pointer; // JSON pointer of the node in its file
        std::string file;
        std::vector<std::string> used; // keys read so far
    };
    std::deque<Visit> visits; // every reader's node, for the unknown-key check

    void error(const std::string& file, const std::string& pointer, const std::string& what);
    // Reports the keys of every visited node that nobody read; clears the visits.
    void checkUnread();
};

class TemplateReader {
public:
    TemplateReader(TemplateContext& context, const nlohmann::json& node, std::string pointer,
                   std::string file, std::vector<std::string> preRead = {});

    bool has(std::string_view key) const;
    float number(std::string_view key, float fallback);
    int integer(std::string_view key, int fallback);
    bool flag(std::string_view key, bool fallback);
    std::string text(std::string_view key, std::string fallback = {});
    Vec2 vec2(std::string_view key, Vec2 fallback);
    Vec3 vec3(std::string_view key, Vec3 fallback);
    Color color(std::string_view key, Color fallback);
    std::vector<float> numbers(std::string_view key);
    std::vector<int> integers(std::string_view key);
    std::vector<std::string> texts(std::string_view key);

    // "@Child/Path" below the instance root ("@" is the root itself).
    Ref<SceneObject> object(std::string_view key);
    std::vector<Ref<SceneObject>> objects(std::string_view key);
    // "@Child/Path#Type": that component; "@Child/Path": the first component of type T there.
    template <class T>
    Ref<T> component(std::string_view key) {
        return Ref<T>(dynamic_cast<T*>(componentAt(
            key, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; })));
    }

    Material* material(std::string_view key);
    std::vector<Material*> materials(std::string_view key);
    Texture* texture(std::string_view key);
    Mesh* mesh(std::string_view key, std::string_view fallback = {});
    AudioClip* clip(std::string_view key);
    Font* font(std::string_view key, std::string_view fallback);
    AnimationClip* animation(std::string_view key);

    // A nested record ({"pID": 3, ...}); reads from an empty record answer the defaults.
    TemplateReader record(std::string_view key);
    // An array of records.
    std::vector<TemplateReader> records(std::string_view key);

    Assets& assets() const { return *context_.assets; }
    TemplateContext& context() const { return context_; }

private:
    const nlohmann::json* value(std::string_view key);
    void wrongKind(std::string_view key, std::string_view expected);
    Component* componentAt(std::string_view key, bool (*isT)(const Component&));
    SceneObject* resolve(std::string_view key, std::string_view reference,
                         std::string* componentType);

    TemplateContext& context_;
    const nlohmann::json* node_;
    std::size_t visit_; // index into context_.visits
};

} // namespace engine
