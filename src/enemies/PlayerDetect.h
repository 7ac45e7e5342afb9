#pragma once
// A robot's sensor head: sweeps its yaw from Angle to one side to Angle to the other and
// back, once across and back every 2 / speed seconds, until the robot's patrol switches it
// off. The sweep turns about the yaw it had when it started, in its parent's axes, so a head
// keeps sweeping across the body it sits on as the robot turns. Each frame it also casts a
// ray of Range along where it looks; whether the hero is the first thing there is kept,
// for whoever wants to know.

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace ember {

class PlayerDetect : public Behaviour {
    EMBER_COMPONENT(PlayerDetect, Behaviour)

  public:
    float Angle = 70;
    float speed = 2;
    float Range = 50;
    Vector3 pointA = Vector3::zero();
    Vector3 pointB = Vector3::zero();

    bool seesPlayer() const { return seesPlayer_; }

    void start() override;
    void update() override;

  private:
    bool seesPlayer_ = false;
};

}  // namespace ember
