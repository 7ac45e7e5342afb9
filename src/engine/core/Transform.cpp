/*
 * Keeps the tree of poses and works out world poses on demand. A change stores only local values
 * and goes through touch(), which stamps the transform, tells its listener and marks the subtree
 * stale. World reads go through updateWorld(), which brings the parents up to date first and then
 * combines their cached pose with the local one. Setters that take world values convert them into
 * the parent's space before storing.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace ember {

Lifeline* Transform::lifeline() const { return owner_->lifeline(); }

void Transform::touch() {
    version_ = ++sVersionCounter;
    hierarchyVersion_ = version_;
    // Told before the stale check below, so a direct change is reported even when the world pose
    // was already stale; only the walk into the children is skipped.
    if (poseListener_) poseListener_->poseChanged(*this);
    // A stale subtree has not been read since its listeners were told.
    if (worldStale_) return;
    worldStale_ = true;
    for (Transform* c : children_) c->invalidate(version_);
}

void Transform::invalidate(std::uint64_t stamp) {
    if (worldStale_) return;
    worldStale_ = true;
    hierarchyVersion_ = stamp;
    if (poseListener_) poseListener_->poseChanged(*this);
    for (Transform* c : children_) c->invalidate(stamp);
}

void Transform::updateWorld() const {
    if (!worldStale_) return;
    if (parent_) {
        parent_->updateWorld();
        const Transform& p = *parent_;
        // Scale comes first, then rotation, then offset: under an unrotated parent at x = 10 with
        // scale 2, a local x of 1 lands at 12.
        worldPosition_ = p.worldPosition_ + p.worldRotation_ * Vector3::scale(p.worldScale_, localPosition_);
        worldRotation_ = p.worldRotation_ * localRotation_;
        worldScale_ = Vector3::scale(p.worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

Vector3 Transform::position() const {
    updateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    updateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    updateWorld();
    return worldScale_;
}

void Transform::setPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

void Transform::setRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalising
    // keeps rounding from building up over many turns.
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    touch();
}

Vector3 Transform::transformPoint(const Vector3& local) const {
    return position() + rotation() * Vector3::scale(lossyScale(), local);
}

Vector3 Transform::inverseTransformPoint(const Vector3& world) const {
    Vector3 v = rotation().inverse() * (world - position());
    Vector3 s = lossyScale();
    // An axis scaled to 0 has no inverse, so it yields 0 instead of infinity.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::translate(const Vector3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion q = Quaternion::euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; the other branch
        // multiplies on the left, about the world's.
        localRotation_ = (localRotation_ * q).normalized();
        touch();
    } else {
        setRotation(q * rotation());
    }
}

void Transform::lookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - position();
    // A target at the transform's own position gives no direction, so the rotation stays.
    if (d.sqrMagnitude() > 0) setRotation(Quaternion::lookRotation(d, up));
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    if (parent && (parent == this || parent->isChildOf(*this))) return false;
    // The world pose must be read before the links change, since afterwards it would be computed
    // from the new parent.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    touch();
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // A parent axis of scale 0 can't be divided out, so the world value is kept as the local
        // one. Otherwise world scale 2 under parent scale 4 becomes 0.5.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)};
    }
    // The new parent may differ in activity from the old one.
    owner_->refreshActiveInHierarchy();
    return true;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

// An empty path gives the transform itself. At each level the first child of that name is
// followed, without going back to try a namesake.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace ember
