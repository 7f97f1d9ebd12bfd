#include "engine/templates/Assets.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine {

using nlohmann::json;

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path Assets::file(std::string_view path, std::string_view extension) const {
    std::filesystem::path p = root_ / std::filesystem::path(path);
    p += extension;
    return p;
}

bool Assets::exists(std::string_view path, std::string_view extension) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(file(path, extension), ec);
}

bool Assets::read(const std::filesystem::path& f, std::vector<std::uint8_t>& out) const {
    std::ifstream in(f, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

template <class T, class Load>
T* Assets::cached(Cache<T>& cache, std::string_view path, Load load) {
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    std::unique_ptr<T> asset = load();
    T* raw = asset.get();
    cache.emplace(std::string(path), std::move(asset));
    return raw;
}

namespace {

// Resource paths stay inside the resource folder: no absolute paths and no "..".
bool safePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

std::string shown(const std::filesystem::path& root, const std::filesystem::path& f) {
    std::error_code ec;
    auto rel = std::filesystem::relative(f, root, ec);
    return ec ? f.string() : rel.string();
}

bool readColor(const json& v, Color& out) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    for (const auto& e : v)
        if (!e.is_number()) return false;
    out = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                v.size() == 4 ? v[3].get<float>() : 1.0f);
    return true;
}

} // namespace

Material* Assets::material(std::string_view path) {
    return cached(materials_, path, [&]() -> std::unique_ptr<Material> {
        const auto f = file(path, ".json");
        std::vector<std::uint8_t> bytes;
        if (!safePath(path) || !read(f, bytes)) {
            logError("Assets: cannot read material \"" + shown(root_, f) + "\"");
            return nullptr;
        }
        json doc;
        try {
            doc = json::parse(bytes.begin(), bytes.end());
        } catch (const json::parse_error& e) {
            logError("Assets: " + shown(root_, f) + ": " + e.what());
            return nullptr;
        }
        if (!doc.is_object()) {
            logError("Assets: " + shown(root_, f) + ": a material is a JSON object");
            return nullptr;
        }
        auto m = std::make_unique<Material>();
        m->name = path;
        for (const auto& [key, value] : doc.items()) {
            if (key == "shader") {
                if (!value.is_string() || !shaderFromName(value.get<std::string>(), m->shader)) {
                    logError("Assets: " + shown(root_, f) + ": /shader: unknown shader " +
                             value.dump(-1, ' ', false, json::error_handler_t::replace));
                    return nullptr;
                }
            } else if (key == "renderQueue" && value.is_number_integer()) {
                m->renderQueue = value.get<int>();
            } else if (Color c; readColor(value, c)) {
                m->setColor(key, c);
            } else if (value.is_number()) {
                m->setNumber(key, value.get<float>());
            } else if (value.is_string()) {
                Texture* t = texture(value.get<std::string>());
                if (!t) return nullptr; // the texture's own error line says why
                m->setTexture(key, t);
            } else {
                logError("Assets: " + shown(root_, f) + ": /" + key +
                         ": expected a colour, a number or a texture path");
                return nullptr;
            }
        }
        return m;
    });
}

Texture* Assets::texture(std::string_view path) {
    return cached(textures_, path, [&]() -> std::unique_ptr<Texture> {
        const auto f = file(path, ".png");
        std::vector<std::uint8_t> bytes;
        if (!safePath(path) || !read(f, bytes)) {
            logError("Assets: cannot read texture \"" + shown(root_, f) + "\"");
            return nullptr;
        }
        auto t = std::make_unique<Texture>();
        std::string error;
        if (!Texture::decode(bytes, *t, error)) {
            logError("Assets: " + shown(root_, f) + ": " + error);
            return nullptr;
        }
        t->name = path;
        return t;
    });
}

Mesh* Assets::mesh(std::string_view name) {
    return cached(meshes_, name, [&]() -> std::unique_ptr<Mesh> {
        auto m = Mesh::primitive(name);
        if (!m) logError("Assets: unknown mesh \"" + std::string(name) + "\"");
        return m;
    });
}

