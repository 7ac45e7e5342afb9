/*
 * Each update turns speed and scaled time into a distance budget and spends it along the points,
 * which are collected afresh so that moving waypoints are tracked. Position, then rotation, are
 * written once after the walk, and the finish is reported last. play, stop, pause and resume only
 * change the state that the next update reads.
 */
#include "engine/kits/PathFollower.h"

#include "engine/core/World.h"

namespace ember {

EMBER_REGISTER(PathFollower)

void PathFollower::describe(Reflect<PathFollower>& r) {
    r.field("points", &PathFollower::points)
        .field("waypoints", &PathFollower::waypoints)
        .field("speed", &PathFollower::speed)
        .field("loop", &PathFollower::loop)
        .field("faceDirection", &PathFollower::faceDirection)
        .field("turnSpeed", &PathFollower::turnSpeed)
        .field("playOnStart", &PathFollower::playOnStart)
        .field("relativeToStart", &PathFollower::relativeToStart)
        .method("play", &PathFollower::play)
        .method("stop", &PathFollower::stop)
        .method("pause", &PathFollower::pause)
        .method("resume", &PathFollower::resume);
}

void PathFollower::start() {
    // The pose that relativeToStart points are measured from; later movement of the object does
    // not shift the route.
    origin_ = transform().position();
    heading_ = transform().rotation();
    // A path already set playing, even if paused, is left alone, since play() would clear the
    // pause.
    if (playOnStart && state_ == State::Stopped) play();
}

void PathFollower::play() {
    if (state_ != State::Playing) index_ = 0;
    state_ = State::Playing;
    paused_ = false;
}

void PathFollower::stop() {
    state_ = State::Stopped;
    paused_ = false;
    index_ = 0;
}

void PathFollower::pause() {
    if (state_ == State::Playing) paused_ = true;
}

void PathFollower::resume() {
    paused_ = false;
}

void PathFollower::collectPoints(std::vector<Vector3>& out) const {
    out.clear();
    if (waypoints.empty()) {
        for (const Vector3& p : points) out.push_back(relativeToStart ? origin_ + heading_ * p : p);
        return;
    }
    // A waypoint object that is gone drops out of the path.
    for (const auto& w : waypoints)
        if (w) out.push_back(w->position());
}

void PathFollower::update() {
    if (!isPlaying()) return;
    const float dt = world().time().deltaTime();
    if (dt <= 0) return;
    collectPoints(scratch_);
    const int n = static_cast<int>(scratch_.size());
    if (n == 0) return;
    // The list can shrink between frames when a waypoint goes, so the saved index may lie past its
    // end.
    if (index_ >= n) index_ = 0;

    Transform& t = transform();
    Vector3 pos = t.position();
    Vector3 heading = Vector3::zero();
    float budget = speed * dt;
    bool done = false;
    // At most one lap per frame, so points on top of each other cannot spin forever.
    for (int step = 0; step <= n && budget > 0; ++step) {
        const Vector3 to = scratch_[static_cast<std::size_t>(index_)] - pos;
        const float d = to.magnitude();
        // Keeps the last leg of real length, so landing exactly on a point does not wipe out the
        // direction to face.
        if (d > 1e-6f) heading = to;
        // Speed 2 and dt 0.5 give a budget of 1: a point 0.4 away is reached, leaving 0.6, and a
        // next one 3 away is approached by 0.6 / 3 of the gap. Carrying the rest over keeps the
        // speed even across corners.
        if (d > budget) {
            pos += to * (budget / d);
            break;
        }
        pos = scratch_[static_cast<std::size_t>(index_)];
        budget -= d;
        if (index_ + 1 < n) {
            ++index_;
        } else if (loop) {
            index_ = 0;
        } else {
            done = true;
            break;
        }
    }
    t.setPosition(pos);
    if (faceDirection && heading.sqrMagnitude() > 1e-10f) {
        const Quaternion want = Quaternion::lookRotation(heading);
        t.setRotation(turnSpeed > 0 ? Quaternion::rotateTowards(t.rotation(), want, turnSpeed * dt)
                                    : want);
    }
    if (done) {
        // Set before the callback, so that a play() inside onFinished restarts from the first
        // point and is not overwritten.
        state_ = State::Finished;
        if (onFinished) onFinished();
    }
}

}  // namespace ember
