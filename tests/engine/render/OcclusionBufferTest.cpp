/*
 * Checks that boxes standing wholly behind an occluder are reported hidden, and that the render
 * queue uses this to leave things out. The buffer has an order of use: begin takes the camera's
 * view, addOccluder then enters the walls, and hides asks about a box against what has been
 * entered so far. The cases lean towards caution, since hiding something visible would leave a
 * hole in the picture while drawing something hidden only costs time. The last test goes through
 * RenderQueue::collect with real objects instead of calling the buffer.
 */
#include "engine/render/OcclusionBuffer.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"

namespace ember {
namespace {

// A box is passed as the matrix that scales and moves the unit box, the same form for occluders
// and for what is tested.
Matrix4 boxAt(Vector3 centre, Vector3 size) { return Matrix4::trs(centre, Quaternion::identity(), size); }

// The camera stands at height 2 and looks along +z, so a larger z is farther away in every case.
class Occlusion : public ::testing::Test {
  protected:
    World world;
    Camera* cam = nullptr;

    void SetUp() override {
        GameObject& o = world.createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition({0, 2, 0});
        cam = o.addComponent<Camera>();
        cam->aspect = 16.0f / 9;
    }
    // The view matrix is on the right because it applies first: world to camera, then camera to
    // screen.
    Matrix4 viewProjection() const { return cam->projectionMatrix() * cam->viewMatrix(); }
};

TEST_F(Occlusion, AWallHidesWhatIsWhollyBehindItAndNothingElse) {
    OcclusionBuffer buffer;
    buffer.begin(viewProjection());
    EXPECT_FALSE(buffer.hides(boxAt({0, 2, 40}, {2, 2, 2}))) << "nothing hides anything yet";
    buffer.addOccluder(boxAt({0, 5, 20}, {20, 10, 1}));  // 10 m each side, 10 m tall
    struct Case {
        const char* name;
        Vector3 centre, size;
        bool hidden;
    };
    // The wall's edge at x = 10, 20 m away, covers up to about x = 20 at 40 m. A box from 24 to 26
    // is clear of it and one from 18 to 24 straddles it. Seen from height 2, the top covers up to
    // about 18 there, less than the 30 m box. The wall's own box must stay visible, or an occluder
    // would hide itself.
    const Case cases[] = {
        {"BehindIt", {0, 2, 40}, {2, 2, 2}, true},
        {"FarBehindIt", {3, 1, 300}, {8, 2, 8}, true},
        {"InFrontOfIt", {0, 2, 10}, {2, 2, 2}, false},
        {"PastItsEdge", {25, 2, 40}, {2, 2, 2}, false},
        {"StraddlingItsEdge", {21, 2, 40}, {6, 2, 2}, false},
        {"TallerThanIt", {0, 15, 40}, {4, 30, 2}, false},
        {"AroundTheCamera", {0, 2, 0}, {1, 1, 1}, false},
        {"ItsOwnBox", {0, 5, 20}, {20, 10, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(buffer.hides(boxAt(c.centre, c.size)), c.hidden) << c.name;
}

TEST_F(Occlusion, AnOccluderRoundTheCameraOrTurnedEdgeOnHidesNothing) {
    OcclusionBuffer buffer;
    buffer.begin(viewProjection());
    buffer.addOccluder(boxAt({0, 2, 0}, {4, 4, 4}));      // the camera stands inside it
    buffer.addOccluder(boxAt({0, 2, 20}, {0, 10, 10}));   // no thickness, seen along its face
    // The box stands straight behind both occluders, so a wrong entry from either one would hide
    // it.
    EXPECT_FALSE(buffer.hides(boxAt({0, 2, 40}, {2, 2, 2})));
}

// The queue leaves out what its buildings hide, unless a shadow map needs it for shadows.
TEST_F(Occlusion, TheQueueLeavesOutWhatBuildingsHideButNotForAShadowMap) {
    const auto add = [this](Vector3 at, Vector3 size, SurfacePattern surface) {
        GameObject& o = world.createObject("Shape");
        o.transform().setPosition(at);
        o.transform().setLocalScale(size);
        Renderer* r = o.addComponent<Renderer>();
        r->surface = surface;
    };
    add({0, 5, 20}, {20, 10, 1}, SurfacePattern::Bays);
    add({0, 2, 40}, {2, 2, 2}, SurfacePattern::Plain);   // behind the building
    add({0, 2, 45}, {2, 2, 2}, SurfacePattern::Glass);   // a building behind the building
    // Its length of 40 runs from z = 10 to z = 50, so it starts in front of the wall and must be
    // kept although much of it lies behind.
    add({0, 0, 30}, {12, 0.02f, 40}, SurfacePattern::Road);  // from under it into the open
    add({0, 2, 10}, {2, 2, 2}, SurfacePattern::Plain);   // in front of it
    RenderQueue queue;
    world.frame(1.0 / 60);
    queue.collect(world, *cam, 1.0f / 60);
    // The plain box at 40 and the glass one at 45 are hidden. That leaves the box at 10 in the
    // shape list, and the bays and the road among the surfaces.
    EXPECT_EQ(queue.occluded, 2);
    EXPECT_EQ(queue.shapes(RenderShape::Box).size(), 1u);
    EXPECT_EQ(queue.surfaces.size(), 2u) << "the building and the road";

    // Turning blob shadows off stands for using a shadow map. A hidden object may still throw its
    // shadow into view, so all five shapes must come back.
    queue.blobShadows = false;
    queue.collect(world, *cam, 1.0f / 60);
    EXPECT_EQ(queue.occluded, 0);
    EXPECT_EQ(queue.shapes(RenderShape::Box).size(), 2u);
    EXPECT_EQ(queue.surfaces.size(), 3u);
}

}  // namespace
}  // namespace ember
