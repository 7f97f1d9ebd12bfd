/*
 * Reads the values of one JSON node and records which keys were asked for. A new reader adds a
 * Visit to the shared TemplateContext, the typed getters go through value(), which marks the key,
 * and checkUnread() later reports the keys left over. Faults are counted in the context and the
 * getter still returns something usable, so one pass can report several. References go through
 * resolve(), asset paths through the context's Assets, and nested records get readers of their
 * own. A reader finds its Visit by index, so it must not be used after checkUnread() has cleared
 * the list.
 */
#include "engine/templates/TemplateReader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Assets.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/JsonNumbers.h"

namespace engine {

using nlohmann::json;

void TemplateContext::error(const std::string& f, const std::string& pointer,
                            const std::string& what) {
    ++errors;
    logError("Templates: " + f + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}

void TemplateContext::checkUnread() {
    // Each visit has its own list of used keys, so when two readers were opened on one node, both
    // must have asked for all its keys.
    for (const Visit& v : visits) {
        if (!v.node->is_object()) continue;
        for (const auto& [key, value] : v.node->items())
            if (std::find(v.used.begin(), v.used.end(), key) == v.used.end())
                error(v.file, v.pointer, "unknown key \"" + key + "\"");
    }
    visits.clear();
}

TemplateReader::TemplateReader(TemplateContext& context, const json& node, std::string pointer,
                               std::string file, std::vector<std::string> preRead)
    : context_(context), node_(&node), visit_(context.visits.size()) {
    // The node is kept by address, so it must outlive the reader and the visit. A deque does not
    // move its elements when more are added at the end, so references to a Visit stay valid while
    // new readers are made.
    context_.visits.push_back({&node, std::move(pointer), std::move(file), std::move(preRead)});
}

const json* TemplateReader::value(std::string_view key) {
    auto& used = context_.visits[visit_].used;
    // Marked even when the key is absent or of the wrong kind, so a bad value gives its own error
    // and not an unknown-key error as well.
    if (std::find(used.begin(), used.end(), key) == used.end()) used.emplace_back(key);
    if (!node_->is_object()) return nullptr;
    auto it = node_->find(key);
    return it == node_->end() ? nullptr : &*it;
}

// Does not mark the key: one that is tested with has() but not read is still reported as unknown.
bool TemplateReader::has(std::string_view key) const {
    return node_->is_object() && node_->find(key) != node_->end();
}

void TemplateReader::wrongKind(std::string_view key, std::string_view expected) {
    const auto& v = context_.visits[visit_];
    context_.error(v.file, v.pointer + "/" + std::string(key), "expected " + std::string(expected));
}

float TemplateReader::number(std::string_view key, float fallback) {
    const json* v = value(key);
    if (!v) return fallback;
    // The comma logs the error first and then yields the default as the returned value.
    if (!v->is_number()) return wrongKind(key, "a number"), fallback;
    return jsonFloat(*v);
}

int TemplateReader::integer(std::string_view key, int fallback) {
    const json* v = value(key);
    if (!v) return fallback;
    // Goes by how the number is written: 3 is accepted, while 3.0 is a float to the parser and is
    // refused.
    if (!v->is_number_integer()) return wrongKind(key, "a whole number"), fallback;
    return jsonInt(*v);
}

bool TemplateReader::flag(std::string_view key, bool fallback) {
    const json* v = value(key);
    if (!v) return fallback;
    if (!v->is_boolean()) return wrongKind(key, "true or false"), fallback;
    return v->get<bool>();
}

std::string TemplateReader::text(std::string_view key, std::string fallback) {
    const json* v = value(key);
    if (!v) return fallback;
    if (!v->is_string()) return wrongKind(key, "a string"), fallback;
    return v->get<std::string>();
}

namespace {
template <int N>
bool readFloats(const json& v, glm::vec<N, float>& out) {
    // The length must be exactly N. On failure out may be partly filled, so callers use it only
    // after true.
    if (!v.is_array() || v.size() != N) return false;
    for (int i = 0; i < N; ++i) {
        if (!v[static_cast<std::size_t>(i)].is_number()) return false;
        out[i] = jsonFloat(v[static_cast<std::size_t>(i)]);
    }
    return true;
}
} // namespace

Vec2 TemplateReader::vec2(std::string_view key, Vec2 fallback) {
    const json* v = value(key);
    Vec2 out;
    if (!v) return fallback;
    if (!readFloats<2>(*v, out)) return wrongKind(key, "[x, y]"), fallback;
    return out;
}

Vec3 TemplateReader::vec3(std::string_view key, Vec3 fallback) {
    const json* v = value(key);
    Vec3 out;
    if (!v) return fallback;
    if (!readFloats<3>(*v, out)) return wrongKind(key, "[x, y, z]"), fallback;
    return out;
}

Color TemplateReader::color(std::string_view key, Color fallback) {
    const json* v = value(key);
    if (!v) return fallback;
    Vec3 rgb;
    Color rgba;
    // The exact length check keeps the two tries apart: [1, 0.2, 0.2] fails the first, passes the
    // second and gets alpha 1.
    if (readFloats<4>(*v, rgba)) return rgba;
    if (readFloats<3>(*v, rgb)) return Color(rgb, 1.0f);
    return wrongKind(key, "[r, g, b] or [r, g, b, a]"), fallback;
}

std::vector<float> TemplateReader::numbers(std::string_view key) {
    std::vector<float> out;
    const json* v = value(key);
    if (!v) return out;
    if (!v->is_array()) return wrongKind(key, "an array of numbers"), out;
    for (const auto& e : *v) {
        // One bad element drops the whole list: [1, 2, "x"] gives an empty vector, not the first
        // two numbers.
        if (!e.is_number()) return wrongKind(key, "an array of numbers"), std::vector<float>{};
        out.push_back(jsonFloat(e));
    }
    return out;
}

std::vector<int> TemplateReader::integers(std::string_view key) {
    std::vector<int> out;
    const json* v = value(key);
    if (!v) return out;
    if (!v->is_array()) return wrongKind(key, "an array of whole numbers"), out;
    for (const auto& e : *v) {
        if (!e.is_number_integer())
            return wrongKind(key, "an array of whole numbers"), std::vector<int>{};
        out.push_back(jsonInt(e));
    }
    return out;
}

std::vector<std::string> TemplateReader::texts(std::string_view key) {
    std::vector<std::string> out;
    const json* v = value(key);
    if (!v) return out;
    if (!v->is_array()) return wrongKind(key, "an array of strings"), out;
    for (const auto& e : *v) {
        if (!e.is_string())
            return wrongKind(key, "an array of strings"), std::vector<std::string>{};
        out.push_back(e.get<std::string>());
    }
    return out;
}

// [SECTION] References inside the instance

SceneObject* TemplateReader::resolve(std::string_view key, std::string_view reference,
                                     std::string* componentType) {
    const auto& visit = context_.visits[visit_];
    if (!reference.starts_with('@')) {
        context_.error(visit.file, visit.pointer + "/" + std::string(key),
                       "a reference starts with '@'");
        return nullptr;
    }
    reference.remove_prefix(1);
    // "@Gun/Barrel#Light" splits into the path Gun/Barrel and the type Light. The part from '#' on
    // is cut from the path even when the caller wants no type.
    const std::size_t hash = reference.find('#');
    if (componentType)
        *componentType =
            hash == std::string_view::npos ? "" : std::string(reference.substr(hash + 1));
    const std::string_view path = reference.substr(0, hash);
    // The template builder sets root anew for each component, so a reference written in a nested
    // template starts at that template's own root.
    SceneObject* target = context_.root ? context_.root->find(path) : nullptr;
    if (!target)
        context_.error(visit.file, visit.pointer + "/" + std::string(key),
                       "no object \"" + std::string(path) + "\" in this template");
    return target;
}

Ref<SceneObject> TemplateReader::object(std::string_view key) {
    const json* v = value(key);
    // An explicit null means the same as leaving the key out: no target and no error.
    if (!v || v->is_null()) return {};
    if (!v->is_string()) return wrongKind(key, "an \"@Path\" reference"), Ref<SceneObject>{};
    return Ref<SceneObject>(resolve(key, v->get<std::string>(), nullptr));
}

std::vector<Ref<SceneObject>> TemplateReader::objects(std::string_view key) {
    std::vector<Ref<SceneObject>> out;
    const json* v = value(key);
    if (!v) return out;
    if (!v->is_array()) return wrongKind(key, "an array of \"@Path\" references"), out;
    for (const auto& e : *v) {
        if (!e.is_string()) return wrongKind(key, "an array of \"@Path\" references"), out;
        // An unresolved reference stays in the list as an empty one, so the entries after it keep
        // their positions.
        out.emplace_back(resolve(key, e.get<std::string>(), nullptr));
    }
    return out;
}

// Takes the type test as a plain function pointer, so the template component<T>() can be a thin
// wrapper over this one body.
Component* TemplateReader::componentAt(std::string_view key, bool (*isT)(const Component&)) {
    const json* v = value(key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_string()) return wrongKind(key, "an \"@Path#Type\" reference"), nullptr;
    std::string type;
    SceneObject* target = resolve(key, v->get<std::string>(), &type);
    if (!target) return nullptr;
    for (Component* c : target->components()) {
        // A component must pass both tests: being a T and, when the reference names a type, being
        // that type by the registry. The first that does is returned. Without a registry a named
        // type matches nothing.
        if (!isT(*c)) continue;
        if (type.empty() || (context_.registry && context_.registry->isA(type, *c))) return c;
    }
    const auto& visit = context_.visits[visit_];
    context_.error(visit.file, visit.pointer + "/" + std::string(key),
                   "no component " +
                       (type.empty() ? std::string("of the expected type") : "\"" + type + "\"") +
                       " on \"" + target->name() + "\"");
    return nullptr;
}

// [SECTION] Assets

Material* TemplateReader::material(std::string_view key) {
    const std::string path = text(key);
    // A missing key and an empty string both mean no material and are no error. A path that gives
    // no asset raises the count, with no line written here.
    if (path.empty()) return nullptr;
    Material* m = context_.assets->material(path);
    if (!m) ++context_.errors;
    return m;
}

std::vector<Material*> TemplateReader::materials(std::string_view key) {
    std::vector<Material*> out;
    for (const std::string& path : texts(key)) {
        Material* m = context_.assets->material(path);
        if (!m) ++context_.errors;
        // A null is kept too, so positions in the list match those in the file.
        out.push_back(m);
    }
    return out;
}

Texture* TemplateReader::texture(std::string_view key) {
    const std::string path = text(key);
    if (path.empty()) return nullptr;
    Texture* t = context_.assets->texture(path);
    if (!t) ++context_.errors;
    return t;
}

Mesh* TemplateReader::mesh(std::string_view key, std::string_view fallback) {
    // The fallback applies when the key is absent or not a string; an empty string in the file
    // overrides it and gives no mesh.
    const std::string name = text(key, std::string(fallback));
    if (name.empty()) return nullptr;
    Mesh* m = context_.assets->mesh(name);
    if (!m) ++context_.errors;
    return m;
}

AudioClip* TemplateReader::clip(std::string_view key) {
    const std::string path = text(key);
    if (path.empty()) return nullptr;
    AudioClip* c = context_.assets->clip(path);
    if (!c) ++context_.errors;
    return c;
}

Font* TemplateReader::font(std::string_view key, std::string_view fallback) {
    const std::string path = text(key, std::string(fallback));
    if (path.empty()) return nullptr;
    Font* f = context_.assets->font(path);
    if (!f) ++context_.errors;
    return f;
}

AnimationClip* TemplateReader::animation(std::string_view key) {
    const std::string path = text(key);
    if (path.empty()) return nullptr;
    AnimationClip* a = context_.assets->animation(path);
    if (!a) ++context_.errors;
    return a;
}

// [SECTION] Records

TemplateReader TemplateReader::record(std::string_view key) {
    // Static, because the returned reader and its visit keep the address of the node they read.
    static const json kEmpty = json::object();
    const json* v = value(key);
    const auto& visit = context_.visits[visit_];
    const std::string pointer = visit.pointer + "/" + std::string(key);
    const std::string file = visit.file;
    if (v && !v->is_object()) {
        wrongKind(key, "a record { ... }");
        v = nullptr;
    }
    return TemplateReader(context_, v ? *v : kEmpty, pointer, file);
}

std::vector<TemplateReader> TemplateReader::records(std::string_view key) {
    std::vector<TemplateReader> out;
    const json* v = value(key);
    if (!v) return out;
    if (!v->is_array()) return wrongKind(key, "an array of records"), out;
    const std::string base = context_.visits[visit_].pointer + "/" + std::string(key) + "/";
    const std::string file = context_.visits[visit_].file;
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_object()) {
            wrongKind(key, "an array of records");
            continue;
        }
        // The pointer uses the index in the file, not in the result: [{...}, 5, {...}] gives two
        // readers, whose pointers end in /0 and /2.
        out.emplace_back(context_, (*v)[i], base + std::to_string(i), file);
    }
    return out;
}

} // namespace engine
