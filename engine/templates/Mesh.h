#pragma once
// Triangle meshes. The game's models are built from named primitives, each fitting the unit box
// around the origin (a "box" is 1 × 1 × 1, a "sphere" has diameter 1), so templates size them
// with the object's scale. A primitive may take one number after a colon:
//   box, quad (x/y, facing -z), plane (x/z, facing +y, 10 × 10 like a ground plane), sphere,
//   cylinder (y axis), cone (apex up), capsule, disc (x/z), wedge (a ramp rising towards +z),
//   ring:INNER (flat x/z ring, inner radius as a fraction of the outer, default 0.8),
//   torus:THICKNESS (tube radius as a fraction of the ring radius, default 0.2).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t>
        indices; // triangles; seen from outside they turn counter-clockwise on screen

    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
    std::size_t triangleCount() const { return indices.size() / 3; }

    // A primitive by its name; null for an unknown name.
    static std::unique_ptr<Mesh> primitive(std::string_view name);
};

} // namespace engine
