/*
 * Checks which renderers the cameras see, and how often bounds are tested to find out. The
 * fixture's helpers place cameras and renderers in a fresh world; tests then move, turn or disable
 * them and ask isVisible(), or collect a RenderQueue as drawing does. Cameras look along +z until
 * turned, so half a turn about y makes one look at what was behind it. Two further tests cover a
 * camera whose planes leave no room between them and the points of a line renderer.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace ember {
namespace {

class Visibility : public ::testing::Test {
  protected:
    World world;
    // Camera::main() goes by the tag, so passing false gives a camera that sees but is not the
    // main one.
    Camera& camera(const Vector3& at, bool main = true) {
        GameObject& o = world.createObject("Camera");
        if (main) o.setTag("MainCamera");
        o.transform().setPosition(at);
        return *o.addComponent<Camera>();
    }
    Renderer& thing(const std::string& name, const Vector3& at) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        return *o.addComponent<Renderer>();
    }
};

TEST_F(Visibility, InFrontOfTheCameraButNotBehindBesideOrBeyondIt) {
    Camera& cam = camera({0, 0, 0});
    struct Case {
        const char* name;
        Vector3 at;
        bool visible;
    };
    // What counts is the renderer's box, not its centre: EdgeOfView and TooClose are visible
    // because part of the box reaches into the view.
    const Case cases[] = {{"Ahead", {0, 0, 10}, true},          {"Behind", {0, 0, -10}, false},
                          {"FarLeft", {-100, 0, 10}, false},    {"Beyond", {0, 0, 2000}, false},
                          {"EdgeOfView", {10.5f, 0, 10}, true}, {"TooClose", {0, 0, 0.1f}, true}};
    std::vector<Renderer*> rs;
    for (const Case& c : cases) rs.push_back(&thing(c.name, c.at));
    world.frame(1.0 / 60);
    for (std::size_t i = 0; i < rs.size(); ++i)
        EXPECT_EQ(rs[i]->isVisible(), cases[i].visible) << cases[i].name;

    // Half a turn swaps the first two cases: Ahead is now at the camera's back and Behind is in
    // front.
    cam.transform().setEulerAngles({0, 180, 0});
    world.frame(1.0 / 60);
    EXPECT_FALSE(rs[0]->isVisible());
    EXPECT_TRUE(rs[1]->isVisible());

    // It was the only camera, so with it disabled nothing is left to see the renderer.
    cam.setEnabled(false);
    world.frame(1.0 / 60);
    EXPECT_FALSE(rs[1]->isVisible());
}

TEST_F(Visibility, AnyActiveCameraCountsAndMainIsTheTaggedOne) {
    // Both cameras stand at the origin; only the tagged one is turned towards the renderer at z
    // -10.
    Camera& front = camera({0, 0, 0}, false);
    Camera& back = camera({0, 0, 0});
    back.transform().setEulerAngles({0, 180, 0});
    Renderer& r = thing("Behind", {0, 0, -10});
    world.frame(1.0 / 60);
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(Camera::main(world), &back);
    // The front camera stays active but has no tag, so it does not step in as the main one, and it
    // looks the wrong way to see the renderer.
    back.gameObject().setActive(false);
    world.frame(1.0 / 60);
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(Camera::main(world), nullptr);
    EXPECT_NE(&front, nullptr);
    r.setEnabled(false);
    EXPECT_FALSE(r.isVisible());
}

TEST_F(Visibility, WorkedOutOnlyWhenAskedOrDrawnAndOnceADrawnFrame) {
    Camera& cam = camera({0, 0, 0});
    // A second camera, looking back, makes the counts below tell "the drawn camera" from "all
    // cameras".
    camera({0, 0, 0}, false).transform().setEulerAngles({0, 180, 0});
    std::vector<Renderer*> rs;
    // Ten columns at x -150, -120 and so on to 120, with five boxes on the same spot in each. Only
    // column x = 0 is in view: i = 5, 15, 25, 35 and 45.
    for (int i = 0; i < 50; ++i) rs.push_back(&thing("Box", {static_cast<float>(i % 10) * 30 - 150, 0, 20}));
    rs[3]->setEnabled(false);
    const RenderSystem& system = world.system<RenderSystem>();
    // Headless frames test nothing against any view.
    for (int i = 0; i < 10; ++i) world.frame(1.0 / 60);
    EXPECT_EQ(system.boundsTests(), 0);

    // A drawn frame culls each enabled renderer once, against the camera it draws.
    RenderQueue queue;
    queue.collect(world, cam, 1.0f / 60);
    // 50 boxes less the disabled one, tested against one camera; testing both would give 98.
    EXPECT_EQ(system.boundsTests(), 49);
    EXPECT_EQ(queue.renderersSeen + queue.renderersCulled, 49);
    EXPECT_EQ(queue.renderersSeen, 5) << "the row straight ahead";

    // A question is answered as the cameras are now, by each camera in turn.
    rs[0]->transform().setPosition({0, 0, -20});
    EXPECT_TRUE(rs[0]->isVisible()) << "seen by the camera looking back";
    // The first camera looks away and says no, the second says yes: one test each.
    EXPECT_EQ(system.boundsTests(), 49 + 2);
    // No frame runs after the move, so an answer kept from before would be wrong. Box 10 stands at
    // x -150, now straight ahead; box 0 shared that spot but has been moved.
    cam.transform().setPosition({-150, 0, 0});
    EXPECT_TRUE(rs[10]->isVisible());
}

TEST_F(Visibility, ViewportPointOfTheViewCentre) {
    Camera& cam = camera({0, 2, 0});
    const Vector3 v = cam.worldToViewportPoint({0, 2, 10});
    // The middle of the view is 0.5 in x and y, and z is the distance ahead of the camera.
    EXPECT_TRUE(approxEqual(v, {0.5f, 0.5f, 10}, 1e-4f));
    EXPECT_GT(cam.worldToViewportPoint({5, 2, 10}).x, 0.5f);
}

TEST_F(Visibility, CameraWithAnEmptyFrustumIsReportedAndSeesNothing) {
    LogCapture log;
    GameObject& o = world.createObject("Bad");
    auto* cam = o.addComponent<Camera>();
    // Disabled while the planes are changed, so that the check made on enabling meets both new
    // values and reports once.
    cam->setEnabled(false);
    cam->nearClipPlane = 5;
    cam->farClipPlane = 1;
    cam->setEnabled(true);
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind() from position 0 only matches at the start, so this asks whether the line begins with
    // the text.
    EXPECT_EQ(log.lines()[0].rfind("Camera on Bad: perspective: far", 0), 0u) << log.lines()[0];
    // The box lies at z 2..3, between the two planes in the wrong order; it must not be seen as if
    // they had been swapped.
    EXPECT_FALSE(cam->sees({-1, -1, 2}, {1, 1, 3}));
}

TEST(LineRendererTest, PointsInRangeAreSetAndOthersReported) {
    World world;
    GameObject& o = world.createObject("Rope");
    o.transform().setPosition({0, 10, 0});
    auto* lr = o.addComponent<LineRenderer>();
    lr->setPositionCount(2);
    lr->setPosition(1, {1, 2, 3});
    LogCapture log;
    lr->setPosition(2, {9, 9, 9});
    // Two points have the indexes 0 and 1. Index 2 is reported and dropped; it does not make the
    // line longer.
    EXPECT_TRUE(log.contains("LineRenderer on Rope: point 2 is outside 0..1"));
    EXPECT_EQ(lr->positionCount(), 2);
    EXPECT_EQ(lr->getPosition(1), (Vector3{1, 2, 3}));
    lr->useWorldSpace = false;
    // With world space off, points are relative to the object: (1, 2, 3) on an object at (0, 10,
    // 0) gives (1, 12, 3).
    EXPECT_EQ(lr->worldPositions()[1], (Vector3{1, 12, 3}));
}

}  // namespace
}  // namespace ember
