#pragma once
// Tweens: a transform's scale, position or rotation, or any float, moved from its value at
// the start to a target over a duration, on scaled time unless told otherwise. A tween
// belongs to an object and dies with it: once the object is gone the tween ends without
// its completion callback. Creating one returns a handle to configure it in a chain:
//     Tween::scale(t, {2, 2, 2}, 0.5f).setEase(Ease::OutBack).onComplete([] { ... });

#include <cstdint>
#include <functional>

#include "engine/math/Ease.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

class GameObject;
class Transform;
class World;

class Tween {
  public:
    Tween() = default;

    static Tween scale(Transform& target, const Vector3& to, float duration);
    // World position.
    static Tween move(Transform& target, const Vector3& to, float duration);
    static Tween moveLocal(Transform& target, const Vector3& to, float duration);
    // Local rotation, the short way round.
    static Tween rotate(Transform& target, const Quaternion& to, float duration);
    // Calls onValue with the eased value each frame, from `from` to `to`.
    static Tween value(GameObject& owner, float from, float to, float duration,
                       std::function<void(float)> onValue);

    // Ends every tween of the object now, without callbacks; returns how many.
    static int cancel(GameObject& object);
    static bool isTweening(GameObject& object);

    // The default ease is InOutQuad.
    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    Tween& setUnscaledTime(bool unscaled = true);
    // Called once, on the frame the tween reaches its target, if its object still exists.
    Tween& onComplete(std::function<void()> callback);

    void cancel();
    // Still running (or waiting for its delay).
    bool active() const;

  private:
    friend class TweenSystem;
    Tween(World* world, std::uint64_t id) : world_(world), id_(id) {}

    World* world_ = nullptr;
    std::uint64_t id_ = 0;
};

}  // namespace ember
