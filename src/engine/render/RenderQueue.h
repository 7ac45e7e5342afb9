#pragma once
// What one frame draws, gathered from a world for its main camera without any drawing API:
// shapes grouped by kind for instanced drawing, characters as posed figures, transparent
// shapes sorted back to front, line ribbons facing the camera, particles as sprites, and
// the sky. Renderers are culled here, once, against the camera's view.

#include <array>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/render/CharacterPose.h"
#include "engine/render/OcclusionBuffer.h"
#include "engine/render/Renderer.h"

namespace ember {

class Animator;
class Camera;
class World;

constexpr int kRenderShapeCount = 5;

struct ShapeInstance {
    Matrix4 model;
    Color color;
    float emission = 0;  // 0 lit, 1 shows its colour unlit (glowing things)
    float surface = 0;   // a SurfacePattern, for the boxes of `surfaces`
};

struct TransparentShape {
    RenderShape shape = RenderShape::Box;
    ShapeInstance instance;
    float distance = 0;  // from the camera, for sorting
};

struct LineVertex {
    Vector3 position;
    Color color;
};

struct ParticleSprite {
    Vector3 position;
    float size = 1;
    Color color;
};

// A soft dark patch on the ground: at full darkness over its inner part, gone at its edge.
struct ContactShadow {
    Vector3 centre;
    float darkness = 0.5f;         // 0..1 over its inner part
    float alongX = 0, alongZ = 0;  // half its length, as a vector on the ground
    float halfWidth = 0;           // metres
};

// A flash of light this frame: its colour already times its strength now.
struct PointLight {
    Vector3 position;
    float range = 1;  // metres
    Color color;
};

struct SkyLook {
    Color zenith{0.22f, 0.45f, 0.85f};
    Color horizon{0.70f, 0.82f, 0.95f};
    float rotation = 0;  // degrees about +Y ("_Rotation")
};

class RenderQueue {
  public:
    // Empties the queue and fills it for `camera` (aspect as set on it). `dt` advances the
    // character poses.
    void collect(World& world, const Camera& camera, float dt);

    Matrix4 view, projection;
    Vector3 cameraPosition;
    float farPlane = 1000;
    SkyLook sky;
    Color fogColor;
    float fogDensity = 0;  // exponential-squared fog per metre

    std::array<std::vector<ShapeInstance>, kRenderShapeCount> opaque;
    // Opaque boxes with a surface pattern, near first; drawn by a program of their own so
    // that plain boxes pay nothing for it.
    std::vector<ShapeInstance> surfaces;
    std::vector<TransparentShape> transparent;  // far first
    std::vector<LineVertex> lineTriangles;      // three vertices a triangle
    std::vector<ParticleSprite> particles;  // far first
    std::vector<ParticleSprite> glowing;    // of glowing systems, drawn adding their light

    // Dark patches under characters and vehicles (off where a shadow map does the work).
    bool blobShadows = true;
    std::vector<ContactShadow> contactShadows;
    // The strongest flashes that can light what is in view, strongest first.
    static constexpr std::size_t kMaxLights = 4;
    std::vector<PointLight> lights;

    // Counts of the last collect; `occluded` counts shapes left out behind buildings.
    int renderersSeen = 0, renderersCulled = 0, characters = 0, occluded = 0;

    const std::vector<ShapeInstance>& shapes(RenderShape s) const {
        return opaque[static_cast<std::size_t>(s)];
    }
    // The model matrix of a renderer's shape: its bounds box in world space.
    static Matrix4 shapeMatrix(const Renderer& r);
    // How far a shape's centre is from the camera, squared: the order of the opaque lists.
    float sqrDistance(const ShapeInstance& i) const { return (i.model.translation() - cameraPosition).sqrMagnitude(); }

  private:
    void addShape(RenderShape shape, const ShapeInstance& instance);
    void addCharacter(const Renderer& r, const Animator& animator, float dt);
    void addLines(World& world);
    void addParticles(World& world);
    void addLights(World& world);
    void addContactShadow(const Renderer& r);
    void leaveOutOccluded();

    struct PoseSlot {
        CharacterPose pose;
        long seen = 0;
        bool placed = false;
        Vector3 lastPosition;
        float groundSpeed = 0;  // smoothed
    };
    std::unordered_map<const Animator*, PoseSlot> poses_;
    std::vector<const Renderer*> seen_;
    OcclusionBuffer occlusion_;
    long collectCount_ = 0;
};

}  // namespace ember
