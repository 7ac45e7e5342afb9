#pragma once
// A coarse depth picture of the view's big solid boxes (the buildings), for leaving out
// what they hide before it is drawn. A software rasteriser pays for every hidden pixel it
// depth-tests; in a street, most of what is in the view frustum stands behind the houses
// along it.
//
// Conservative both ways: a cell holds an occluder's depth only where one of its faces
// covers the whole cell, at that face's farthest corner; a shape is hidden only when every
// cell its screen box touches holds something nearer than its nearest corner.

#include <array>

#include "engine/math/Matrix4.h"

namespace ember {

class OcclusionBuffer {
  public:
    static constexpr int kWidth = 160, kHeight = 90;  // cells across the view

    // Empties the picture, for a view whose projection times view matrix is `viewProjection`.
    void begin(const Matrix4& viewProjection);
    // The unit cube under `model` as a solid that hides what is behind it. Skipped when any
    // corner is behind the camera.
    void addOccluder(const Matrix4& model);
    // Whether the unit cube under `model` is wholly behind occluders.
    bool hides(const Matrix4& model) const;

  private:
    struct Corner {
        float x = 0, y = 0;  // in cells
        float depth = 0;     // the view's w: distance along the view direction
    };
    // The unit cube's corners on screen; false when any is behind the near limit.
    bool project(const Matrix4& model, std::array<Corner, 8>& out) const;
    void fillFace(const std::array<Corner, 4>& face);

    Matrix4 viewProjection_;
    std::array<float, kWidth * kHeight> depth_{};  // infinite where no occluder covers
    bool empty_ = true;
};

}  // namespace ember
