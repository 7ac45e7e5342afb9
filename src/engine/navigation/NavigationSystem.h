#pragma once
// The world's navigation: the mesh built from the loaded scene's NavMeshSource boxes and
// the crowd that steers every enabled NavMeshAgent. The mesh is made when a scene has
// loaded: kept when the geometry is the one it was made from (a mission restarted), else
// read from the cache folder or built (and then written there). Agents move after late
// update, once per frame, on scaled time.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/World.h"
#include "engine/navigation/NavMeshBuildSettings.h"

namespace ember {

class NavMeshAgent;
struct NavMeshInput;

// Where the current mesh came from.
enum class NavMeshOrigin { None, Built, CacheFile, Kept };

class NavigationSystem : public WorldSystem {
  public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    // Applies to the next build.
    NavMeshBuildSettings& settings() { return settings_; }
    // Keeps built meshes in the data folder's kCacheFolder.
    void useDataFolder(const std::filesystem::path& dataDir);
    static constexpr const char* kCacheFolder = "navmesh";

    // Makes the mesh from the active NavMeshSource components now (from the cache folder
    // when it holds it, else built), replacing any previous one; agents are placed on the
    // new mesh. False when there is no mesh.
    bool build();
    bool hasMesh() const;
    NavMeshOrigin meshOrigin() const { return origin_; }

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
    // Slides a placed agent along the mesh to where something pushed it, keeping its
    // path; false when it is not in the crowd or the push is too far to be one.
    bool nudgeAgent(NavMeshAgent& agent, const Vector3& position);
    NavMeshInput collectInput() const;
    bool build(const NavMeshInput& input, std::uint64_t key);
    void createCrowd(int capacity);
    void requestMove(NavMeshAgent& agent);
    // Ends the agent's trip where it stands.
    void arrive(NavMeshAgent& agent);

    World& world_;
    NavMeshBuildSettings settings_;
    NavMeshOrigin origin_ = NavMeshOrigin::None;
    std::uint64_t meshKey_ = 0;  // of the input and settings the current mesh was made from
    std::unique_ptr<Impl> impl_;
};

}  // namespace ember
