/*
 * Turns resource paths into ready assets. Each public loader hands cached() its own map and a
 * function that builds the asset; that function runs on a miss, checks the path, reads the file,
 * parses or opens the bytes, and gives back either the asset or null after an error line. The maps
 * own the assets and nothing here erases from them, so the raw pointers handed out live as long as
 * the Assets object. Loaders call each other in places: a material fetches its textures, a folder
 * listing fetches its clips. The maps have no lock, so calls must not overlap between threads.
 */
#include "engine/templates/Assets.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/templates/JsonNumbers.h"

namespace engine {

using nlohmann::json;

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {}

// The extension is appended as text, not swapped in, so a dot in the resource name survives:
// "Textures/a.b" with ".png" ends in "a.b.png". An absolute path would replace root_ altogether in
// the join, which is one reason the loaders test the path with safePath before they read.
std::filesystem::path Assets::file(std::string_view path, std::string_view extension) const {
    std::filesystem::path p = root_ / std::filesystem::path(path);
    p += extension;
    return p;
}

// The error_code overload makes a missing or unreachable file a plain false instead of an
// exception. A folder of that name is false too.
bool Assets::exists(std::string_view path, std::string_view extension) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(file(path, extension), ec);
}

// An empty file is a success with an empty out; false means the file did not open or the stream
// broke while reading.
bool Assets::read(const std::filesystem::path& f, std::vector<std::uint8_t>& out) const {
    std::ifstream in(f, std::ios::binary);
    if (!in) return false;
    // One read of the size the file has, rather than a byte at a time into a growing buffer.
    std::error_code ec;
    const auto size = std::filesystem::file_size(f, ec);
    // When the size is unknown the buffer starts empty and the iterator insert below does all the
    // reading.
    out.resize(ec ? 0 : static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Cuts the buffer to what really arrived, in case the file is now shorter than its measured
    // size. The insert below picks up anything past that size.
    out.resize(static_cast<std::size_t>(in.gcount()));
    if (in.eof()) in.clear();
    out.insert(out.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A null entry is a hit like any other, which is how a failure is remembered. Lookup takes the
// string_view directly because the map compares with std::less<>; a std::string key is built only
// on a miss. The load function must not ask for the same key in the same map: emplace would keep
// the inner entry and destroy the asset that raw points to.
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
    // Backslashes are refused because on some platforms they are ordinary characters, so "..\x"
    // would count as one part and slip past the test for "..".
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    // Compares whole parts: "Cars/../Red" is refused, while "Cars/a..b" passes.
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

// Shortens a file name for log lines: under the root, a material reads as
// "Materials/Cars/Red.json". If no relative path can be worked out, the full one is shown.
std::string shown(const std::filesystem::path& root, const std::filesystem::path& f) {
    std::error_code ec;
    auto rel = std::filesystem::relative(f, root, ec);
    return ec ? f.string() : rel.string();
}

// False means "not a colour", not an error, and leaves out untouched, so the caller can go on to
// try other kinds of value. Three numbers get alpha 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
bool readColor(const json& v, Color& out) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    for (const auto& e : v)
        if (!e.is_number()) return false;
    out = Color(jsonFloat(v[0]), jsonFloat(v[1]), jsonFloat(v[2]),
                v.size() == 4 ? jsonFloat(v[3]) : 1.0f);
    return true;
}

} // namespace

// The JSON type of a value decides what it becomes: an array of three or four numbers is a colour,
// a number is a number, a string is a texture path. Only "shader" and an integer "renderQueue" are
// picked out by key. One bad value rejects the whole material.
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
        } catch (const json::exception& e) {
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
                // A renderQueue that is not an integer goes on to the tests below; 2000.5 would be
                // stored as a number property under that key.
                m->renderQueue = jsonInt(value);
            } else if (Color c; readColor(value, c)) {
                m->setColor(key, c);
            } else if (value.is_number()) {
                m->setNumber(key, jsonFloat(value));
            } else if (value.is_string()) {
                // The texture comes from its own cache, so materials naming the same path share
                // one Texture. If it failed earlier, this material fails as well, without a new
                // log line.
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
        // Shared rather than local, because the encoded bytes have to outlive this call until the
        // pixels are decoded.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>();
        if (!safePath(path) || !read(f, *bytes)) {
            logError("Assets: cannot read texture \"" + shown(root_, f) + "\"");
            return nullptr;
        }
        auto t = std::make_unique<Texture>();
        std::string error;
        // The pixels are decoded when first drawn or read (never, on the headless backend).
        const std::string where = "Assets: " + shown(root_, f);
        if (!Texture::open(std::move(bytes), *t, error, where)) {
            logError(where + ": " + error);
            return nullptr;
        }
        t->name = path;
        return t;
    });
}

