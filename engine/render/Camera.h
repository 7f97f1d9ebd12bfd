#pragma once
// A camera looks along its object's +z. Perspective cameras have a vertical field of view;
// orthographic ones show `orthographicSize` world units from the centre to the top edge. Screen
// points are pixels from the bottom left, with z the distance in front of the camera.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace engine {

class Texture;

enum class ClearFlags { Color, Depth, Nothing };

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
};

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;     // vertical, degrees
    float orthographicSize = 5; // half the view height in world units
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0; // lower depths draw first
    ClearFlags clearFlags = ClearFlags::Color;
    Color background{0.19f, 0.30f, 0.47f, 1.0f};
    LayerMask cullingMask = kAllLayers;
    Rect viewport{0, 0, 1, 1};        // normalised, of the screen or the target texture
    Texture* targetTexture = nullptr; // draw into this instead of the screen

    // Width over height; follows the pixel rectangle unless set.
    float aspect() const;
    void setAspect(float aspect) { aspect_ = aspect; }
    void resetAspect() { aspect_ = 0; }
    // The camera's rectangle in pixels on its target.
    RectInt pixelRect() const;
    int pixelWidth() const { return pixelRect().width; }
    int pixelHeight() const { return pixelRect().height; }

    Mat4 viewMatrix() const;
    // Left-handed, depth -1..1 as OpenGL wants it.
    Mat4 projectionMatrix() const;

    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;
    Vec3 viewportToWorldPoint(const Vec3& viewportPoint) const;
    Vec3 screenToViewportPoint(const Vec3& screen) const;
    Vec3 viewportToScreenPoint(const Vec3& viewportPoint) const;
    Ray screenPointToRay(const Vec2& screen) const;

    void readTemplate(TemplateReader& r) override;

private:
    float aspect_ = 0; // 0: from the pixel rectangle
};

} // namespace engine
