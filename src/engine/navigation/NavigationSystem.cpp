/*
 * Gathers the scene's boxes into mesh input, gets a mesh from the cache or the builder, and walks
 * agents over it with a Detour crowd. Scene load compares the input's key with that of the current
 * mesh and rebuilds only when they differ. A build drops crowd, query and mesh, then makes them
 * anew and places every listed agent. Each frame moveAgents takes in moves made from outside,
 * updates the crowd and writes positions back to the transforms. An agent's crowdIndex_ is -1
 * while it has no crowd slot, and written_ holds the position last agreed between system and
 * transform.
 */
#include "engine/navigation/NavigationSystem.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystemImpl.h"

namespace ember {

namespace {

// Starting number of crowd slots, doubled until the agents fit: 100 agents give 128.
constexpr int kInitialCrowd = 64;
constexpr int kQueryNodes = 2048;
// Metres an outside move of an agent may go and still be a push rather than a warp.
constexpr float kNudgeReach = 0.5f;
constexpr char kNoMeshMessage[] =
    "NavMesh: the scene has no walkable geometry; agents stay still and sampling fails";

// Adds the box's corners and those of its twelve triangles that face up within maxSlope degrees. A
// box with no such face adds no part, though its vertices stay in the list.
void addBox(NavMeshInput& input, const Vector3 (&c)[8], float maxSlope) {
    NavMeshInput::Part part;
    part.firstTriangle = static_cast<int>(input.triangles.size() / 3);
    const int base = static_cast<int>(input.vertices.size() / 3);
    Vector3 lo = c[0], hi = c[0], mid = Vector3::zero();
    for (const Vector3& v : c) {
        input.vertices.insert(input.vertices.end(), {v.x, v.y, v.z});
        lo = Vector3::min(lo, v);
        hi = Vector3::max(hi, v);
        mid += v * 0.125f;
    }
    // A face's slope is read from the y of its unit normal: a limit of 45 degrees keeps normals
    // with y of about 0.707 or more.
    const float cosSlope = std::cos(maxSlope * math::kDeg2Rad);
    // Corner i has x from bit 0, y from bit 1, z from bit 2; each face fixes one bit.
    for (int axis = 0; axis < 3; ++axis) {
        // For axis 1 (y), u is 4 and v is 1; side 1 gives f = 2 and the quad 2, 6, 7, 3, which is
        // the top face, split into triangles 2-6-7 and 2-7-3.
        const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const int f = side ? (1 << axis) : 0;
            const int quad[4] = {f, f | u, f | u | v, f | v};
            for (int t = 0; t < 2; ++t) {
                const int a = quad[0], b = quad[1 + t], d = quad[2 + t];
                Vector3 n = Vector3::cross(c[b] - c[a], c[d] - c[a]);
                // The winding differs from face to face and flips under a mirroring scale, so the
                // normal is turned away from the box's middle instead. A box without thickness
                // gives 0 here, and then the upward direction is taken. Only the normal is turned;
                // the stored indices keep the quad's order.
                const float out = Vector3::dot(n, (c[a] + c[b] + c[d]) / 3.0f - mid);
                if (out < 0 || (out == 0 && n.y < 0)) n = -n;
                n = n.normalized();
                // Only the faces agents stand on matter: side and bottom faces would only
                // add spans to every column.
                if (n.y < cosSlope) continue;
                input.triangles.insert(input.triangles.end(), {base + a, base + b, base + d});
                input.walkable.push_back(1);
                ++part.triangleCount;
            }
        }
    }
    if (part.triangleCount == 0) return;
    part.bmin[0] = lo.x, part.bmin[1] = lo.y, part.bmin[2] = lo.z;
    part.bmax[0] = hi.x, part.bmax[1] = hi.y, part.bmax[2] = hi.z;
    input.parts.push_back(part);
}

// Positive when o, a, b turn counter-clockwise with x to the right and z up, zero when they lie on
// one line or coincide. The products are taken in double to lose less for nearly straight corners.
double cross2(const Vector3& o, const Vector3& a, const Vector3& b) {
    return static_cast<double>(a.x - o.x) * (b.z - o.z) -
           static_cast<double>(a.z - o.z) * (b.x - o.x);
}

// Reduces the box to a convex outline seen from above and a height range, so a tilted box cuts out
// its whole shadow between its lowest and highest corner.
void addObstacle(NavMeshInput& input, const Vector3 (&c)[8], float maxClimb, float margin) {
    // Convex hull of the footprint (monotone chain over x, z).
    std::vector<Vector3> pts(std::begin(c), std::end(c));
    std::sort(pts.begin(), pts.end(), [](const Vector3& a, const Vector3& b) {
        return a.x < b.x || (a.x == b.x && a.z < b.z);
    });
    // Eight points in two passes push at most fifteen entries. An upright box has each footprint
    // corner twice; the <= 0 tests drop such duplicates and points along an edge, which leaves
    // four.
    std::vector<Vector3> hull(16);
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass walks back over the points for the other half of the outline; the bound
    // `lower` keeps it from popping what the first pass settled.
    for (std::size_t i = pts.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross2(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The walk ends on the point it began with, so the last entry repeats the first and is
    // dropped.
    hull.resize(k > 1 ? k - 1 : k);
    if (hull.size() < 3) return;  // no footprint

    // Voxels are cut out when their centres are inside, so the cut can fall short of the
    // footprint by up to a cell; widening it by half a cell centres the error. The chain
    // above runs counter-clockwise, so (dz, -dx) points out of each edge.
    if (margin > 0) {
        const std::size_t n = hull.size();
        std::vector<Vector3> grown(n);
        auto normal = [&](std::size_t a, std::size_t b) {
            const Vector3 d = hull[b] - hull[a];
            return Vector3{d.z, 0, -d.x}.normalized();
        };
        for (std::size_t i = 0; i < n; ++i) {
            const Vector3 n1 = normal((i + n - 1) % n, i), n2 = normal(i, (i + 1) % n);
            // Both edges at a corner move out by margin, and the corner goes to where they meet
            // again. At a right angle c1 is 1, so with margin 0.1 the corner (1, 1) goes to (1.1,
            // 1.1). Where the edges nearly fold back, c1 nears 0 and the corner would shoot far
            // out, so it stays put.
            const float c1 = 1 + Vector3::dot(n1, n2);
            grown[i] = c1 > 1e-3f ? hull[i] + (n1 + n2) * (margin / c1) : hull[i];
        }
        hull = std::move(grown);
    }

    NavMeshInput::Obstacle ob;
    float ylo = c[0].y, yhi = c[0].y;
    for (const Vector3& v : c) ylo = std::min(ylo, v.y), yhi = std::max(yhi, v.y);
    ob.bmin[0] = ob.bmax[0] = hull[0].x;
    ob.bmin[2] = ob.bmax[2] = hull[0].z;
    for (const Vector3& v : hull) {
        ob.outline.insert(ob.outline.end(), {v.x, 0.0f, v.z});
        ob.bmin[0] = std::min(ob.bmin[0], v.x), ob.bmax[0] = std::max(ob.bmax[0], v.x);
        ob.bmin[2] = std::min(ob.bmin[2], v.z), ob.bmax[2] = std::max(ob.bmax[2], v.z);
    }
    // Ground up to a step below the obstacle is under it too.
    ob.hmin = ylo - maxClimb;
    ob.hmax = yhi;
    ob.bmin[1] = ob.hmin;
    ob.bmax[1] = ob.hmax;
    input.obstacles.push_back(std::move(ob));
}

// Length of the path from the agent through the corners the crowd has looked up. The crowd keeps
// only the next few, so this is the distance to the destination only when the last corner is the
// path's end.
float cornerDistance(const dtCrowdAgent& ag) {
    float d = 0;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        d += dtVdist(from, &ag.cornerVerts[i * 3]);
        from = &ag.cornerVerts[i * 3];
    }
    return d;
}

void setAvoidance(dtCrowd& crowd) {
    // Sampling presets from coarse to fine; each step up roughly doubles the samples.
    struct Preset {
        unsigned char divs, rings, depth;
    };
    constexpr Preset presets[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        // Starts from the values the crowd already has, so whatever is not set here keeps Detour's
        // default.
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(i);
        p.velBias = 0.5f;
        p.adaptiveDivs = presets[i].divs;
        p.adaptiveRings = presets[i].rings;
        p.adaptiveDepth = presets[i].depth;
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

}  // namespace

bool NavigationSystem::Impl::nearest(const Vector3& p, const float* halfExtents,
                                     const dtQueryFilter& filter, dtPolyRef& ref,
                                     Vector3& point) const {
    ref = 0;
    if (!query) return false;
    float out[3];
    // Detour reports success with a zero reference when no polygon lies in the search box, so both
    // are tested. On failure `point` is left as it was.
    if (dtStatusFailed(query->findNearestPoly(DtPoint(p), halfExtents, &filter, &ref, out)) || !ref)
        return false;
    point = fromDt(out);
    return true;
}

// Translates the component's settings into crowd parameters, raising values Detour could not work
// with to a minimum. It runs on placing and again each frame, so a changed field takes effect at
// the next step.
void fillAgentParams(const NavMeshAgent& agent, dtCrowdAgentParams& params) {
    params = dtCrowdAgentParams{};
    params.radius = std::max(0.0f, agent.radius);
    params.height = std::max(0.01f, agent.height);
    params.maxAcceleration = std::max(0.0f, agent.acceleration);
    params.maxSpeed = agent.isStopped || agent.arrived() ? 0.0f : std::max(0.0f, agent.speed);
    // Both ranges grow with the agent: radius 0.5 looks for neighbours within 4 and for path
    // shortcuts within 15.
    params.collisionQueryRange = std::max(0.1f, params.radius * 8.0f);
    params.pathOptimizationRange = std::max(0.1f, params.radius * 30.0f);
    // No separation push: agents would never settle on destinations close to each other.
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance steers a trip; an agent standing still (no destination, arrived, stopped)
    // keeps its place and costs the crowd nothing to plan.
    const bool onTrip = agent.hasDestination_ && !agent.arrived_ && !agent.isStopped;
    if (agent.obstacleAvoidance != ObstacleAvoidance::None && onTrip) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // The setting less one is the index of a preset from setAvoidance, so a value of 3 picks
        // preset 2; the clamp keeps it within the four.
        params.obstacleAvoidanceType = static_cast<unsigned char>(
            std::clamp(static_cast<int>(agent.obstacleAvoidance) - 1, 0, 3));
    }
    params.queryFilterType = 0;
    params.userData = const_cast<NavMeshAgent*>(&agent);
}

NavigationSystem::NavigationSystem(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    world.addFrameStep(frame::kNavigation, [this](float) { moveAgents(); });
}

NavigationSystem::~NavigationSystem() = default;

bool NavigationSystem::hasMesh() const {
    return impl_->mesh != nullptr;
}

// Until this is called with a folder, an empty cacheDirectory makes build() neither load nor save
// files.
void NavigationSystem::useDataFolder(const std::filesystem::path& dataDir) {
    settings_.cacheDirectory = (dataDir / kCacheFolder).string();
}

void NavigationSystem::sceneLoaded() {
    const NavMeshInput input = collectInput();
    const std::uint64_t key = NavMeshCache::key(input, settings_);
    // The mesh is tested as well as the key, since a failed build leaves meshKey_ from an earlier
    // one.
    if (impl_->mesh && key == meshKey_) {
        // The agents of the new scene were placed on this mesh as they woke.
        origin_ = NavMeshOrigin::Kept;
        return;
    }
    build(input, key);
}

NavMeshInput NavigationSystem::collectInput() const {
    NavMeshInput input;
    for (NavMeshSource* s : world_.findObjectsOfType<NavMeshSource>()) {
        if (!s->enabled()) continue;
        Vector3 corners[8];
        s->worldCorners(corners);
        if (s->kind == NavMeshSourceKind::Obstacle)
            addObstacle(input, corners, settings_.maxClimb, settings_.cellSize * 0.5f);
        else
            addBox(input, corners, settings_.maxSlope);
    }
    return input;
}

// Rebuilds even when the input is unchanged, unlike sceneLoaded(), though the mesh may still come
// from the cache.
bool NavigationSystem::build() {
    const NavMeshInput input = collectInput();
    return build(input, NavMeshCache::key(input, settings_));
}

// The crowd and the query point into the mesh, so they go before it, and the agents give up their
// slots first. The old mesh is gone by the time anything can fail: on false there is none.
bool NavigationSystem::build(const NavMeshInput& input, std::uint64_t key) {
    for (NavMeshAgent* a : impl_->agents) a->crowdIndex_ = -1;
    impl_->crowd.reset();
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->noMeshReported = false;
    origin_ = NavMeshOrigin::None;

    if (!input.hasWalkable()) {
        // A scene that uses no navigation at all stays quiet until something asks.
        if (!impl_->agents.empty() || !input.obstacles.empty()) reportNoMesh();
        return false;
    }
    std::string error;
    const bool cached = !settings_.cacheDirectory.empty();
    if (cached) impl_->mesh = NavMeshCache::load(settings_.cacheDirectory, key);
    origin_ = NavMeshOrigin::CacheFile;
    if (!impl_->mesh) {
        impl_->mesh = NavMeshBuilder::build(input, settings_, error);
        origin_ = NavMeshOrigin::Built;
        // The result is not needed: a mesh that could not be saved still serves this run.
        if (impl_->mesh && cached) NavMeshCache::save(settings_.cacheDirectory, key, *impl_->mesh);
    }
    if (!impl_->mesh) {
        Log::warning("NavMesh: " + error + "; agents stay still and sampling fails");
        impl_->noMeshReported = true;
        origin_ = NavMeshOrigin::None;
        return false;
    }
    impl_->query.reset(dtAllocNavMeshQuery());
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh.get(), kQueryNodes))) {
        Log::error("NavMesh: cannot create the mesh query");
        impl_->query.reset();
        impl_->mesh.reset();
        impl_->noMeshReported = true;
        origin_ = NavMeshOrigin::None;
        return false;
    }
    meshKey_ = key;
    int capacity = kInitialCrowd;
    while (capacity < static_cast<int>(impl_->agents.size())) capacity *= 2;
    createCrowd(capacity);
    // createCrowd() re-places only agents that had a slot, and all were cleared above, so each is
    // placed here.
    for (NavMeshAgent* a : impl_->agents) placeAgent(*a, a->transform().position());
    return true;
}

