/*
 * Connects a component to one agent in the Detour crowd, found through crowdIndex_. Requests such
 * as a new destination go to the crowd, while position, velocity and path state are read back from
 * the dtCrowdAgent whenever they are asked for. The component itself remembers the destination,
 * whether it was reached and which target the present plan was made for, so that a destination
 * renewed every frame costs little. The agent must be enabled and placed on the mesh before a
 * destination is accepted.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>

#include <DetourCommon.h>

#include "engine/core/World.h"
#include "engine/navigation/NavigationSystemImpl.h"

namespace ember {

EMBER_REGISTER(NavMeshAgent)

void NavMeshAgent::describe(Reflect<NavMeshAgent>& r) {
    r.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance)
        .method("resetPath", &NavMeshAgent::resetPath);
}

namespace {

constexpr int kMaxStraightPath = 256;

// Gives null for a negative index, a missing system or a system without a crowd, so callers need a
// single check. A non-null agent may still be in the invalid state, which isOnNavMesh tests
// separately.
const dtCrowdAgent* crowdAgent(const NavMeshAgent& agent, int index) {
    if (index < 0) return nullptr;
    auto* sys = agent.world().findSystem<NavigationSystem>();
    if (!sys || !sys->impl().crowd) return nullptr;
    return sys->impl().crowd->getAgent(index);
}

}  // namespace

void NavMeshAgent::onEnable() {
    world().system<NavigationSystem>().addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (auto* sys = world().findSystem<NavigationSystem>()) sys->removeAgent(*this);
}

bool NavMeshAgent::setDestination(const Vector3& target) {
    auto* sys = world().findSystem<NavigationSystem>();
    if (!sys || !sys->hasMesh()) {
        if (sys) sys->reportNoMesh();
        return false;
    }
    // Passing this also proves that the crowd exists and that crowdIndex_ is usable, which the
    // unchecked calls below rely on.
    if (!isOnNavMesh()) return false;
    auto& impl = sys->impl();
    const dtCrowdAgent* ag = impl.crowd->getAgent(crowdIndex_);
    const Vector3 at = fromDt(ag->npos);
    const float reach = std::max(stoppingDistance, kArrivalTolerance);
    // With a stoppingDistance of 2 the plan survives shifts of up to 0.5; with 0 it survives only
    // an unchanged target. The shifted target_ stands in for a new mesh lookup: if it has come
    // within reach of an agent still on its way, the code goes on so that the arrival is handled
    // below.
    if (hasDestination_ && planned_ && ag->targetState != DT_CROWDAGENT_TARGET_FAILED) {
        const Vector3 shift = target - plannedFor_;
        // Measured from the target last planned for, not the last one asked: a target that
        // creeps by small steps is still followed once it has gone far enough.
        if (shift.magnitude() <= kReplanFraction * stoppingDistance &&
            (arrived_ || Vector3::distance(at, target_ + shift) > reach))
            return true;
    }
    // Cleared before the lookup, so that after a failure the next call plans again instead of
    // taking the early return. The former destination stays in place when the lookup fails.
    planned_ = false;
    dtPolyRef ref = 0;
    Vector3 point;
    if (!impl.nearest(target, kDestinationSearch, *impl.crowd->getFilter(0), ref, point))
        return false;
    target_ = point;
    hasDestination_ = true;
    plannedFor_ = target;
    // Already within reach: a destination renewed every frame must not creep closer.
    if (Vector3::distance(at, point) <= reach) {
        sys->arrive(*this);
        planned_ = true;
        return true;
    }
    arrived_ = false;
    // A refused request leaves planned_ false, and the next call tries again even for the same
    // target.
    planned_ = impl.crowd->requestMoveTarget(crowdIndex_, ref, DtPoint(point));
    return planned_;
}

void NavMeshAgent::resetPath() {
    // Enough to stop setDestination from reusing the old plan, so planned_ can stay as it is.
    // destination() goes on returning the last point.
    hasDestination_ = false;
    arrived_ = false;
    if (crowdAgent(*this, crowdIndex_))
        world().findSystem<NavigationSystem>()->impl().crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::warp(const Vector3& position) {
    transform().setPosition(position);
    // Kept equal to the transform, since a difference would look like a move from outside. Both
    // are set even when the placement below is not possible and the result is false.
    written_ = position;
    auto* sys = world().findSystem<NavigationSystem>();
    if (!sys || !isActiveAndEnabled()) return false;
    return sys->placeAgent(*this, position);
}

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* ag = crowdAgent(*this, crowdIndex_);
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = crowdAgent(*this, crowdIndex_);
    if (!ag || !hasDestination_ || arrived_) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = crowdAgent(*this, crowdIndex_);
    // An agent that has arrived counts as having a path, whatever the state of its crowd target.
    return ag && hasDestination_ && (arrived_ || ag->targetState == DT_CROWDAGENT_TARGET_VALID);
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    const dtCrowdAgent* ag = crowdAgent(*this, crowdIndex_);
    if (!ag) return math::kInfinity;
    const Vector3 pos = fromDt(ag->npos);
    if (arrived_) return Vector3::distance(pos, target_);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return math::kInfinity;

    // The steering corners are enough when they reach the end.
    if (ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        float d = 0;
        const float* from = ag->npos;
        for (int i = 0; i < ag->ncorners; ++i) {
            d += dtVdist(from, &ag->cornerVerts[i * 3]);
            from = &ag->cornerVerts[i * 3];
        }
        return d;
    }
    // The corners stop short of the end, so the whole corridor is straightened instead. Detour
    // does not report a full buffer as a failure: a path with more than kMaxStraightPath points is
    // measured up to the last one that fits.
    const dtNavMeshQuery* query = world().findSystem<NavigationSystem>()->impl().query.get();
    float straight[kMaxStraightPath * 3];
    int count = 0;
    if (dtStatusFailed(query->findStraightPath(
            ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
            straight, nullptr, nullptr, &count, kMaxStraightPath)))
        return math::kInfinity;
    float d = 0;
    for (int i = 1; i < count; ++i) d += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
    return d;
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = crowdAgent(*this, crowdIndex_);
    return ag ? fromDt(ag->vel) : Vector3::zero();
}

}  // namespace ember
