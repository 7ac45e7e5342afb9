#include "engine/render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Vector4.h"

namespace ember {
namespace {

// Corners nearer than this (metres along the view) are too close to project usefully.
constexpr float kNearest = 0.05f;
// Screen positions are clamped this far outside the view, so that a corner far off to the
// side stays a finite number of cells away.
constexpr float kSlack = 4.0f * OcclusionBuffer::kWidth;

// The unit cube's faces, as corner indices (bit 0 x, bit 1 y, bit 2 z) round each face.
constexpr std::array<std::array<int, 4>, 6> kFaces{{
    {0, 2, 6, 4}, {1, 5, 7, 3},  // -x, +x
    {0, 4, 5, 1}, {2, 3, 7, 6},  // -y, +y
    {0, 1, 3, 2}, {4, 6, 7, 5},  // -z, +z
}};

}  // namespace

void OcclusionBuffer::begin(const Matrix4& viewProjection) {
    viewProjection_ = viewProjection;
    depth_.fill(std::numeric_limits<float>::infinity());
    empty_ = true;
}

bool OcclusionBuffer::project(const Matrix4& model, std::array<Corner, 8>& out) const {
    const Matrix4 m = viewProjection_ * model;
    for (int i = 0; i < 8; ++i) {
        const Vector4 p = m * Vector4{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1};
        if (!(p.w > kNearest)) return false;
        const float x = (p.x / p.w * 0.5f + 0.5f) * kWidth, y = (p.y / p.w * 0.5f + 0.5f) * kHeight;
        out[static_cast<std::size_t>(i)] = {std::clamp(x, -kSlack, kSlack), std::clamp(y, -kSlack, kSlack), p.w};
    }
    return true;
}

void OcclusionBuffer::addOccluder(const Matrix4& model) {
    std::array<Corner, 8> c;
    if (!project(model, c)) return;
    for (const auto& f : kFaces) fillFace({c[f[0]], c[f[1]], c[f[2]], c[f[3]]});
}

void OcclusionBuffer::fillFace(const std::array<Corner, 4>& face) {
    // Twice the signed area, whose sign gives the corners' turn on screen. A face seen from
    // behind only ever adds depths no nearer than the box's own front, so either side may fill.
    float area = 0, far = 0;
    float minX = kSlack, maxX = -kSlack, minY = kSlack, maxY = -kSlack;
    for (std::size_t i = 0; i < 4; ++i) {
        const Corner& a = face[i];
        const Corner& b = face[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
        far = std::max(far, a.depth);
        minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
    }
    if (std::abs(area) < 1e-6f) return;  // edge on
    const float turn = area > 0 ? 1.0f : -1.0f;
    // Each edge as a*x + b*y + c >= 0 inside; a cell is covered when its corner lowest on
    // every edge is inside them all.
    std::array<std::array<float, 3>, 4> edges;
    for (std::size_t i = 0; i < 4; ++i) {
        const Corner& p = face[i];
        const Corner& q = face[(i + 1) % 4];
        edges[i] = {turn * (p.y - q.y), turn * (q.x - p.x), turn * (p.x * q.y - q.x * p.y)};
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(kWidth, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(kHeight, static_cast<int>(std::ceil(maxY)));
    for (int y = y0; y < y1; ++y) {
        // Along a row each edge bounds the covered cells on one side: a*x + k >= 0.
        float from = static_cast<float>(x0), to = static_cast<float>(x1 - 1);
        for (const auto& [a, b, c] : edges) {
            const float k = b * (static_cast<float>(y) + (b < 0 ? 1.0f : 0.0f)) + c + (a < 0 ? a : 0.0f);
            if (a > 0) from = std::max(from, std::ceil(-k / a));
            else if (a < 0) to = std::min(to, std::floor(-k / a));
            else if (k < 0) to = from - 1;  // a level edge with the row outside it
        }
        if (to < from) continue;
        float* row = &depth_[static_cast<std::size_t>(y * kWidth)];
        for (int x = static_cast<int>(from); x <= static_cast<int>(to); ++x) row[x] = std::min(row[x], far);
        empty_ = false;
    }
}

bool OcclusionBuffer::hides(const Matrix4& model) const {
    if (empty_) return false;
    std::array<Corner, 8> c;
    if (!project(model, c)) return false;
    float minX = kSlack, maxX = -kSlack, minY = kSlack, maxY = -kSlack, nearest = std::numeric_limits<float>::infinity();
    for (const Corner& p : c) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        nearest = std::min(nearest, p.depth);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(kWidth, static_cast<int>(std::floor(maxX)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(kHeight, static_cast<int>(std::floor(maxY)) + 1);
    if (x0 >= x1 || y0 >= y1) return false;  // off the view: the frustum's call, not ours
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (depth_[static_cast<std::size_t>(y * kWidth + x)] >= nearest) return false;
    return true;
}

}  // namespace ember
