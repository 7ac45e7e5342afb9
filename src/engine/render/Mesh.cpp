/*
 * Builds the basic shapes at unit size around the origin, so that a renderer can scale them to any
 * proportions. Each builder adds vertices through vertex(), which hands back their indices, and
 * joins them through triangle(), which settles the winding. Vertices are shared where the surface
 * is smooth and repeated where it has a hard edge, since each carries a single normal. of() picks
 * the builder and how finely round shapes are divided.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace ember {

std::uint32_t Mesh::vertex(const Vector3& p, const Vector3& n) {
    vertices.push_back({p, n});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

// The three vertices must already be in the mesh. Only the sign of the dot product counts, so
// `outward` may be rough and of any length. On the box's +X face the cross product points along
// +X, so b and c are swapped; on the -X face the same corner order is kept.
void Mesh::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward) {
    const Vector3& pa = vertices[a].position;
    const Vector3 n = Vector3::cross(vertices[b].position - pa, vertices[c].position - pa);
    // Axes are left-handed: a triangle counter-clockwise from the viewer has its cross
    // product pointing away from the viewer, into the shape.
    if (Vector3::dot(n, outward) > 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

Mesh Mesh::box() {
    Mesh m;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int a = 0; a < 3; ++a)
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 n = axes[a] * side;
            // The other two axes span the face. Each face has four corners of its own, 24 in all,
            // so its normal stays flat up to the edge.
            const Vector3 u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
            const Vector3 c = n * 0.5f;
            const std::uint32_t i0 = m.vertex(c - u - v, n), i1 = m.vertex(c + u - v, n),
                                i2 = m.vertex(c + u + v, n), i3 = m.vertex(c - u + v, n);
            m.triangle(i0, i1, i2, n);
            m.triangle(i0, i2, i3, n);
        }
    return m;
}

namespace {

// A ring of a surface of revolution about +Y.
Vector3 around(float angle, float radius, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

}  // namespace

Mesh Mesh::sphere(int segments, int rings) {
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        const float phi = math::kPi * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first, so quads can use s + 1 without wrapping round. With
        // 12 segments and 6 rings that is 7 x 13 = 91 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            // Rings run from the bottom pole at phi 0 to the top pole. On a sphere the normal is
            // the direction from the centre, and half of it is the position.
            const Vector3 n = around(theta, std::sin(phi), -std::cos(phi));
            m.vertex(n * 0.5f, n);
        }
    }
    const auto at = [&](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1),
                                d = at(r + 1, s);
            const Vector3 out = (m.vertices[a].normal + m.vertices[c].normal).normalized();
            // At a pole two corners of the quad coincide, so each end row gets one triangle a
            // segment instead of two, one of which would have no area.
            if (r > 0) m.triangle(a, b, c, out);
            if (r < rings - 1) m.triangle(a, c, d, out);
        }
    return m;
}

Mesh Mesh::capsule(int segments, int rings) {
    // Its caps take a quarter of the height each, so a renderer twice as high as it is wide
    // (a standing character) shows round half spheres; other proportions stretch them.
    Mesh m;
    // One entry per ring, from bottom to top. The equator occurs twice, at y -0.25 and 0.25, and
    // the quads between those two rings form the straight wall.
    std::vector<float> ringRadius, ringY, normalY;
    for (int half = 0; half < 2; ++half)
        for (int r = 0; r <= rings; ++r) {
            // From the bottom pole to the equator, then from the equator to the top pole.
            const float phi = 0.5f * math::kPi * static_cast<float>(r) / static_cast<float>(rings);
            const float up = half == 0 ? -std::cos(phi) : std::sin(phi);
            const float across = half == 0 ? std::sin(phi) : std::cos(phi);
            ringRadius.push_back(across);
            ringY.push_back((half == 0 ? -0.25f : 0.25f) + 0.25f * up);
            // A cap is 0.5 in radius but 0.25 high, so its normal goes as across / 0.5 to up /
            // 0.25, which is where the factor of 2 below comes from. At the equator `up` is 0, so
            // the normal is level and meets the wall without a crease.
            normalY.push_back(up);
        }
    const int rows = static_cast<int>(ringY.size());
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const auto i = static_cast<std::size_t>(r);
            // The caps are squashed to half their height, so their normals are stretched.
            const Vector3 n = around(theta, ringRadius[i], normalY[i] * 2).normalized();
            m.vertex(around(theta, 0.5f * ringRadius[i], ringY[i]), n);
        }
    const auto at = [&](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1),
                                d = at(r + 1, s);
            Vector3 out = m.vertices[a].normal + m.vertices[c].normal;
            // If the normals of two opposite corners cancel out, their sum gives no direction, so
            // the other pair is tried.
            if (out.sqrMagnitude() < 1e-6f) out = m.vertices[b].normal + m.vertices[d].normal;
            if (r > 0) m.triangle(a, b, c, out);
            // The last row of quads ends in the top pole, where c and d coincide.
            if (r + 2 < rows) m.triangle(a, c, d, out);
        }
    return m;
}

Mesh Mesh::cylinder(int segments) {
    Mesh m;
    for (int s = 0; s <= segments; ++s) {
        const float theta = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 n = around(theta, 1, 0);
        // Each step adds a bottom and then a top vertex, so for step s they are 2s and 2s + 1, and
        // the next pair follows at 2s + 2 and 2s + 3.
        m.vertex(around(theta, 0.5f, -0.5f), n);
        m.vertex(around(theta, 0.5f, 0.5f), n);
    }
    for (int s = 0; s < segments; ++s) {
        const auto i = static_cast<std::uint32_t>(2 * s);
        const Vector3 out = m.vertices[i].normal + m.vertices[i + 2].normal;
        m.triangle(i, i + 2, i + 3, out);
        m.triangle(i, i + 3, i + 1, out);
    }
    for (float y : {-0.5f, 0.5f}) {
        // The caps get their own rim vertices, because the side's normals point outwards and would
        // round off the edge. y * 2 gives -1 or 1.
        const Vector3 n{0, y * 2, 0};
        const std::uint32_t centre = m.vertex({0, y, 0}, n);
        // Holds only while the rim is added straight after the centre.
        const std::uint32_t first = centre + 1;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            m.vertex(around(theta, 0.5f, y), n);
        }
        for (int s = 0; s < segments; ++s)
            m.triangle(centre, first + static_cast<std::uint32_t>(s),
                       first + static_cast<std::uint32_t>(s) + 1, n);
    }
    return m;
}

// A single face looking up, with no thickness and no underside.
Mesh Mesh::plane() {
    Mesh m;
    const Vector3 n = Vector3::up();
    const std::uint32_t a = m.vertex({-0.5f, 0, -0.5f}, n), b = m.vertex({0.5f, 0, -0.5f}, n),
                        c = m.vertex({0.5f, 0, 0.5f}, n), d = m.vertex({-0.5f, 0, 0.5f}, n);
    m.triangle(a, b, c, n);
    m.triangle(a, c, d, n);
    return m;
}

Mesh Mesh::of(RenderShape shape, MeshDetail detail) {
    // Box and plane have no curves to simplify, so they ignore the detail.
    const bool coarse = detail == MeshDetail::Coarse;
    switch (shape) {
        case RenderShape::Box: return box();
        case RenderShape::Sphere: return coarse ? sphere(12, 6) : sphere();
        case RenderShape::Capsule: return coarse ? capsule(10, 3) : capsule();
        case RenderShape::Cylinder: return coarse ? cylinder(12) : cylinder();
        case RenderShape::Plane: return plane();
    }
    // Reached only by a value that is none of the enumerators.
    return box();
}

}  // namespace ember
