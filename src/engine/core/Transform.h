#pragma once
// Position, rotation and scale of a scene object relative to its parent. The world pose is
// cached: a change marks the transform and its subtree stale (stopping at parts already
// stale), and a read recomputes only the stale chain above it, so reads cost the same at
// any depth.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

class GameObject;
class Transform;
struct Lifeline;

enum class Space { World, Self };

// A system that mirrors world poses (physics) listens to the transforms it follows, so that
// it takes in only what moved instead of comparing every pose it holds.
class PoseListener {
  public:
    // The world pose of `t` may have changed: its own pose, scale or parent changed, or a
    // parent's did. Once told, a listener may hear nothing of later changes until it has
    // read the world pose (position, rotation or scale) again; it keeps its own list.
    virtual void poseChanged(Transform& t) = 0;

  protected:
    ~PoseListener() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Lifeline* lifeline() const;  // a Ref<Transform> lives as long as its object

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(const Vector3& p) {
        localPosition_ = p;
        touch();
    }
    void setLocalRotation(const Quaternion& q) {
        localRotation_ = q.normalized();
        touch();
    }
    void setLocalScale(const Vector3& s) {
        localScale_ = s;
        touch();
    }
    void setLocalEulerAngles(const Vector3& e) {
        localRotation_ = Quaternion::euler(e);
        touch();
    }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    void setEulerAngles(const Vector3& e) { setRotation(Quaternion::euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 transformPoint(const Vector3& local) const;
    Vector3 inverseTransformPoint(const Vector3& world) const;
    Vector3 transformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(const Vector3& world) const {
        return rotation().inverse() * world;
    }

    void translate(const Vector3& delta, Space space = Space::Self);
    void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void lookAt(const Vector3& target, const Vector3& up = Vector3::up());

    Transform* parent() const { return parent_; }
    // Keeps the world pose unless told otherwise. Refuses a parent inside its own subtree.
    bool setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    // A child by relative path "A/B/C".
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

    // Change stamps, so systems that mirror poses (physics) notice moves made by code
    // without comparing poses. Every change of the local pose, scale or parent takes a
    // new, higher stamp from one counter. hierarchyVersion() changes whenever the world
    // pose may have changed since it was last read: a move of a parent gives the subtree
    // its stamp.
    std::uint64_t version() const { return version_; }
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    // The newest stamp handed out anywhere.
    static std::uint64_t latestVersion() { return sVersionCounter; }

    // One listener a transform (nullptr: none).
    void setPoseListener(PoseListener* listener) { poseListener_ = listener; }
    PoseListener* poseListener() const { return poseListener_; }

private:
    void touch();
    // Marks a descendant's world pose stale, with the stamp of the change above it.
    void invalidate(std::uint64_t stamp);
    void updateWorld() const;
    // Sets the local pose as it is, without renormalising (copies of objects).
    void setLocalPose(const Vector3& p, const Quaternion& q, const Vector3& s) {
        localPosition_ = p;
        localRotation_ = q;
        localScale_ = s;
        touch();
    }
    static inline std::uint64_t sVersionCounter = 0;

    friend class GameObject;
    friend class World;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_ = Vector3::zero();
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
    std::uint64_t version_ = ++sVersionCounter;
    std::uint64_t hierarchyVersion_ = version_;
    // The world pose, valid while worldStale_ is false. A stale transform's subtree is
    // stale too.
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_;
    mutable bool worldStale_ = true;
    PoseListener* poseListener_ = nullptr;
};

}  // namespace ember
