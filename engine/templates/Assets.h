#pragma once
// Assets by resource path, loaded once and cached for the life of the process:
//   materials  "Materials/Cars/Red"    -> resources/Materials/Cars/Red.json
//   textures   "Textures/Watermark"    -> resources/Textures/Watermark.png
//   meshes     "box", "ring:0.85"      -> generated primitives (see Mesh.h)
//   clips      "Sounds/03_Money"       -> resources/Sounds/03_Money.ogg
//   fonts      "Fonts/DejaVuSans"      -> resources/Fonts/DejaVuSans.ttf
//   animations "Animations/UnlockPopup"-> resources/Animations/UnlockPopup.json
// A missing or broken asset is one "ERROR: " line naming the file, and a null answer; the failure
// is remembered, so the line is not repeated. Pictures and sounds read only their headers here and
// decode when first used; data that prove corrupt only then give their one line at that moment
// (see Texture::ensureDecoded, AudioClip::decodeNow).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/templates/AnimationClip.h"
#include "engine/templates/AudioClip.h"
#include "engine/templates/Font.h"
#include "engine/templates/Material.h"
#include "engine/templates/Mesh.h"
#include "engine/templates/Texture.h"

namespace engine {

class Assets {
public:
    explicit Assets(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    // The file behind a resource path.
    std::filesystem::path file(std::string_view path, std::string_view extension) const;
    bool exists(std::string_view path, std::string_view extension) const;
    // Reads a resource file whole; false (no log line) when it cannot be read.
    bool read(const std::filesystem::path& file, std::vector<std::uint8_t>& out) const;

    Material* material(std::string_view path);
    Texture* texture(std::string_view path);
    Mesh* mesh(std::string_view name);
    AudioClip* clip(std::string_view path);
    // Every clip in a folder, in file-name order ("Sounds": 00_..., 01_...).
    void clipsInFolder(std::string_view folder, std::vector<AudioClip*>& out);
    Font* font(std::string_view path);
    AnimationClip* animation(std::string_view path);

    // The font used where none is named.
    Font* defaultFont() { return font(kDefaultFont); }
    static constexpr std::string_view kDefaultFont = "Fonts/DejaVuSans";

private:
    template <class T>
    using Cache = std::map<std::string, std::unique_ptr<T>, std::less<>>;
    template <class T, class Load>
    T* cached(Cache<T>& cache, std::string_view path, Load load);

    std::filesystem::path root_;
    Cache<Material> materials_; // a null entry remembers a failure
    Cache<Texture> textures_;
    Cache<Mesh> meshes_;
    Cache<AudioClip> clips_;
    Cache<Font> fonts_;
    Cache<AnimationClip> animations_;
};

} // namespace engine