// The name is a description of a shape and no file is opened, so there is no path check. Each
// distinct name gets its own cache entry, unknown ones included.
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
        // openOgg keeps a share of these bytes for decodeNow. A stream that does not tell its
        // length is decoded inside openOgg instead.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>();
        if (!safePath(path) || !read(f, *bytes)) {
            logError("Assets: cannot read sound \"" + shown(root_, f) + "\"");
            return nullptr;
        }
        auto c = std::make_unique<AudioClip>();
        std::string error;
        // Decoded when a device first plays it (never, on the headless one).
        if (!AudioClip::openOgg(std::move(bytes), *c, error)) {
            logError("Assets: " + shown(root_, f) + ": " + error);
            return nullptr;
        }
        // Only the last part of the path is kept: "Sounds/03_Money" is named "03_Money", whereas
        // textures, fonts and materials carry their full path.
        c->name = std::filesystem::path(path).filename().string();
        return c;
    });
}

// Appends to out and keeps what it already holds. The folder is listed afresh on each call; only
// the clips are cached. Subfolders are not entered.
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
    // A directory is listed in no promised order, so the names are sorted. They compare as text:
    // "10_x" comes before "2_x", but after "02_x".
    std::sort(names.begin(), names.end());
    // The stem goes back through clip(), which adds ".ogg" again and uses the cache. A clip that
    // fails is left out and the rest still load.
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
        // Every printable ASCII character at load: a glyph made mid-game (a new tip on the
        // banner, the first house screen) cost a frame its rasterising and the atlas's upload.
        std::string ascii;
        // From 32 to 126, 95 characters. The loop ends with c at 127, which still fits a signed
        // char.
        for (char c = ' '; c <= '~'; ++c) ascii += c;
        font->prepare(ascii);
        return font;
    });
}

