/*
 * Maps points between world, viewport and screen space and builds the view and projection
 * matrices. Viewport points run from 0 to 1 across the camera's rectangle, screen points are
 * pixels of the target texture or the screen, and in both z is the distance in front of the
 * camera. pixelRect ties the two together, and the screen conversions are built on the viewport
 * ones.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Texture.h"

namespace engine {

RectInt Camera::pixelRect() const {
    const int w = targetTexture ? targetTexture->width() : scene().screenWidth();
    const int h = targetTexture ? targetTexture->height() : scene().screenHeight();
    // Both edges are rounded, not the size, so neighbouring viewports meet without a gap or
    // overlap: at 101 pixels wide, two halves become 0 to 51 and 51 to 101.
    const int x0 = static_cast<int>(std::lround(viewport.x * w)),
              y0 = static_cast<int>(std::lround(viewport.y * h));
    const int x1 = static_cast<int>(std::lround((viewport.x + viewport.width) * w));
    const int y1 = static_cast<int>(std::lround((viewport.y + viewport.height) * h));
    // At least one pixel each way keeps the divisions in aspect and screenToViewportPoint valid.
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    const RectInt r = pixelRect();
    return static_cast<float>(r.width) / static_cast<float>(r.height);
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The object's scale is left out, so scaling it does not stretch the view.
    Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the visible height: size 5 with aspect 2 shows 10 units by 20.
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(fieldOfView * kDegToRad, aspect(), nearClip, farClip);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    // A point level with the camera has a perspective w of 0, which cannot be divided by.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    const Vec3 ndc = Vec3(clip) / w;
    // The view distance is returned in place of the projected depth, so viewportToWorldPoint can
    // undo this. It is negative behind the camera, where perspective also mirrors x and y.
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& vp) const {
    // z is the distance in front of the camera: rebuild the view-space point at that depth.
    const float ndcX = vp.x * 2 - 1, ndcY = vp.y * 2 - 1;
    Vec3 view;
    if (orthographic) {
        view = Vec3(ndcX * orthographicSize * aspect(), ndcY * orthographicSize, vp.z);
    } else {
        // Half the visible height at depth 1; a field of view of 60 gives about 0.577, so at depth
        // 10 the top edge is 5.77 above the centre.
        const float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
        view = Vec3(ndcX * tanHalf * aspect() * vp.z, ndcY * tanHalf * vp.z, vp.z);
    }
    return Vec3(glm::inverse(viewMatrix()) * Vec4(view, 1.0f));
}

Vec3 Camera::viewportToScreenPoint(const Vec3& vp) const {
    const RectInt r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vec3 Camera::screenToViewportPoint(const Vec3& s) const {
    const RectInt r = pixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

// Two points under the same pixel, one unit apart in depth, give the direction. This serves both
// projections: orthographic rays come out parallel, perspective ones spread out. The ray starts on
// the near plane, not at the camera.
Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec3 nearPoint = screenToWorldPoint(Vec3(screen, nearClip));
    const Vec3 farPoint = screenToWorldPoint(Vec3(screen, nearClip + 1.0f));
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

void Camera::readTemplate(TemplateReader& r) {
    // keys: orthographic (false), fov (60), size (5), near (0.3), far (1000), depth (0),
    //       clear ("color" | "depth" | "nothing"), background ([0.19, 0.3, 0.47, 1]),
    //       cullingMask (layer names; all when absent), viewport ([0, 0, 1, 1])
    orthographic = r.flag("orthographic", false);
    fieldOfView = r.number("fov", 60);
    orthographicSize = r.number("size", 5);
    nearClip = r.number("near", 0.3f);
    farClip = r.number("far", 1000);
    depth = r.number("depth", 0);
    const std::string clear = r.text("clear", "color");
    clearFlags = clear == "depth"     ? ClearFlags::Depth
                 : clear == "nothing" ? ClearFlags::Nothing
                                      : ClearFlags::Color;
    background = r.color("background", background);
    // Without the key the mask stays as it was; with it, the mask is rebuilt from zero so that
    // just the named layers count.
    if (r.has("cullingMask")) {
        cullingMask = 0;
        for (const std::string& layer : r.texts("cullingMask"))
            cullingMask |= scene().layers().mask(layer);
    }
    // The colour reader serves here to read four plain numbers: x, y, width and height.
    const Vec4 vp = r.color("viewport", Vec4(0, 0, 1, 1));
    viewport = {vp.x, vp.y, vp.z, vp.w};
}

} // namespace engine
