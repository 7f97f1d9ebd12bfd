#pragma once
// A material: a shading model and named properties ("_MainColor", "_MainTex", "_Glow" ...).
// Loaded by path from "Materials/...json" and shared; a renderer's own copy is an instance.
//   { "shader": "lit", "_MainColor": [1, 0.2, 0.2, 1], "_MainTex": "Textures/Stripes",
//     "_Glow": 0.3 }
// Shaders: "lit" (one directional light and ambient), "unlit", "transparent" (unlit, alpha
// blended), "additive" (unlit, added to what is behind: glows and sparks).
#include <map>
#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

class Texture;

enum class Shader { Lit, Unlit, Transparent, Additive };

class Material {
public:
    std::string name;
    Shader shader = Shader::Lit;
    int renderQueue = 0; // draws with a higher queue come later among transparent ones

    bool hasColor(std::string_view property) const;
    // The named colour, white when it is not set.
    Color color(std::string_view property = "_MainColor") const;
    void setColor(std::string_view property, const Color& c);
    float number(std::string_view property, float fallback = 0) const;
    void setNumber(std::string_view property, float v);
    Texture* texture(std::string_view property = "_MainTex") const;
    void setTexture(std::string_view property, Texture* texture);

    // The colour drawn: "_MainColor", else "_Color", else white.
    Color mainColor() const;
    bool transparent() const { return shader == Shader::Transparent || shader == Shader::Additive; }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& numbers() const { return numbers_; }
    const std::map<std::string, Texture*, std::less<>>& textures() const { return textures_; }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> numbers_;
    std::map<std::string, Texture*, std::less<>> textures_; // owned by the asset cache or the game
};

bool shaderFromName(std::string_view name, Shader& out);
const char* shaderName(Shader shader);

} // namespace engine
