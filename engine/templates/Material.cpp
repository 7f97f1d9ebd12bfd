/*
 * Stores a material's properties in three maps, one each for colours, numbers and textures, so one
 * name can exist in all three. Lookups compare the string_view with the stored keys directly; a
 * std::string is built when a property is first set, and later sets overwrite the value in place.
 * Reading an absent property does not add it. Two free functions turn shader names into Shader
 * values and back.
 */
#include "engine/templates/Material.h"

namespace engine {

bool Material::hasColor(std::string_view property) const {
    return colors_.find(property) != colors_.end();
}

Color Material::color(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color(1.0f) : it->second;
}

void Material::setColor(std::string_view property, const Color& c) {
    auto it = colors_.find(property);
    if (it == colors_.end())
        colors_.emplace(std::string(property), c);
    else
        it->second = c;
}

float Material::number(std::string_view property, float fallback) const {
    auto it = numbers_.find(property);
    return it == numbers_.end() ? fallback : it->second;
}

void Material::setNumber(std::string_view property, float v) {
    auto it = numbers_.find(property);
    if (it == numbers_.end())
        numbers_.emplace(std::string(property), v);
    else
        it->second = v;
}

Texture* Material::texture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::setTexture(std::string_view property, Texture* texture) {
    auto it = textures_.find(property);
    if (it == textures_.end())
        textures_.emplace(std::string(property), texture);
    else
        it->second = texture;
}

Color Material::mainColor() const {
    // Asks hasColor() first because color() answers white for an absent name, which looks the same
    // as a white that was set.
    if (hasColor("_MainColor")) return color("_MainColor");
    return color("_Color");
}

// Matches exact lower-case names; for an unknown one it returns false and leaves out as it was.
bool shaderFromName(std::string_view name, Shader& out) {
    if (name == "lit")
        out = Shader::Lit;
    else if (name == "unlit")
        out = Shader::Unlit;
    else if (name == "transparent")
        out = Shader::Transparent;
    else if (name == "additive")
        out = Shader::Additive;
    else
        return false;
    return true;
}

const char* shaderName(Shader shader) {
    switch (shader) {
    case Shader::Lit:
        return "lit";
    case Shader::Unlit:
        return "unlit";
    case Shader::Transparent:
        return "transparent";
    case Shader::Additive:
        return "additive";
    }
    return "lit";
}

} // namespace engine
