/*
 * Turns JSON templates into scene objects in two passes. load() parses a file and caches it;
 * build() lets Build::object() create the tree recursively and queue its components in pending,
 * then reads their values, and last creates them. A node with a "template" key builds the nested
 * template first and then applies its own keys, components and children to that root. The queue
 * points into cached, patched or caller-held JSON, which must stay alive until the values are
 * read. A counted error discards the tree and gives an empty Ref.
 */
#include "engine/templates/Templates.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Assets.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/JsonNumbers.h"
#include "engine/templates/TemplateReader.h"

namespace engine {

using nlohmann::json;

namespace {

// A template that includes itself raises the depth with each inclusion, so it is stopped at 16
// instead of recursing without end.
constexpr int kMaxNesting = 16;
// Levels of "children" below a template's root, counted across nested templates too.
constexpr int kMaxLevels = 64;
// Any template document deeper than this is refused whole before it is looked at.
constexpr int kMaxJsonDepth = 4 * kMaxLevels;

// One component waiting for its values, with what its references resolve against.
struct PendingComponent {
    Ref<Component> component;
    const json* node;
    std::string pointer;
    std::string file;
    // The root of the template the component was written in, where its "@" paths start; for a
    // nested template that is not the root of the whole tree.
    SceneObject* root;
};

struct Build {
    Scene& scene;
    Templates& templates;
    const ComponentRegistry& registry;
    TemplateContext& context;
    std::vector<PendingComponent> pending;
    std::vector<Ref<SceneObject>> created;
    // Held by pointer so that the documents stay put as the vector grows, because pending points
    // into them.
    std::vector<std::unique_ptr<json>> patched; // overridden copies of nested templates

    // The nested template with a node's "overrides" applied, or null after error lines.
    const json* withOverrides(const json& nested, const json& overrides, const std::string& pointer,
                              const std::string& file);

    // `depth` counts nested templates, `level` the objects above this one.
    SceneObject* object(const json& node, const std::string& pointer, const std::string& file,
                        Transform* parent, SceneObject* templateRoot, int depth, int level);
    void applyObjectKeys(SceneObject& o, const json& node, const std::string& pointer,
                         const std::string& file);
};

bool readVec3(const json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return false;
        out[static_cast<int>(i)] = jsonFloat(v[i]);
    }
    return true;
}

// Whether no value lies deeper than `limit` levels; walks without recursing, as the document
// may be deep enough to overflow the stack of anything that does.
bool depthWithin(const json& doc, int limit) {
    // The document itself is level 1: {"a": [1]} has the object at 1, the array at 2 and the
    // number at 3.
    std::vector<std::pair<const json*, int>> stack{{&doc, 1}};
    while (!stack.empty()) {
        const auto [v, d] = stack.back();
        stack.pop_back();
        if (d > limit) return false;
        if (v->is_structured())
            for (const json& child : *v) stack.emplace_back(&child, d + 1);
    }
    return true;
}

// True when the object's key holds exactly this string.
bool isString(const json& object, const char* key, std::string_view text) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() && it->get_ref<const std::string&>() == text;
}

} // namespace

void Build::applyObjectKeys(SceneObject& o, const json& node, const std::string& pointer,
                            const std::string& file) {
    // The last four are handled by object() and are listed so that they do not count as unknown.
    static const char* kKeys[] = {"name",     "tag",      "layer",    "active",
                                  "position", "rotation", "scale",    "components",
                                  "children", "template", "overrides"};
    // For a nested template this runs twice on one object, first with the nested root's keys and
    // then with those of the including node, so the latter win.
    for (const auto& [key, value] : node.items()) {
        const std::string at = pointer + "/" + key;
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
            context.error(file, pointer, "unknown key \"" + key + "\"");
            continue;
        }
        Vec3 v;
        if (key == "name") {
            if (value.is_string())
                o.setName(value.get<std::string>());
            else
                context.error(file, at, "expected a string");
        } else if (key == "tag") {
            if (value.is_string())
                o.setTag(value.get<std::string>());
            else
                context.error(file, at, "expected a string");
        } else if (key == "layer") {
            // A negative index becomes layer 0, without an error.
            if (value.is_string())
                o.setLayer(std::max(0, scene.layers().index(value.get<std::string>())));
            else
                context.error(file, at, "expected a layer name");
        } else if (key == "active") {
            if (value.is_boolean())
                o.setActive(value.get<bool>());
            else
                context.error(file, at, "expected true or false");
        } else if (key == "position" || key == "rotation" || key == "scale") {
            if (!readVec3(value, v)) {
                context.error(file, at, "expected [x, y, z]");
                continue;
            }
            if (key == "position")
                o.transform().setLocalPosition(v);
            else if (key == "rotation")
                o.transform().setLocalEulerAngles(v);
            else
                o.transform().setLocalScale(v);
        }
    }
}

