#pragma once
// Moves its object along a fixed route: the children of `path`, in order (backwards with
// `reverse`, or at random among the first waypoints.size() with `rand`), at `speed`,
// turning to face each point as it goes and taking the next once within minDistance.

#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class MyWayPoint : public Behaviour {
    EMBER_COMPONENT(MyWayPoint, Behaviour)

  public:
    std::vector<Ref<GameObject>> waypoints;  // only its length counts
    Ref<GameObject> path;
    int num = 0;
    float minDistance = 0.5f;
    float speed = 1.4f;
    bool rand = false;
    bool go = true;
    bool reverse = false;

    void Move();

    void start() override;
    void update() override;

  private:
    Transform* point() const;
};

}  // namespace ember
