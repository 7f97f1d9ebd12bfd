#include "engine/render/Renderers.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Assets.h"
#include "engine/templates/Material.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Texture.h"

namespace engine {

// [SECTION] MeshRenderer

void MeshRenderer::setSharedMaterial(Material* m) {
    setSharedMaterials({m});
}

void MeshRenderer::setSharedMaterials(std::vector<Material*> materials) {
    shared_ = std::move(materials);
    instances_.clear();
    instances_.resize(shared_.size());
}

Material* MeshRenderer::material() {
    if (shared_.empty()) return nullptr;
    if (!instances_[0]) {
        instances_[0] =
            shared_[0] ? std::make_unique<Material>(*shared_[0]) : std::make_unique<Material>();
        instances_[0]->name += " (instance)";
    }
    return instances_[0].get();
}

Material* MeshRenderer::drawnMaterial(std::size_t i) const {
    if (i >= shared_.size()) return nullptr;
    return instances_[i] ? instances_[i].get() : shared_[i];
}

void MeshRenderer::readTemplate(TemplateReader& r) {
    // keys: mesh (a primitive name), materials (material paths) or material (one path),
    //       sortingOrder (0), enabled (true)
    mesh_ = r.mesh("mesh");
    std::vector<Material*> materials = r.materials("materials");
    if (Material* one = r.material("material")) materials.insert(materials.begin(), one);
    setSharedMaterials(std::move(materials));
    sortingOrder = r.integer("sortingOrder", 0);
    setEnabled(r.flag("enabled", true));
}

// [SECTION] SpriteRenderer

void SpriteRenderer::readTemplate(TemplateReader& r) {
    // keys: sprite (texture path), uvRect ([0, 0, 1, 1]), color ([1, 1, 1, 1]), size (from the
    //       texture at 100 pixels a unit), flipX, flipY (false), additive (false), sortingOrder
    //       (0), enabled (true)
    sprite = r.texture("sprite");
    uvRect = r.color("uvRect", Vec4(0, 0, 1, 1));
    color = r.color("color", Color(1.0f));
    const Vec2 natural = sprite ? Vec2(sprite->width() * (uvRect.z - uvRect.x),
                                       sprite->height() * (uvRect.w - uvRect.y)) /
                                      100.0f
                                : Vec2(1.0f);
    size = r.vec2("size", natural);
    flipX = r.flag("flipX", false);
    flipY = r.flag("flipY", false);
    additive = r.flag("additive", false);
    sortingOrder = r.integer("sortingOrder", 0);
    setEnabled(r.flag("enabled", true));
}

// [SECTION] TextMesh

void TextMesh::setText(std::string_view text) {
    if (text_ == text) return;
    text_ = text;
    dirty_ = true;
}

void TextMesh::setFont(Font* font) {
    font_ = font;
    dirty_ = true;
}

void TextMesh::setSize(float size) {
    style_.size = size;
    dirty_ = true;
}

void TextMesh::setColor(const Color& color) {
    style_.color = color;
    dirty_ = true;
}

void TextMesh::setAnchor(TextAnchor anchor) {
    style_.anchor = anchor;
    dirty_ = true;
}

void TextMesh::setAlignment(TextAlignment alignment) {
    style_.alignment = alignment;
    dirty_ = true;
}

void TextMesh::setOutline(const Color& color, float width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(0.0f, width);
    dirty_ = true;
}

// The outline is the glyphs drawn first in the rim's colour, shifted eight ways by its width,
// with the text itself laid over them: quads of one text are drawn in order.
const std::vector<GlyphQuad>& TextMesh::quads() {
    if (dirty_) {
        quads_.clear();
        bounds_ = font_ ? font_->layout(text_, style_, quads_) : Vec2(0.0f);
        if (outlineWidth_ > 0 && outlineColor_.a > 0 && !quads_.empty()) {
            const std::size_t glyphs = quads_.size();
            const float d = outlineWidth_ * style_.size, e = d * 0.7071f;
            const Vec2 shifts[8] = {{d, 0}, {-d, 0}, {0, d},  {0, -d},
                                    {e, e}, {-e, e}, {e, -e}, {-e, -e}};
            quads_.reserve(glyphs * 9);
            for (const Vec2& s : shifts)
                for (std::size_t i = 0; i < glyphs; ++i) {
                    GlyphQuad q = quads_[i];
                    q.min += s;
                    q.max += s;
                    q.color = Color(Vec3(outlineColor_), outlineColor_.a * q.color.a);
                    quads_.push_back(q);
                }
            // The text over its rim.
            std::rotate(quads_.begin(), quads_.begin() + static_cast<std::ptrdiff_t>(glyphs),
                        quads_.end());
        }
        dirty_ = false;
    }
    return quads_;
}

Vec2 TextMesh::bounds() {
    quads();
    return bounds_;
}

void TextMesh::readTemplate(TemplateReader& r) {
    // keys: text (""), font ("Fonts/DejaVuSans"), size (1: line height in local units),
    //       color ([1, 1, 1, 1]), anchor ("MiddleCenter"), alignment ("Center"), lineSpacing (1),
    //       richText (true), outline ([0, 0, 0, 0]: rim colour), outlineWidth (0: fraction of
    //       the line height), sortingOrder (0), enabled (true)
    text_ = r.text("text");
    font_ = r.font("font", Assets::kDefaultFont);
    style_.size = r.number("size", 1);
    style_.color = r.color("color", Color(1.0f));
    if (!textAnchorFromName(r.text("anchor", "MiddleCenter"), style_.anchor))
        r.context().error(r.context().file, "", "anchor: unknown text anchor");
    if (!textAlignmentFromName(r.text("alignment", "Center"), style_.alignment))
        r.context().error(r.context().file, "", "alignment: unknown text alignment");
    style_.lineSpacing = r.number("lineSpacing", 1);
    style_.richText = r.flag("richText", true);
    outlineColor_ = r.color("outline", Color(0.0f, 0.0f, 0.0f, 0.0f));
    outlineWidth_ = std::max(0.0f, r.number("outlineWidth", 0));
    sortingOrder = r.integer("sortingOrder", 0);
    setEnabled(r.flag("enabled", true));
    dirty_ = true;
}

// [SECTION] Light

Vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

void Light::readTemplate(TemplateReader& r) {
    // keys: color ([1, 0.96, 0.9, 1]), intensity (1), enabled (true)
    color = r.color("color", color);
    intensity = r.number("intensity", 1);
    setEnabled(r.flag("enabled", true));
}

} // namespace engine
