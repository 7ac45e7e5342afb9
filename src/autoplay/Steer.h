#pragma once
// The hero's stick and camera pad as a player uses them: push towards a point of the world
// (the stick is read against the camera's yaw), turn the camera onto a point, and follow a
// path of the navigation mesh corner by corner.

#include <vector>

#include "autoplay/Hands.h"
#include "autoplay/Sight.h"

namespace ember::autoplay {

// Pushes the stick towards `point` (planar), round any hazard; full push runs. Nothing
// within `near` metres.
void pushTowards(Hands& hands, const Sight& sight, Vector3 point, float amount = 1.f, float near = 0.2f);
// Turns the camera pad towards `point`; returns how far off the camera still looks, degrees.
float turnCameraTo(Hands& hands, const Sight& sight, Vector3 point);
// Degrees between the camera's forward and the way to `point`, signed (positive: right).
float cameraOffset(const Sight& sight, Vector3 point);

// Where to head for `to` without setting foot in a hazard: `to` itself, or the corner of the
// hazard's box to go round first.
Vector3 around(const Sight& sight, Vector3 to);

// Corners of the mesh from the hero to a goal, asked again when the goal moves away from the
// one it was made for or it has aged.
class PathWalk {
  public:
    // False when the mesh has no path that ends near the goal.
    bool toward(World& world, Hands& hands, const Sight& sight, Vector3 goal, double now);
    void clear() { corners_.clear(); }
    // The corner it walks to now.
    Vector3 heading() const { return next_ < corners_.size() ? corners_[next_] : goal_; }

  private:
    std::vector<Vector3> corners_;
    std::size_t next_ = 0;
    Vector3 goal_ = Vector3::zero();
    double madeAt_ = -1e9;
    bool ok_ = false;
};

// Notices a hero who pushes the stick but goes nowhere.
class StuckWatch {
  public:
    // True once the hero has moved less than half a metre over the last 1.5 s of walking.
    bool stuck(const Sight& sight, double now);
    void reset() { since_ = -1; }

  private:
    Vector3 from_ = Vector3::zero();
    double since_ = -1;
};

}  // namespace ember::autoplay
