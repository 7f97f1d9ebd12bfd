#pragma once
// What the cameras draw: meshes with materials, sprites, text meshes, and the one directional
// light. The engine keeps the data; the window backend draws it, the headless one does not.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/templates/Font.h"

namespace engine {

class Font;
class Material;
class Mesh;
class Texture;

class MeshRenderer : public Component {
public:
    Mesh* mesh() const { return mesh_; }
    void setMesh(Mesh* mesh) { mesh_ = mesh; }

    // Shared materials are the asset cache's: changing one changes every renderer using it.
    const std::vector<Material*>& sharedMaterials() const { return shared_; }
    Material* sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0]; }
    void setSharedMaterial(Material* m);
    void setSharedMaterials(std::vector<Material*> materials);
    // This renderer's own copy of its first material, made on first use.
    Material* material();
    // The materials drawn: own copies where made, shared ones elsewhere.
    Material* drawnMaterial(std::size_t index) const;
    std::size_t materialCount() const { return shared_.size(); }

    int sortingOrder = 0; // among transparent draws

    void readTemplate(TemplateReader& r) override;

private:
    Mesh* mesh_ = nullptr;
    std::vector<Material*> shared_;
    std::vector<std::unique_ptr<Material>> instances_; // parallel to shared_, empty until made
};

class SpriteRenderer : public Component {
public:
    Texture* sprite = nullptr;
    Vec4 uvRect{0, 0, 1, 1}; // region of the texture: u0, v0, u1, v1
    Color color{1.0f};
    Vec2 size{1.0f}; // world units, centred on the object
    bool flipX = false, flipY = false;
    bool additive = false; // glows: added to what is behind
    int sortingOrder = 0;  // higher draws later (on top)

    void readTemplate(TemplateReader& r) override;
};

class TextMesh : public Component {
public:
    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    Font* font() const { return font_; }
    void setFont(Font* font);
    const TextStyle& style() const { return style_; }
    // Size is the line height in world units.
    void setSize(float size);
    void setColor(const Color& color);
    Color color() const { return style_.color; }
    void setAnchor(TextAnchor anchor);
    void setAlignment(TextAlignment alignment);
    // A rim of `color` round every glyph, `width` a fraction of the line height, so that the text
    // reads on any ground; none while the width or the colour's alpha is 0.
    void setOutline(const Color& color, float width);
    Color outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }
    int sortingOrder = 0;

    // Glyph quads in the object's local units, laid out again when something changed.
    const std::vector<GlyphQuad>& quads();
    // The laid-out text's width and height in local units.
    Vec2 bounds();

    void readTemplate(TemplateReader& r) override;

private:
    std::string text_;
    Font* font_ = nullptr;
    TextStyle style_{1.0f};
    std::vector<GlyphQuad> quads_;
    Color outlineColor_{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth_ = 0;
    Vec2 bounds_{0.0f};
    bool dirty_ = true;
};

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1;
    // Light travels along the object's +z.
    Vec3 direction() const;

    void readTemplate(TemplateReader& r) override;
};

} // namespace engine