// Warns once per build: the flag is cleared when a build starts, and a build that logged its own
// failure sets it.
void NavigationSystem::reportNoMesh() {
    if (impl_->noMeshReported || impl_->mesh) return;
    impl_->noMeshReported = true;
    Log::warning(kNoMeshMessage);
}

// A Detour crowd's capacity is fixed at init, so growing means a new crowd with the placed agents
// added again. Their paths are lost and placeAgent() requests them anew.
void NavigationSystem::createCrowd(int capacity) {
    std::vector<NavMeshAgent*> placed;
    for (NavMeshAgent* a : impl_->agents)
        if (a->crowdIndex_ >= 0) {
            placed.push_back(a);
            // Cleared before the agent is placed again; otherwise unplaceAgent() would use the old
            // index on the new crowd and could remove another agent.
            a->crowdIndex_ = -1;
        }
    impl_->crowd.reset(dtAllocCrowd());
    // Also the neighbour grid's cell (three radii): cells of about the query range keep
    // neighbour lookups to a few cells.
    impl_->crowdRadius = std::max(settings_.agentRadius * 2, 1.0f);
    if (!impl_->crowd || !impl_->crowd->init(capacity, impl_->crowdRadius, impl_->mesh.get())) {
        Log::error("NavMesh: cannot create the agent crowd");
        impl_->crowd.reset();
        impl_->crowdCapacity = 0;
        return;
    }
    impl_->crowdCapacity = capacity;
    setAvoidance(*impl_->crowd);
    for (NavMeshAgent* a : placed) placeAgent(*a, a->transform().position());
}

