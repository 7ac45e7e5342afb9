#pragma once
// A capsule along a local axis (0 = X, 1 = Y, 2 = Z). `height` is the full length, caps
// included; a height below twice the radius gives a sphere.

#include "engine/physics/Collider.h"

namespace ember {

class CapsuleCollider : public Collider {
    EMBER_COMPONENT(CapsuleCollider, Collider)

  public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);

    shapes::Geom worldGeom() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace ember
