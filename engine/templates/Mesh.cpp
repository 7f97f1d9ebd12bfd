/*
 * Builds the named primitive meshes in code. Mesh::primitive() takes the part of the name before a
 * colon, picks a shape function and hands it an empty mesh; the function adds vertices and
 * triangles through a Builder, which normalises the normals and settles the winding. Box, quad,
 * plane, ring and wedge are made of flat faces, sphere and torus of a grid of shared vertices, and
 * cylinder, cone, capsule and disc come from lathe(). The number after the colon is read for ring
 * and torus.
 */
#include "engine/templates/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Numbers.h"

namespace engine {

Vec3 Mesh::boundsMin() const {
    Vec3 m(0.0f);
    if (vertices.empty()) return m;
    // Starting from the first vertex instead of zero keeps the origin out of the result: vertices
    // with x from 2 to 3 give 2, not 0. A mesh without vertices gives zero, here and in
    // boundsMax().
    m = vertices[0].position;
    for (const Vertex& v : vertices) m = glm::min(m, v.position);
    return m;
}

Vec3 Mesh::boundsMax() const {
    Vec3 m(0.0f);
    if (vertices.empty()) return m;
    m = vertices[0].position;
    for (const Vertex& v : vertices) m = glm::max(m, v.position);
    return m;
}

namespace {

constexpr int kSegments = 24; // around round primitives: smooth enough for a low-poly look

struct Builder {
    Mesh& mesh;
    // Returns an index, which stays right when a later push_back moves the array. The normal may
    // have another length than 1 but must not be zero, as that cannot be normalised.
    std::uint32_t add(Vec3 p, Vec3 n, Vec2 uv) {
        mesh.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    // Every triangle is wound the same way relative to its normals, so that the window backend's
    // one front-face rule culls exactly the faces turned away from the camera.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position,
                   pc = mesh.vertices[c].position;
        const Vec3 n = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
        // Swaps two corners when the cross product points along the summed normals, so the stored
        // order has it pointing against them. Callers can list corners in either direction, but
        // must add the vertices with their normals first.
        if (glm::dot(glm::cross(pb - pa, pc - pa), n) > 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // The corners must go round the edge in order, because the quad is split along the a-c
    // diagonal.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        const auto ia = add(a, n, {0, 0}), ib = add(b, n, {1, 0}), ic = add(c, n, {1, 1}),
                   id = add(d, n, {0, 1});
        tri(ia, ib, ic);
        tri(ia, ic, id);
    }
};

void box(Mesh& m) {
    Builder b{m};
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = s;
            // The two other axes span the face: for axis 1 they are 2 and 0, so the +y face has
            // corners (±0.5, 0.5, ±0.5).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            auto corner = [&](float cu, float cv) {
                Vec3 p(0.0f);
                p[axis] = s * h;
                p[u] = cu * h;
                p[v] = cv * h;
                return p;
            };
            b.quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n);
        }
}

void quadXY(Mesh& m) {
    Builder{m}.quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0},
                    {0, 0, -1});
}

void plane(Mesh& m) {
    Builder{m}.quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
}

void sphere(Mesh& m) {
    Builder b{m};
    const int rings = kSegments / 2;
    // Both loops include their last value: the column at s = 24 repeats the place of s = 0 with u
    // = 1 instead of 0, so the texture does not run backwards over the last strip. That makes 13
    // rows of 25 vertices.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= kSegments; ++s) {
            const float theta = kPi * r / rings, phi = 2 * kPi * s / kSegments;
            const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi));
            b.add(n * 0.5f, n,
                  {static_cast<float>(s) / kSegments, 1.0f - static_cast<float>(r) / rings});
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const auto i0 = static_cast<std::uint32_t>(r * (kSegments + 1) + s),
                       i1 = i0 + kSegments + 1;
            // In the top row i0 and i0 + 1 both lie at the pole, in the bottom row i1 and i1 + 1
            // do, so the triangle that would have no area is left out.
            if (r > 0) b.tri(i0, i0 + 1, i1);
            if (r < rings - 1) b.tri(i0 + 1, i1 + 1, i1);
        }
}