// Adding an agent twice keeps one entry. Without a mesh it is only listed, and the next successful
// build places it.
void NavigationSystem::addAgent(NavMeshAgent& agent) {
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &agent) == impl_->agents.end())
        impl_->agents.push_back(&agent);
    agent.written_ = agent.transform().position();
    if (impl_->mesh) placeAgent(agent, agent.written_);
}

void NavigationSystem::removeAgent(NavMeshAgent& agent) {
    unplaceAgent(agent);
    std::erase(impl_->agents, &agent);
}

void NavigationSystem::unplaceAgent(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

// Gives the agent a fresh slot at the position, with no path or speed carried over. True only when
// it landed on the mesh; with no polygon near it keeps the slot but stays where it is.
bool NavigationSystem::placeAgent(NavMeshAgent& agent, const Vector3& position) {
    unplaceAgent(agent);
    agent.written_ = position;
    // Somewhere new: whether it has arrived must be decided again.
    agent.planned_ = false;
    if (!impl_->crowd) return false;
    dtCrowdAgentParams params;
    fillAgentParams(agent, params);
    int idx = impl_->crowd->addAgent(DtPoint(position), &params);
    // A negative index means every slot is taken. The larger crowd takes back the others, and this
    // agent, which has no slot at this point, is added after them.
    if (idx < 0) {
        createCrowd(impl_->crowdCapacity * 2);
        if (!impl_->crowd) return false;
        idx = impl_->crowd->addAgent(DtPoint(position), &params);
    }
    if (idx < 0) return false;
    agent.crowdIndex_ = idx;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(idx);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) return false;
    // The agent stands on the mesh surface.
    agent.written_ = fromDt(ag->npos);
    agent.transform().setPosition(agent.written_);
    if (agent.hasDestination_ && !agent.arrived_) requestMove(agent);
    return true;
}