// Missing "length", "loop", "tracks" and "events" keep their defaults, but a member of the wrong
// type rejects the whole clip.
AnimationClip* Assets::animation(std::string_view path) {
    return cached(animations_, path, [&]() -> std::unique_ptr<AnimationClip> {
        const auto f = file(path, ".json");
        std::vector<std::uint8_t> bytes;
        if (!safePath(path) || !read(f, bytes)) {
            logError("Assets: cannot read animation \"" + shown(root_, f) + "\"");
            return nullptr;
        }
        const std::string where = "Assets: " + shown(root_, f) + ": ";
        json doc;
        try {
            doc = json::parse(bytes.begin(), bytes.end());
        } catch (const json::exception& e) {
            logError(where + e.what());
            return nullptr;
        }
        // Every value is checked before it is read; the first wrong one names its place.
        auto fail = [&](const std::string& pointer, const std::string& what) {
            // The pointer is the place inside the document, such as "/tracks/0/keys/2". Returning
            // null lets each check log and leave in one statement.
            logError(where + pointer + ": " + what);
            return nullptr;
        };
        if (!doc.is_object()) return fail("", "an animation is a JSON object");
        auto clip = std::make_unique<AnimationClip>();
        clip->name = path;
        if (auto v = doc.find("length"); v != doc.end()) {
            if (!v->is_number()) return fail("/length", "expected a number");
            clip->length = jsonFloat(*v);
        }
        if (auto v = doc.find("loop"); v != doc.end()) {
            if (!v->is_boolean()) return fail("/loop", "expected true or false");
            clip->loop = v->get<bool>();
        }
        // Stands in for an absent list, so the loops below simply run zero times. It must outlive
        // trackList and eventList, which are references.
        const json none = json::array();
        const auto tracks = doc.find("tracks");
        const json& trackList = tracks != doc.end() ? *tracks : none;
        if (!trackList.is_array()) return fail("/tracks", "expected an array of tracks");
        for (std::size_t i = 0; i < trackList.size(); ++i) {
            const json& t = trackList[i];
            const std::string at = "/tracks/" + std::to_string(i);
            if (!t.is_object()) return fail(at, "a track is a JSON object");
            AnimationTrack track;
            if (auto v = t.find("path"); v != t.end()) {
                if (!v->is_string()) return fail(at + "/path", "expected a string");
                track.path = v->get<std::string>();
            }
            const auto property = t.find("property");
            if (property == t.end() || !property->is_string())
                return fail(at + "/property", "expected the name of a property");
            static const std::pair<const char*, AnimatedProperty> kProperties[] = {
                {"position", AnimatedProperty::Position},
                {"rotation", AnimatedProperty::Rotation},
                {"scale", AnimatedProperty::Scale},
                {"color", AnimatedProperty::Color},
                {"active", AnimatedProperty::Active}};
            // Needed because a new track already says Position, so the property alone cannot tell
            // a match from an unknown name.
            bool known = false;
            for (const auto& [name, value] : kProperties)
                if (property->get_ref<const std::string&>() == name) {
                    track.property = value;
                    known = true;
                }
            if (!known)
                return fail(at + "/property",
                            "unknown animated property \"" + property->get<std::string>() + "\"");
            const auto keys = t.find("keys");
            if (keys == t.end() || !keys->is_array())
                return fail(at + "/keys", "expected an array of keys");
            for (std::size_t k = 0; k < keys->size(); ++k) {
                const json& key = (*keys)[k];
                const std::string keyAt = at + "/keys/" + std::to_string(k);
                if (!key.is_array() || key.size() < 2)
                    return fail(keyAt, "a key is [time, values...]");
                for (const json& n : key)
                    if (!n.is_number()) return fail(keyAt, "a key holds numbers only");
                // Components a key leaves out keep these values, so a colour key with three
                // numbers is opaque.
                Vec4 v(0.0f, 0.0f, 0.0f, 1.0f);
                // Index 0 is the time, so value c lands in component c - 1, and numbers past the
                // fourth value are ignored. [0.5, 0, 2, 0] gives time 0.5 and (0, 2, 0, 1).
                for (std::size_t c = 1; c < key.size() && c <= 4; ++c)
                    v[static_cast<int>(c - 1)] = jsonFloat(key[c]);
                // Both lists grow together: the same index must mean the same key in times and
                // values.
                track.times.push_back(jsonFloat(key[0]));
                track.values.push_back(v);
            }
            clip->tracks.push_back(std::move(track));
        }
        const auto events = doc.find("events");
        const json& eventList = events != doc.end() ? *events : none;
        if (!eventList.is_array()) return fail("/events", "expected an array of events");
        for (std::size_t i = 0; i < eventList.size(); ++i) {
            const json& e = eventList[i];
            const std::string at = "/events/" + std::to_string(i);
            const auto time = e.is_object() ? e.find("time") : e.end();
            const auto name = e.is_object() ? e.find("name") : e.end();
            // The order of these tests matters: each iterator is compared with end() before it is
            // followed.
            if (!e.is_object() || time == e.end() || !time->is_number() || name == e.end() ||
                !name->is_string())
                return fail(at, "an event is { \"time\": seconds, \"name\": text }");
            clip->events.push_back({jsonFloat(*time), name->get<std::string>()});
        }
        // Establishes the time order that AnimationClip::events promises, whatever the order in
        // the file. Events with equal times may end up either way round.
        std::sort(clip->events.begin(), clip->events.end(),
                  [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return clip;
    });
}

} // namespace engine