// A surface of revolution about y from a profile of (radius, height) points, with flat caps
// where the profile starts or ends off the axis.
void lathe(Mesh& m, const std::vector<Vec2>& profile, bool capBottom, bool capTop) {
    Builder b{m};
    // With a one-point profile this loop does nothing and a cap alone remains, which is how the
    // disc is made. Neighbouring points must differ, or the normal below cannot be normalised.
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const Vec2 p0 = profile[k], p1 = profile[k + 1];
        const Vec2 edge = p1 - p0;
        // Points away from the axis when the profile runs upwards: the cylinder's edge (0, 1)
        // gives (1, 0), the cone's (-0.5, 1) gives about (0.89, 0.45).
        const Vec2 outward = glm::normalize(Vec2(edge.y, -edge.x)); // (radial, up) normal
        for (int s = 0; s < kSegments; ++s) {
            const float a0 = 2 * kPi * s / kSegments, a1 = 2 * kPi * (s + 1) / kSegments;
            auto at = [](Vec2 p, float a) {
                return Vec3(p.x * std::cos(a), p.y, p.x * std::sin(a));
            };
            auto nrm = [&](float a) {
                return Vec3(outward.x * std::cos(a), outward.y, outward.x * std::sin(a));
            };
            const auto i0 = b.add(at(p0, a0), nrm(a0), {0, 0}),
                       i1 = b.add(at(p0, a1), nrm(a1), {1, 0});
            const auto i2 = b.add(at(p1, a1), nrm(a1), {1, 1}),
                       i3 = b.add(at(p1, a0), nrm(a0), {0, 1});
            // Where the profile touches the axis, the two vertices of that end coincide, so one
            // triangle of the strip has no area and is skipped.
            if (p0.x > 1e-6f) b.tri(i0, i1, i2);
            if (p1.x > 1e-6f) b.tri(i0, i2, i3);
        }
    }
    auto cap = [&](Vec2 p, float ny) {
        const auto centre = b.add({0, p.y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        for (int s = 0; s < kSegments; ++s) {
            const float a0 = 2 * kPi * s / kSegments, a1 = 2 * kPi * (s + 1) / kSegments;
            const auto i0 =
                b.add({p.x * std::cos(a0), p.y, p.x * std::sin(a0)}, {0, ny, 0}, {0, 0});
            const auto i1 =
                b.add({p.x * std::cos(a1), p.y, p.x * std::sin(a1)}, {0, ny, 0}, {1, 0});
            b.tri(centre, i0, i1);
        }
    };
    if (capBottom) cap(profile.front(), -1);
    if (capTop) cap(profile.back(), 1);
}

void ring(Mesh& m, float inner) {
    Builder b{m};
    const float ro = 0.5f, ri = 0.5f * inner;
    for (int s = 0; s < kSegments * 2; ++s) {
        const float a0 = kPi * s / kSegments, a1 = kPi * (s + 1) / kSegments;
        auto p = [](float r, float a) { return Vec3(r * std::cos(a), 0, r * std::sin(a)); };
        b.quad(p(ri, a0), p(ro, a0), p(ro, a1), p(ri, a1), {0, 1, 0});
    }
}

void torus(Mesh& m, float thickness) {
    Builder b{m};
    // Ring and tube radius add up to 0.5 whatever the thickness: 0.2 gives about 0.417 and 0.083.
    const float big = 0.5f / (1.0f + thickness), tube = big * thickness;
    const int around = kSegments * 2, across = 12;
    for (int i = 0; i <= around; ++i)
        for (int j = 0; j <= across; ++j) {
            const float u = 2 * kPi * i / around, v = 2 * kPi * j / across;
            const Vec3 centre(big * std::cos(u), 0, big * std::sin(u));
            const Vec3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
            b.add(centre + n * tube, n,
                  {static_cast<float>(i) / around, static_cast<float>(j) / across});
        }
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            const auto i0 = static_cast<std::uint32_t>(i * (across + 1) + j), i1 = i0 + across + 1;
            b.tri(i0, i1, i1 + 1);
            b.tri(i0, i1 + 1, i0 + 1);
        }
}

void wedge(Mesh& m) {
    Builder b{m};
    const float h = 0.5f;
    // bottom, back (tall end at +z), slope, two triangular sides
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    b.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, glm::normalize(Vec3(0, 1, -1)));
    for (float x : {-h, h}) {
        const Vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
        // C++ leaves the order of these adds open, but each index still belongs to its own corner.
        // On the -x side tri() swaps the corners.
        b.tri(b.add({x, -h, -h}, n, {0, 0}), b.add({x, -h, h}, n, {1, 0}),
              b.add({x, h, h}, n, {1, 1}));
    }
}

float parameter(std::string_view name, float fallback) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) return fallback;
    float v = fallback;
    const std::string_view s = name.substr(colon + 1);
    parseNumber(s, v);
    return v;
}

} // namespace

std::unique_ptr<Mesh> Mesh::primitive(std::string_view name) {
    auto mesh = std::make_unique<Mesh>();
    mesh->name = name;
    // Without a colon find() gives npos and the whole name is the kind. A number on a kind that
    // takes none is ignored, though mesh->name keeps it.
    const std::string_view kind = name.substr(0, name.find(':'));
    if (kind == "box")
        box(*mesh);
    else if (kind == "quad")
        quadXY(*mesh);
    else if (kind == "plane")
        plane(*mesh);
    else if (kind == "sphere")
        sphere(*mesh);
    else if (kind == "cylinder")
        lathe(*mesh, {{0.5f, -0.5f}, {0.5f, 0.5f}}, true, true);
    else if (kind == "cone")
        lathe(*mesh, {{0.5f, -0.5f}, {0.0f, 0.5f}}, true, false);
    else if (kind == "disc")
        lathe(*mesh, {{0.5f, 0.0f}}, false, true);
    else if (kind == "capsule") {
        std::vector<Vec2> profile;
        const int steps = 6;
        for (int i = 0; i <= steps; ++i) {
            // The profile climbs a quarter circle around y = -0.25, then one around y = 0.25; the
            // step between them, at radius 0.25, is the straight side.
            const float a = -kPi / 2 + (kPi / 2) * i / steps;
            profile.push_back({0.25f * std::cos(a), -0.25f + 0.25f * std::sin(a)});
        }
        for (int i = 0; i <= steps; ++i) {
            const float a = (kPi / 2) * i / steps;
            profile.push_back({0.25f * std::cos(a), 0.25f + 0.25f * std::sin(a)});
        }
        profile.front().x = 0;
        profile.back().x = 0;
        lathe(*mesh, profile, false, false);
    } else if (kind == "ring")
        ring(*mesh, std::clamp(parameter(name, 0.8f), 0.0f, 0.999f));
    else if (kind == "torus")
        torus(*mesh, std::clamp(parameter(name, 0.2f), 0.01f, 1.0f));
    else if (kind == "wedge")
        wedge(*mesh);
    else
        return nullptr;
    return mesh;
}

} // namespace engine