bool NavigationSystem::nudgeAgent(NavMeshAgent& agent, const Vector3& position) {
    // A body pushed off a post or settling under gravity moves a little each frame; were
    // that a warp, every touch would throw the path away and queue a search across the
    // whole mesh, during which the agent stands.
    if (agent.crowdIndex_ < 0 || !impl_->crowd || !impl_->query) return false;
    const Vector3 shift = position - agent.written_;
    // An agent of radius 0.3 may be pushed 0.5 sideways, one of radius 0.8 its own 0.8. Height is
    // judged apart, against the agent height the mesh was built for.
    const float reach = std::max(agent.radius, kNudgeReach);
    if (shift.x * shift.x + shift.z * shift.z > reach * reach ||
        std::fabs(shift.y) > settings_.agentHeight)
        return false;
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(agent.crowdIndex_);
    if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    // Slides the start of the path along the mesh surface and keeps the rest. A mesh edge may stop
    // it short of the wanted position, so the result is read back from the corridor.
    if (!ag->corridor.movePosition(DtPoint(position), impl_->query.get(),
                                   impl_->crowd->getFilter(0)))
        return false;
    dtVcopy(ag->npos, ag->corridor.getPos());
    agent.written_ = fromDt(ag->npos);
    agent.transform().setPosition(agent.written_);
    return true;
}

