#pragma once
// Triangle meshes of the simple shapes, built once and shared by every renderer of that
// shape. Each shape fills the unit box (-0.5..0.5 on every axis), so a renderer's bounds
// and its object's scale size it. Triangles face outwards: seen from outside, they run
// counter-clockwise on screen.

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace ember {

// How finely round shapes are cut. Coarse has about a quarter of the triangles, for shapes
// a few pixels across, where the facets are smaller than a pixel; boxes and planes are the
// same at both.
enum class MeshDetail { Full, Coarse };

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

class Mesh {
  public:
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    static Mesh box();
    // `segments` around, `rings` from pole to pole.
    static Mesh sphere(int segments = 24, int rings = 12);
    // Round ends of a quarter of the height each, radius 0.5 across.
    static Mesh capsule(int segments = 20, int rings = 6);
    static Mesh cylinder(int segments = 24);
    // The top face of the unit box (y = 0), facing up.
    static Mesh plane();
    static Mesh of(RenderShape shape, MeshDetail detail = MeshDetail::Full);

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

  private:
    // Adds a triangle wound so that it faces along `outward`.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward);
    std::uint32_t vertex(const Vector3& p, const Vector3& n);
};

}  // namespace ember
