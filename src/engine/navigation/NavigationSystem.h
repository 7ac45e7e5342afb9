#pragma once
// The world's navigation: the mesh built from the loaded scene's NavMeshSource boxes and
// the crowd that steers every enabled NavMeshAgent. The mesh is built when a scene has
// loaded; agents move after late update, once per frame, on scaled time.

#include <memory>

#include "engine/core/World.h"
#include "engine/navigation/NavMeshBuildSettings.h"

namespace ember {

class NavMeshAgent;

class NavigationSystem : public WorldSystem {
  public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    // Applies to the next build.
    NavMeshBuildSettings& settings() { return settings_; }

    // Builds the mesh from the active NavMeshSource components now, replacing any
    // previous one; agents are placed on the new mesh. False when there is no mesh.
    bool build();
    bool hasMesh() const;
    // Whether the current mesh was read from the cache rather than built.
    bool meshFromCache() const { return meshFromCache_; }

    void sceneLoaded() override;
    // The crowd steps every agent; once a frame, after late update.
    void moveAgents();

    // Says once per build that the scene has no mesh.
    void reportNoMesh();

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    friend class NavMeshAgent;
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    // Puts an agent into the crowd at a position (growing the crowd when full) and
    // renews its move request; false off the mesh or without one.
    bool placeAgent(NavMeshAgent& agent, const Vector3& position);
    void unplaceAgent(NavMeshAgent& agent);
    void createCrowd(int capacity);
    void requestMove(NavMeshAgent& agent);
    // Ends the agent's trip where it stands.
    void arrive(NavMeshAgent& agent);

    World& world_;
    NavMeshBuildSettings settings_;
    bool meshFromCache_ = false;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ember
