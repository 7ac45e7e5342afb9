#pragma once
// An agent steered over the navigation mesh by the crowd. The object's transform follows
// the agent each frame (its rotation too unless updateRotation is off). Moving the
// transform from outside is taken as a warp. Disabling the agent takes it out of the
// crowd; enabling puts it back where its object is, still heading for its destination.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"

struct dtCrowdAgentParams;

namespace ember {

// How carefully agents steer around each other; higher costs more per agent.
enum class ObstacleAvoidance { None = 0, Low = 1, Medium = 2, Good = 3, High = 4 };
constexpr EnumNames<ObstacleAvoidance, 5> enumNames(ObstacleAvoidance) {
    using A = ObstacleAvoidance;
    return {{{{A::None, "None"},
              {A::Low, "Low"},
              {A::Medium, "Medium"},
              {A::Good, "Good"},
              {A::High, "High"}}}};
}

class NavMeshAgent : public Component {
    EMBER_COMPONENT(NavMeshAgent, Component)

  public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool isStopped = false;  // keeps the path but does not move
    bool updateRotation = true;
    ObstacleAvoidance obstacleAvoidance = ObstacleAvoidance::Medium;

    // A target this fraction of stoppingDistance or less from the one last planned for
    // keeps the plan: a chaser renews its destination every frame, and a new path for a
    // target that barely moved would change nothing but the cost.
    static constexpr float kReplanFraction = 0.25f;

    // Heads for the point of the mesh nearest to `target`; false when the agent is not on
    // a mesh or no point of the mesh is near the target.
    bool setDestination(const Vector3& target);
    // The point the agent is heading for (on the mesh).
    Vector3 destination() const { return target_; }
    void resetPath();
    // Moves the agent and its object at once; false when the position is off the mesh.
    bool warp(const Vector3& position);

    bool pathPending() const;
    bool hasPath() const;
    // Along the path to the destination; infinite while unknown, 0 without a destination.
    float remainingDistance() const;
    Vector3 velocity() const;
    bool isOnNavMesh() const;
    // True once the agent came within stoppingDistance of its destination.
    bool arrived() const { return arrived_; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class NavigationSystem;
    friend void fillAgentParams(const NavMeshAgent&, dtCrowdAgentParams&);

    int crowdIndex_ = -1;
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool planned_ = false;  // plannedFor_ holds; cleared when the agent is placed anew
    Vector3 target_ = Vector3::zero();
    Vector3 plannedFor_ = Vector3::zero();  // the target as asked, before the mesh lookup
    Vector3 written_ = Vector3::zero();  // where the system last put the transform
};

}  // namespace ember