const json* Build::withOverrides(const json& nested, const json& overrides,
                                 const std::string& pointer, const std::string& file) {
    if (!overrides.is_object()) {
        context.error(file, pointer, "expected { \"Path#Type\": { key: value } }");
        return nullptr;
    }
    // A deep copy, because the cached document is shared by other uses of the same template.
    auto copy = std::make_unique<json>(nested);
    bool ok = true;
    // Carries on after a bad target so that one run reports them all; ok then refuses the copy as
    // a whole.
    for (const auto& [target, values] : overrides.items()) {
        const std::string at = pointer + "/" + target;
        const std::size_t hash = target.find('#');
        // The type is required but the path may be empty: "#Light" means a component on the nested
        // root itself.
        if (hash == std::string::npos || hash + 1 == target.size() || !values.is_object()) {
            context.error(file, at, "expected \"Path#Type\": { key: value }");
            ok = false;
            continue;
        }
        // Walk the children by name; a child that is itself a nested template is out of reach.
        json* node = copy.get();
        std::string_view path = std::string_view(target).substr(0, hash);
        // "Body/Arm" takes two rounds: name Body with Arm left, then name Arm with nothing left,
        // which ends the loop. A name without a match sets node to null and ends it too.
        while (node && !path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            json* next = nullptr;
            if (auto c = node->find("children"); c != node->end() && c->is_array())
                for (json& child : *c)
                    if (child.is_object() && !child.contains("template") &&
                        isString(child, "name", name))
                        next = &child;
            node = next;
        }
        json* component = nullptr;
        const std::string type = target.substr(hash + 1);
        if (node)
            if (auto cs = node->find("components"); cs != node->end() && cs->is_array())
                for (json& c : *cs)
                    if (c.is_object() && isString(c, "type", type)) {
                        component = &c;
                        break;
                    }
        if (!component) {
            context.error(file, at, "the nested template has no component " + target);
            ok = false;
            continue;
        }
        // By the merge patch rules nested objects merge key by key, arrays are replaced whole and
        // a null removes the key, so {"speed": null} makes the component fall back to its default.
        component->merge_patch(values);
    }
    if (!ok) return nullptr;
    patched.push_back(std::move(copy));
    return patched.back().get();
}

// Returns null only after an error has been counted, so callers need not report it again.
SceneObject* Build::object(const json& node, const std::string& pointer, const std::string& file,
                           Transform* parent, SceneObject* templateRoot, int depth, int level) {
    if (!node.is_object()) {
        context.error(file, pointer, "an object is a JSON object { ... }");
        return nullptr;
    }
    // A nested root gets the level of the node that includes it, as it stands in its place. The
    // limit thus covers the whole tree and bounds this recursion.
    if (level >= kMaxLevels) {
        context.error(file, pointer,
                      "objects nest too deep (more than " + std::to_string(kMaxLevels) +
                          " levels of children)");
        return nullptr;
    }
    SceneObject* o = nullptr;
    if (auto t = node.find("template"); t != node.end()) {
        // A nested template: its tree is built first, then this node's keys override its root.
        if (!t->is_string()) {
            context.error(file, pointer + "/template", "expected a template path");
            return nullptr;
        }
        if (depth >= kMaxNesting) {
            context.error(file, pointer + "/template",
                          "templates nest too deep (a template that includes itself?)");
            return nullptr;
        }
        const std::string nestedPath = t->get<std::string>();
        const json* nested = templates.load(nestedPath);
        if (!nested) {
            // load() has logged the reason but does not know the context, so the error is counted
            // here.
            ++context.errors;
            return nullptr;
        }
        if (auto ov = node.find("overrides"); ov != node.end()) {
            nested = withOverrides(*nested, *ov, pointer + "/overrides", file);
            if (!nested) return nullptr;
        }
        // The null root gives the nested template its own starting point for references, and the
        // empty pointer with its own file name makes error lines point into that file.
        o = object(*nested, "", nestedPath + ".json", parent, nullptr, depth + 1, level);
        if (!o) return nullptr;
    } else {
        // A name of the wrong kind is reported with the other keys; the object keeps a default.
        const auto name = node.find("name");
        o = &scene.createObject(
            name != node.end() && name->is_string() ? name->get<std::string>() : "Object", parent);
        // A nested root is listed by the inner call that creates it, so the including node does
        // not add it again.
        created.emplace_back(o);
    }
    // Null at the top of a template, where this object becomes the root. Components that an
    // including node adds still resolve from the outer template's root.
    if (!templateRoot) templateRoot = o;
    applyObjectKeys(*o, node, pointer, file);

    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) {
            context.error(file, pointer + "/components", "expected an array of components");
        } else {
            for (std::size_t i = 0; i < comps->size(); ++i) {
                const json& c = (*comps)[i];
                const std::string at = pointer + "/components/" + std::to_string(i);
                const auto type = c.is_object() ? c.find("type") : c.end();
                if (!c.is_object() || type == c.end() || !type->is_string()) {
                    context.error(file, at, "a component needs a \"type\"");
                    continue;
                }
                auto component = registry.create(type->get<std::string>());
                if (!component) {
                    context.error(file, at + "/type",
                                  "unknown component type \"" + type->get<std::string>() + "\"");
                    continue;
                }
                Component& ref = *component;
                scene.attachComponent(*o, std::move(component), false);
                pending.push_back({Ref<Component>(&ref), &c, at, file, templateRoot});
            }
        }
    }
    if (auto children = node.find("children"); children != node.end()) {
        if (!children->is_array()) {
            context.error(file, pointer + "/children", "expected an array of objects");
        } else {
            // The result is not looked at: a child that gives null has counted an error, and
            // build() then drops the whole tree.
            for (std::size_t i = 0; i < children->size(); ++i)
                object((*children)[i], pointer + "/children/" + std::to_string(i), file,
                       &o->transform(), templateRoot, depth, level + 1);
        }
    }
    return o;
}