AudioClip* Assets::clip(std::string_view path) {
    return cached(clips_, path, [&]() -> std::unique_ptr<AudioClip> {
        const auto f = file(path, ".ogg");
        std::vector<std::uint8_t> bytes;
        if (!safePath(path) || !read(f, bytes)) {
            logError("Assets: cannot read sound \"" + shown(root_, f) + "\"");
            return nullptr;
        }
        auto c = std::make_unique<AudioClip>();
        std::string error;
        if (!AudioClip::decodeOgg(bytes, *c, error)) {
            logError("Assets: " + shown(root_, f) + ": " + error);
            return nullptr;
        }
        c->name = std::filesystem::path(path).filename().string();
        return c;
    });
}

void Assets::clipsInFolder(std::string_view folder, std::vector<AudioClip*>& out) {
    std::error_code ec;
    const auto dir = root_ / std::filesystem::path(folder);
    if (!safePath(folder) || !std::filesystem::is_directory(dir, ec)) {
        logError("Assets: no sound folder \"" + std::string(folder) + "\"");
        return;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".ogg")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        if (AudioClip* c = clip(std::string(folder) + "/" + name)) out.push_back(c);
}

Font* Assets::font(std::string_view path) {
    return cached(fonts_, path, [&]() -> std::unique_ptr<Font> {
        const auto f = file(path, ".ttf");
        std::vector<std::uint8_t> bytes;
        if (!safePath(path) || !read(f, bytes)) {
            logError("Assets: cannot read font \"" + shown(root_, f) + "\"");
            return nullptr;
        }
        auto font = std::make_unique<Font>();
        std::string error;
        if (!font->load(std::move(bytes), error)) {
            logError("Assets: " + shown(root_, f) + ": " + error);
            return nullptr;
        }
        font->name = path;
        return font;
    });
}

AnimationClip* Assets::animation(std::string_view path) {
    return cached(animations_, path, [&]() -> std::unique_ptr<AnimationClip> {
        const auto f = file(path, ".json");
        std::vector<std::uint8_t> bytes;
        if (!safePath(path) || !read(f, bytes)) {
            logError("Assets: cannot read animation \"" + shown(root_, f) + "\"");
            return nullptr;
        }
        const std::string where = "Assets: " + shown(root_, f) + ": ";
        try {
            const json doc = json::parse(bytes.begin(), bytes.end());
            auto clip = std::make_unique<AnimationClip>();
            clip->name = path;
            clip->length = doc.value("length", 1.0f);
            clip->loop = doc.value("loop", false);
            for (const auto& t : doc.value("tracks", json::array())) {
                AnimationTrack track;
                track.path = t.value("path", "");
                const std::string property = t.at("property").get<std::string>();
                static const std::pair<const char*, AnimatedProperty> kProperties[] = {
                    {"position", AnimatedProperty::Position},
                    {"rotation", AnimatedProperty::Rotation},
                    {"scale", AnimatedProperty::Scale},
                    {"color", AnimatedProperty::Color},
                    {"active", AnimatedProperty::Active}};
                bool known = false;
                for (const auto& [name, value] : kProperties)
                    if (property == name) {
                        track.property = value;
                        known = true;
                    }
                if (!known) {
                    logError(where + "unknown animated property \"" + property + "\"");
                    return nullptr;
                }
                for (const auto& key : t.at("keys")) {
                    if (!key.is_array() || key.size() < 2) {
                        logError(where + "a key is [time, values...]");
                        return nullptr;
                    }
                    Vec4 v(0.0f, 0.0f, 0.0f, 1.0f);
                    for (std::size_t k = 1; k < key.size() && k <= 4; ++k)
                        v[static_cast<int>(k - 1)] = key[k].get<float>();
                    track.times.push_back(key[0].get<float>());
                    track.values.push_back(v);
                }
                clip->tracks.push_back(std::move(track));
            }
            for (const auto& e : doc.value("events", json::array()))
                clip->events.push_back(
                    {e.at("time").get<float>(), e.at("name").get<std::string>()});
            std::sort(
                clip->events.begin(), clip->events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            return clip;
        } catch (const json::exception& e) {
            logError(where + e.what());
            return nullptr;
        }
    });
}

} // namespace engine
