#pragma once
// A perspective camera looking down its object's +Z. Cameras exist headless too: renderers
// ask them whether they are in view, and game code projects points with them.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

namespace ember {

class World;

class Camera : public Component {
    EMBER_COMPONENT(Camera, Component)

  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float aspect = 16.0f / 9.0f;  // width / height

    // The first active, enabled camera whose object is tagged "MainCamera", or null.
    static Camera* main(World& world);
    static Camera* main();

    Matrix4 viewMatrix() const;
    // Throws std::invalid_argument naming the bad setting when the frustum is empty.
    Matrix4 projectionMatrix() const;
    // x and y from 0 to 1 across the view from the bottom left, z the distance along the
    // view direction (negative behind the camera).
    Vector3 worldToViewportPoint(const Vector3& p) const;
    // Whether any part of the world-space box lies inside the view frustum.
    bool sees(const Vector3& min, const Vector3& max) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace ember
