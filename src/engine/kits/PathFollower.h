#pragma once
// Moves its object along a list of points at a constant speed on scaled time, one point
// after another, optionally round again from the first and facing the way it goes.
// Points are world positions, or the transforms of waypoint objects where they are now;
// with relativeToStart, points are in the object's own axes where it starts (a route that
// a template carries wherever it is placed).

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"

namespace ember {

class PathFollower : public Component {
    EMBER_COMPONENT(PathFollower, Component)

  public:
    std::vector<Vector3> points;
    std::vector<Ref<Transform>> waypoints;  // followed instead of points when given
    float speed = 2.0f;
    bool loop = true;
    bool faceDirection = true;
    float turnSpeed = 0.0f;  // degrees per second; 0 faces the new way at once
    bool playOnStart = true;
    bool relativeToStart = false;
    // Called when a path that does not loop has been walked to its end.
    std::function<void()> onFinished;

    // From the first point after stop() or the end of the path; otherwise it resumes.
    void play();
    // Stops and rewinds to the first point; the object stays where it is.
    void stop();
    // Holds where it is, for as long as it takes, until resume() or play().
    void pause();
    void resume();

    bool isPlaying() const { return state_ == State::Playing && !paused_; }
    bool isPaused() const { return state_ == State::Playing && paused_; }
    bool finished() const { return state_ == State::Finished; }
    // The point being headed for.
    int currentIndex() const { return index_; }

    void start() override;
    void update() override;

  private:
    enum class State { Stopped, Playing, Finished };
    void collectPoints(std::vector<Vector3>& out) const;

    State state_ = State::Stopped;
    bool paused_ = false;
    int index_ = 0;
    std::vector<Vector3> scratch_;
    Vector3 origin_ = Vector3::zero();
    Quaternion heading_ = Quaternion::identity();
};

}  // namespace ember