Templates::Templates(Assets& assets, const ComponentRegistry& registry)
    : assets_(assets), registry_(registry) {}
Templates::~Templates() = default;

bool Templates::exists(std::string_view path) const {
    return assets_.exists(path, ".json");
}

const json* Templates::load(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) {
        // A failed load is cached as null, so the file is not read again; repeats get this short
        // line in place of the full reason.
        if (!it->second)
            logError("Templates: \"" + std::string(path) +
                     ".json\" could not be loaded (see above)");
        return it->second.get();
    }
    const std::string shown = std::string(path) + ".json";
    std::unique_ptr<json> doc;
    std::vector<std::uint8_t> bytes;
    // Refuses ".." anywhere in the path, even inside a name such as a..b. A bad path is cached as
    // a failure like the others.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) {
        logError("Templates: bad template path \"" + std::string(path) + "\"");
    } else if (!assets_.read(assets_.file(path, ".json"), bytes)) {
        logError("Templates: no template \"" + shown + "\"");
    } else {
        try {
            doc = std::make_unique<json>(json::parse(bytes.begin(), bytes.end()));
            if (!depthWithin(*doc, kMaxJsonDepth)) {
                logError("Templates: " + shown + ": nested deeper than " +
                         std::to_string(kMaxJsonDepth) + " levels");
                doc.reset();
            }
        } catch (const json::exception& e) {
            // The parser's text carries the byte where it stopped (a syntax error, or a number
            // too large for any type).
            logError("Templates: " + shown + ": " + e.what());
        }
    }
    // Taken before the move empties doc; the address stays good because the cache owns the
    // document through a pointer.
    const json* raw = doc.get();
    cache_.emplace(std::string(path), std::move(doc));
    return raw;
}

Ref<SceneObject> Templates::instantiate(Scene& scene, std::string_view path, Transform* parent) {
    const json* doc = load(path);
    if (!doc) return {};
    return build(scene, *doc, std::string(path) + ".json", parent);
}

Ref<SceneObject> Templates::instantiateText(Scene& scene, std::string_view text,
                                            std::string_view file, Transform* parent) {
    // Local and not cached, which is enough because build() finishes reading the values before it
    // returns.
    json doc;
    try {
        doc = json::parse(text);
        if (!depthWithin(doc, kMaxJsonDepth)) {
            logError("Templates: " + std::string(file) + ": nested deeper than " +
                     std::to_string(kMaxJsonDepth) + " levels");
            return {};
        }
    } catch (const json::exception& e) {
        logError("Templates: " + std::string(file) + ": " + e.what());
        return {};
    }
    return build(scene, doc, std::string(file), parent);
}

Ref<SceneObject> Templates::build(Scene& scene, const json& doc, const std::string& file,
                                  Transform* parent) {
    TemplateContext context;
    context.file = file;
    context.assets = &assets_;
    context.registry = &registry_;
    Build b{scene, *this, registry_, context, {}, {}};
    // Built without the caller's parent, which is attached after success, so a failed root has no
    // parent and the clean-up below finds it.
    SceneObject* root = b.object(doc, "", file, nullptr, nullptr, 0, 0);

    // Every object exists now: read the values, so references resolve whatever their order.
    for (PendingComponent& p : b.pending) {
        // The loop runs even after errors in the tree, so faults in the values are reported in the
        // same run.
        Component* c = p.component.get();
        if (!c) continue;
        context.root = p.root;
        // object() has already read "type", so it is passed as used and not reported as unknown.
        TemplateReader reader(context, *p.node, p.pointer, p.file, {"type"});
        c->readTemplate(reader);
        context.checkUnread();
    }

    if (!root || context.errors > 0) {
        // Discards the objects that have no parent; a ref to one that is already gone gives null
        // and is skipped.
        for (const Ref<SceneObject>& o : b.created)
            if (SceneObject* obj = o.get(); obj && !obj->transform().parent()) scene.discard(*obj);
        return {};
    }
    if (parent) root->transform().setParent(parent, false);
    // By now the components have their values and the tree hangs under its parent. Creation
    // follows the queue: a node's own components, then its children's, with a nested template's
    // whole tree ahead of both.
    for (PendingComponent& p : b.pending)
        if (Component* c = p.component.get()) scene.create(*c);
    return Ref<SceneObject>(root);
}

} // namespace engine
