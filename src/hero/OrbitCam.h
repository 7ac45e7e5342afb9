#pragma once
// Orbits `target` at `distance`, turned by dragging on the touch pad; the turn keeps its
// velocity after the finger lifts and dies out. `heli` copies the camera's rotation.
// The gameplay scene orbits the hero while he crawls on a wall: the crawl joystick's showing
// calls orbitPlayer and switches this camera on in place of the third-person one.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace ember {

class OrbitCam : public Behaviour {
    EMBER_COMPONENT(OrbitCam, Behaviour)

  public:
    Ref<Transform> target;
    float distance = 5;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float smoothTime = 2;
    float rotationYAxis = 0;
    float rotationXAxis = 0;
    float velocityX = 0;
    float velocityY = 0;
    Ref<GameObject> heli;

    static float clampAngle(float angle, float min, float max);
    // Orbits the active object tagged "Player" from where the camera looks now; for scene
    // bindings (nothing without such an object).
    void orbitPlayer();

    void awake() override;
    void lateUpdate() override;
};

}  // namespace ember
