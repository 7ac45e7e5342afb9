#pragma once
// A drawn shape with a material colour. Models are simple shapes; the renderer of windowed
// runs draws them. Visibility is computed every frame, headless too: a renderer is visible
// when its bounds are inside the view of an active, enabled camera.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace ember {

enum class RenderShape { Box, Sphere, Capsule, Cylinder, Plane };

class Renderer : public Component {
    EMBER_COMPONENT(Renderer, Component)

  public:
    RenderShape shape = RenderShape::Box;
    Color color = Color::white();
    // Local bounds of the drawn shape, in the object's axes before its scale.
    Vector3 boundsCenter = Vector3::zero();
    Vector3 boundsSize = Vector3::one();

    // As of the end of the last frame; false while disabled or inactive.
    bool isVisible() const { return visible_ && isActiveAndEnabled(); }
    // World-space box around the bounds.
    void bounds(Vector3& min, Vector3& max) const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class RenderSystem;
    bool visible_ = false;
};

}  // namespace ember
