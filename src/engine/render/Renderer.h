#pragma once
// A drawn shape with a material colour. Models are simple shapes; the renderer of windowed
// runs draws them. A capsule on an object with an Animator (on it or above it) is drawn as
// a character figure posed from the animator's parameters (see CharacterPose).
// Material properties: "_Color" is `color`; other colours and floats live in `properties`
// (scene data "properties": {"floats": {"_Emission": 1}}). Drawing reads "_Emission" (0 lit,
// 1 glowing in its own colour); an alpha below 1 in the colour draws it see-through. A
// renderer is visible when its bounds are inside the view of an active, enabled camera;
// that is worked out when asked, never ahead of time (headless runs do no such work).

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/FigureKind.h"
#include "engine/render/Material.h"

namespace ember {

enum class RenderShape { Box, Sphere, Capsule, Cylinder, Plane };
constexpr EnumNames<RenderShape, 5> enumNames(RenderShape) {
    using S = RenderShape;
    return {{{{S::Box, "Box"},
              {S::Sphere, "Sphere"},
              {S::Capsule, "Capsule"},
              {S::Cylinder, "Cylinder"},
              {S::Plane, "Plane"}}}};
}

// What a box's faces show besides its colour, drawn from the box's size in metres so that
// a pattern never stretches: façades of 4 m storeys over a shop-front ground floor, with
// windows in bays (Bays), in bands across the face (Ribbons) or glass over the whole face
// between mullions (Glass), and a flat roof with a parapet; a road's asphalt with lane
// lines along its long axis and zebra crossings at both ends (Road). Other shapes ignore it.
enum class SurfacePattern { Plain, Bays, Ribbons, Glass, Road };
constexpr EnumNames<SurfacePattern, 5> enumNames(SurfacePattern) {
    using P = SurfacePattern;
    return {{{{P::Plain, "Plain"}, {P::Bays, "Bays"}, {P::Ribbons, "Ribbons"}, {P::Glass, "Glass"}, {P::Road, "Road"}}}};
}

class Renderer : public Component {
    EMBER_COMPONENT(Renderer, Component)

  public:
    RenderShape shape = RenderShape::Box;
    Color color = Color::white();
    // Local bounds of the drawn shape, in the object's axes before its scale.
    Vector3 boundsCenter = Vector3::zero();
    Vector3 boundsSize = Vector3::one();
    Material properties;
    SurfacePattern surface = SurfacePattern::Plain;
    // Metres from the camera past which it is left out, for what is too small to be seen
    // there (street furniture); 0 draws it at any distance.
    float drawDistance = 0;
    FigureKind figure = FigureKind::Person;  // the look of a character's figure (capsules only)
    // A soft dark patch on the ground under the bounds, at the height of the parent's origin
    // (a vehicle's body, its root standing on the road). Characters always have one.
    bool contactShadow = false;

    // The material interface: "_Color" reads and writes `color`.
    void setColor(std::string_view name, const Color& value);
    Color getColor(std::string_view name) const;
    void setFloat(std::string_view name, float value) { properties.setFloat(name, value); }
    float getFloat(std::string_view name) const { return properties.getFloat(name); }

    // As the cameras are now; false while disabled or inactive.
    bool isVisible() const;
    // World-space box around the bounds.
    void bounds(Vector3& min, Vector3& max) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace ember