// Moves the destination onto the nearest polygon and hands it to the crowd, which finds the path
// over later updates. When none is within reach, the crowd's target is left as it was.
void NavigationSystem::requestMove(NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0 || !impl_->crowd) return;
    dtPolyRef ref = 0;
    Vector3 point;
    if (!impl_->nearest(agent.target_, kDestinationSearch, *impl_->crowd->getFilter(0), ref, point))
        return;
    impl_->crowd->requestMoveTarget(agent.crowdIndex_, ref, DtPoint(point));
}

void NavigationSystem::arrive(NavMeshAgent& agent) {
    agent.arrived_ = true;
    dtCrowd* crowd = impl_->crowd.get();
    if (agent.crowdIndex_ < 0 || !crowd) return;
    crowd->resetMoveTarget(agent.crowdIndex_);
    dtCrowdAgent* ag = crowd->getEditableAgent(agent.crowdIndex_);
    // The crowd changes velocity only as fast as the acceleration allows, so without this the
    // agent would glide on past its stopping place.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

void NavigationSystem::moveAgents() {
    dtCrowd* crowd = impl_->crowd.get();
    if (!crowd) return;
    const float dt = world_.time().deltaTime();
    if (dt <= 0) return;

    // A warp may grow the crowd, which re-places agents but keeps the list.
    for (std::size_t i = 0; i < impl_->agents.size(); ++i) {
        NavMeshAgent& a = *impl_->agents[i];
        const Vector3 p = a.transform().position();
        // The limit is on the squared distance: 1e-6 is a move of one millimetre, so rounding in
        // the transform does not count as a push.
        if ((p - a.written_).sqrMagnitude() > 1e-6f && !nudgeAgent(a, p)) {
            placeAgent(a, p);  // moved from outside: a warp
            // placeAgent() may have replaced the crowd to make room, which leaves the old pointer
            // dangling.
            crowd = impl_->crowd.get();
            if (!crowd) return;
        }
        if (a.crowdIndex_ < 0) continue;
        dtCrowdAgentParams params;
        fillAgentParams(a, params);
        crowd->updateAgentParameters(a.crowdIndex_, &params);
        // Halts at once instead of braking. The target is kept, so clearing isStopped resumes the
        // same trip.
        if (a.isStopped) {
            dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
        }
    }

    crowd->update(dt, nullptr);

    for (NavMeshAgent* agent : impl_->agents) {
        NavMeshAgent& a = *agent;
        if (a.crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) continue;

        // While the path is still being searched there may be no corners, which would read as
        // distance 0 and count as arrival; hence the wait for a valid target.
        if (a.hasDestination_ && !a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const bool endInSight =
                ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
            // Measured along the path, so an agent just across a wall from its destination has not
            // arrived. Corners 1.0 ahead and 0.5 beyond give 1.5, which a stoppingDistance of 2
            // accepts.
            if (endInSight &&
                cornerDistance(*ag) <= std::max(a.stoppingDistance, kArrivalTolerance)) {
                arrive(a);
            }
        }

        const Vector3 p = fromDt(ag->npos);
        Transform& t = a.transform();
        if (!(p == a.written_)) t.setPosition(p);
        // Records the system's own move, so that the next frame does not take it for one from
        // outside.
        a.written_ = p;
        if (a.updateRotation) {
            Vector3 v{ag->vel[0], 0, ag->vel[2]};
            // Below a speed of 0.01 the direction is mostly noise, or none at all, so the agent
            // keeps its heading. Otherwise the turn is limited: angularSpeed 120 with dt 0.02
            // allows 2.4 in this step.
            if (v.sqrMagnitude() > 1e-4f)
                t.setRotation(Quaternion::rotateTowards(t.rotation(), Quaternion::lookRotation(v),
                                                        a.angularSpeed * dt));
        }
    }
}

}  // namespace ember
