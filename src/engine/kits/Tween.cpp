/*
 * Builds tweens as entries in the world's TweenSystem and hands back a light handle of world
 * pointer and id. Each setter looks the entry up again by id, so a handle whose entry is gone, or
 * a default one, does nothing and chains on. The world pointer is a plain one, so a handle must
 * not be used after its world is destroyed.
 */
#include "engine/kits/Tween.h"

#include <algorithm>

#include "engine/kits/TweenSystem.h"

namespace ember {

namespace {

TweenSystem& systemOf(Transform& target) {
    return target.gameObject().world().system<TweenSystem>();
}

}  // namespace

Tween Tween::scale(Transform& target, const Vector3& to, float duration) {
    Tween t = systemOf(target).add(target.gameObject(), TweenSystem::Kind::Scale, duration);
    // The entry was added just above, so the result of find is used without a null check; the
    // factories below rely on the same.
    t.world_->system<TweenSystem>().find(t.id_)->to = to;
    return t;
}

Tween Tween::move(Transform& target, const Vector3& to, float duration) {
    Tween t = systemOf(target).add(target.gameObject(), TweenSystem::Kind::Position, duration);
    t.world_->system<TweenSystem>().find(t.id_)->to = to;
    return t;
}

Tween Tween::moveLocal(Transform& target, const Vector3& to, float duration) {
    Tween t = systemOf(target).add(target.gameObject(), TweenSystem::Kind::LocalPosition, duration);
    t.world_->system<TweenSystem>().find(t.id_)->to = to;
    return t;
}

Tween Tween::rotate(Transform& target, const Quaternion& to, float duration) {
    Tween t = systemOf(target).add(target.gameObject(), TweenSystem::Kind::Rotation, duration);
    // Normalized here so that the entry holds a unit quaternion whatever length the caller passes.
    t.world_->system<TweenSystem>().find(t.id_)->rotationTo = to.normalized();
    return t;
}

Tween Tween::value(GameObject& owner, float from, float to, float duration,
                   std::function<void(float)> onValue) {
    auto& sys = owner.world().system<TweenSystem>();
    Tween t = sys.add(owner, TweenSystem::Kind::Value, duration);
    auto* e = sys.find(t.id_);
    // Unlike the transform tweens, which are given just a target here, a value tween has nothing
    // to read its start from, so both ends are stored.
    e->valueFrom = from;
    e->valueTo = to;
    e->onValue = std::move(onValue);
    return t;
}

int Tween::cancel(GameObject& object) {
    // findSystem can return null, which counts as no tweens: the result is then 0, and isTweening
    // likewise gives false.
    auto* sys = object.world().findSystem<TweenSystem>();
    return sys ? sys->cancel(object) : 0;
}

bool Tween::isTweening(GameObject& object) {
    auto* sys = object.world().findSystem<TweenSystem>();
    return sys && sys->isTweening(object);
}

Tween& Tween::setEase(Ease ease) {
    if (world_)
        if (auto* e = world_->system<TweenSystem>().find(id_)) e->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    // A negative delay is raised to 0, so -1 starts like no delay.
    if (world_)
        if (auto* e = world_->system<TweenSystem>().find(id_)) e->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::setUnscaledTime(bool unscaled) {
    if (world_)
        if (auto* e = world_->system<TweenSystem>().find(id_)) e->unscaled = unscaled;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (world_)
        if (auto* e = world_->system<TweenSystem>().find(id_)) e->onComplete = std::move(callback);
    return *this;
}

void Tween::cancel() {
    if (world_)
        if (auto* e = world_->system<TweenSystem>().find(id_)) e->ended = true;
}

bool Tween::active() const {
    return world_ && world_->system<TweenSystem>().find(id_) != nullptr;
}

}  // namespace ember
