/*
 * Each frame moves the local scale towards targetScale, and arrival there or at baseScale makes
 * ChangeSize pick the next target.
 */
#include "hero/ScalingObject.h"

#include "engine/math/MathUtil.h"

namespace ember {

EMBER_REGISTER(ScalingObject)

void ScalingObject::describe(Reflect<ScalingObject>& r) {
    r.field("startSize", &ScalingObject::startSize)
        .field("minSize", &ScalingObject::minSize)
        .field("maxSize", &ScalingObject::maxSize)
        .field("speed", &ScalingObject::speed, atLeast(0))
        .method("ChangeSize", &ScalingObject::ChangeSize);
}

namespace {
bool same(const Vector3& a, const Vector3& b) {
    // Squared length, so scales closer than 0.00001 count as equal.
    return (a - b).sqrMagnitude() < 1e-10f;
}
}  // namespace

void ScalingObject::awake() {
    baseScale = transform().localScale();
    transform().setLocalScale(baseScale * startSize);
    currScale = startSize;
    targetScale = baseScale * startSize;
}

void ScalingObject::update() {
    Transform& t = transform();
    t.setLocalScale(Vector3::moveTowards(t.localScale(), targetScale, speed * time().deltaTime()));
    // With minSize 1 both tests hold at factor 1: the first is clamped and stays at 1, the second
    // then raises the target to 2, so their order makes it grow again.
    if (same(t.localScale(), targetScale)) ChangeSize(false);
    if (same(t.localScale(), baseScale)) ChangeSize(true);
}

void ScalingObject::ChangeSize(bool bigger) {
    currScale = math::clamp(currScale + (bigger ? 1.0f : -1.0f), minSize, maxSize);
    targetScale = baseScale * currScale;
}

}  // namespace ember
