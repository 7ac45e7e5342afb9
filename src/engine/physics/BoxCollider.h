#pragma once
// A box of `size` (full edge lengths) around the collider's centre.

#include "engine/physics/Collider.h"

namespace ember {

class BoxCollider : public Collider {
    EMBER_COMPONENT(BoxCollider, Collider)

  public:
    Vector3 size() const { return size_; }
    void setSize(const Vector3& size);

    shapes::Geom worldGeom() const override;

  private:
    Vector3 size_ = Vector3::one();
};

}  // namespace ember
