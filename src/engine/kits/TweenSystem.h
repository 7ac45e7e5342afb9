/*
 * Keeps the list of running tweens and the per-frame step that moves them. Tween is a friend and
 * can reach an entry through find().
 */
#pragma once
// Drives the world's tweens once per frame, after late update.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/Tween.h"

namespace ember {

class TweenSystem : public WorldSystem {
  public:
    enum class Kind { Scale, Position, LocalPosition, Rotation, Value };

    explicit TweenSystem(World& world);

    Tween add(GameObject& owner, Kind kind, float duration);
    int cancel(GameObject& object);
    bool isTweening(GameObject& object) const;
    // Includes ended entries that the next advance() has yet to erase.
    std::size_t count() const { return tweens_.size(); }

    // Moves every tween on; once a frame, after late update.
    void advance();

  private:
    friend class Tween;
    struct Entry {
        std::uint64_t id = 0;
        Ref<GameObject> owner;
        Kind kind = Kind::Value;
        Vector3 from, to;
        Quaternion rotationFrom, rotationTo;
        float valueFrom = 0, valueTo = 0;
        // `elapsed` counts the delay too, so a tween finishes at about delay + duration.
        float duration = 0, delay = 0, elapsed = 0;
        Ease ease = Ease::InOutQuad;
        bool unscaled = false;
        bool started = false;
        bool ended = false;
        std::function<void()> onComplete;
        std::function<void(float)> onValue;
    };
    // Null for an ended entry even while it is still stored; do not keep the pointer across an
    // advance().
    Entry* find(std::uint64_t id);
    void apply(Entry& e, float progress);

    World& world_;
    // Held by pointer so that entries keep their address when a callback's add() makes the vector
    // grow.
    std::vector<std::unique_ptr<Entry>> tweens_;
    std::uint64_t nextId_ = 1;
};

}  // namespace ember
