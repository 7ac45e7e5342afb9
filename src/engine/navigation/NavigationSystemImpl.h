#pragma once
// Detour state behind NavigationSystem; included only by the navigation module's sources.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavigationSystem.h"

namespace ember {

struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

struct NavigationSystem::Impl {
    NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    int crowdCapacity = 0;
    float crowdRadius = 0;
    std::vector<NavMeshAgent*> agents;  // registered while enabled
    bool noMeshReported = false;

    // Nearest polygon to p within the half extents; false when there is none.
    bool nearest(const Vector3& p, const float* halfExtents, const dtQueryFilter& filter,
                 dtPolyRef& ref, Vector3& point) const;
};

// The crowd parameters of an agent's current settings.
void fillAgentParams(const NavMeshAgent& agent, dtCrowdAgentParams& params);
// An agent closer than this to its destination has arrived even with stoppingDistance 0;
// the crowd's own arrival slows down towards the goal and would only creep closer.
inline constexpr float kArrivalTolerance = 0.05f;
// Half extents of the box searched for the mesh point nearest to a destination.
inline constexpr float kDestinationSearch[3] = {10.0f, 20.0f, 10.0f};

// A vector as the float[3] Detour takes.
struct DtPoint {
    float v[3];
    explicit DtPoint(const Vector3& p) : v{p.x, p.y, p.z} {}
    operator const float*() const { return v; }
};
inline Vector3 fromDt(const float* p) {
    return {p[0], p[1], p[2]};
}

}  // namespace ember
