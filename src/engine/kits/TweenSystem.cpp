/*
 * Moves scales, positions, rotations and plain values over time. add() stores an entry and returns
 * a handle built from the world and the entry's id; the frame step registered by the constructor
 * calls advance(), which ticks the entries and writes their state through apply(). Finishing or
 * cancelling only sets `ended`: the entry itself is erased at the end of an advance().
 */
#include "engine/kits/TweenSystem.h"

#include <algorithm>

namespace ember {

Tween TweenSystem::add(GameObject& owner, Kind kind, float duration) {
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = &owner;
    e->kind = kind;
    // A negative duration becomes 0, and such a tween jumps to its end on the first advance() past
    // its delay.
    e->duration = std::max(0.0f, duration);
    tweens_.push_back(std::move(e));
    return Tween(&world_, tweens_.back()->id);
}

TweenSystem::Entry* TweenSystem::find(std::uint64_t id) {
    // Handles are mostly used right after creation: search from the newest.
    for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it)
        if ((*it)->id == id) return (*it)->ended ? nullptr : it->get();
    return nullptr;
}

int TweenSystem::cancel(GameObject& object) {
    int n = 0;
    for (auto& e : tweens_)
        if (!e->ended && e->owner.get() == &object) {
            // Only marked, because a callback may cancel while advance() is walking the vector;
            // the object keeps the state it has reached.
            e->ended = true;
            ++n;
        }
    return n;
}

bool TweenSystem::isTweening(GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& e) { return !e->ended && e->owner.get() == &object; });
}

void TweenSystem::apply(Entry& e, float progress) {
    const float k = applyEase(e.ease, progress);
    Transform& t = e.owner->transform();
    switch (e.kind) {
        case Kind::Scale:
            t.setLocalScale(Vector3::lerpUnclamped(e.from, e.to, k));
            break;
        case Kind::Position:
            t.setPosition(Vector3::lerpUnclamped(e.from, e.to, k));
            break;
        case Kind::LocalPosition:
            t.setLocalPosition(Vector3::lerpUnclamped(e.from, e.to, k));
            break;
        case Kind::Rotation:
            t.setLocalRotation(Quaternion::slerpUnclamped(e.rotationFrom, e.rotationTo, k));
            break;
        case Kind::Value:
            if (e.onValue) e.onValue(math::lerpUnclamped(e.valueFrom, e.valueTo, k));
            break;
    }
}

TweenSystem::TweenSystem(World& world) : world_(world) {
    world.addFrameStep(frame::kTweens, [this](float) { advance(); });
}

void TweenSystem::advance() {
    const float scaled = world_.time().deltaTime();
    const float unscaled = world_.time().unscaledDeltaTime();
    // Tweens started by callbacks join from the next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *tweens_[i];
        if (e.ended) continue;
        if (!e.owner) {
            e.ended = true;  // its object is gone: no callback
            continue;
        }
        e.elapsed += e.unscaled ? unscaled : scaled;
        if (e.elapsed < e.delay) continue;
        // The start value is read when the delay is over, not in add(), so a delayed tween sets
        // out from wherever the object is by then.
        if (!e.started) {
            e.started = true;
            Transform& t = e.owner->transform();
            switch (e.kind) {
                case Kind::Scale:
                    e.from = t.localScale();
                    break;
                case Kind::Position:
                    e.from = t.position();
                    break;
                case Kind::LocalPosition:
                    e.from = t.localPosition();
                    break;
                case Kind::Rotation:
                    e.rotationFrom = t.localRotation();
                    break;
                case Kind::Value:
                    break;
            }
        }
        const float run = e.elapsed - e.delay;
        // Frame times summed in floats fall a hair short of round durations.
        const bool complete = run >= e.duration - 1e-4f;
        // With a delay of 0.5 and a duration of 2, an elapsed time of 1.5 gives run 1 and progress
        // 0.5. The division cannot meet a zero duration, since that always counts as complete.
        apply(e, complete ? 1.0f : run / e.duration);
        if (!complete) continue;
        e.ended = true;
        // The owner is tested again because apply() may have run onValue, which can destroy it.
        if (e.onComplete && e.owner) {
            auto callback = std::move(e.onComplete);
            callback();  // may add or cancel tweens; entries stay where they are
        }
    }
    // Erasing waits until the loop is over, so indices and the reference `e` hold during
    // callbacks.
    std::erase_if(tweens_, [](const auto& e) { return e->ended; });
}

}  // namespace ember
