#pragma once
// A sphere; its radius grows with the largest axis of the object's scale.

#include "engine/physics/Collider.h"

namespace ember {

class SphereCollider : public Collider {
    EMBER_COMPONENT(SphereCollider, Collider)

  public:
    float radius() const { return radius_; }
    void setRadius(float radius);

    shapes::Geom worldGeom() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace ember
