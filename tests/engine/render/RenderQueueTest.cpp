/*
 * Checks what the render queue hands to the drawing code for a world and a camera: solid shapes by
 * kind, patterned boxes, see-through shapes, contact shadows, lights, particles and line ribbons.
 * A test places objects, steps the world and then calls collect, which sorts what it finds into
 * separate lists whose sizes, order and matrices are compared. One queue lives through a whole
 * test, so figures can ease from pose to pose over repeated frames. The last two tests leave the
 * queue out and drive CharacterPose directly, first its choice of pose from animator parameters
 * and then the timing of a flinch.
 */
#include "engine/render/RenderQueue.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/CharacterPose.h"
#include "engine/render/LightFlash.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"

namespace ember {
namespace {

// The camera keeps its starting place at the origin and looks along +z, so an object's z is its
// distance when x and y are 0.
class Queue : public ::testing::Test {
  protected:
    World world;
    Camera* cam = nullptr;
    RenderQueue queue;

    void SetUp() override {
        GameObject& o = world.createObject("Main Camera");
        o.setTag("MainCamera");
        cam = o.addComponent<Camera>();
    }
    // Returns the renderer so that a test can change more fields before the first frame collects
    // it.
    Renderer& shape(RenderShape s, Vector3 at, Color c = Color::white()) {
        GameObject& o = world.createObject("Shape");
        o.transform().setPosition(at);
        Renderer* r = o.addComponent<Renderer>();
        r->shape = s;
        r->color = c;
        return *r;
    }
    // The world steps before the queue collects, both by the same sixtieth of a second. Tests that
    // only need time to pass call world.frame alone.
    void frame() {
        world.frame(1.0 / 60);
        queue.collect(world, *cam, 1.0f / 60);
    }
    // Sums the solid shapes of every kind. Patterned surfaces and see-through shapes have lists of
    // their own and aren't counted.
    std::size_t opaqueCount() const {
        std::size_t n = 0;
        for (const auto& l : queue.opaque) n += l.size();
        return n;
    }
};

TEST_F(Queue, TakesWhatTheCameraSeesGroupedByShapeNearFirst) {
    shape(RenderShape::Box, {0, 0, 30});
    shape(RenderShape::Box, {0, 0, 10});
    shape(RenderShape::Sphere, {2, 0, 20});
    shape(RenderShape::Box, {0, 0, -10});  // behind
    Renderer& off = shape(RenderShape::Cylinder, {0, 0, 15});
    off.gameObject().setActive(false);
    Renderer& disabled = shape(RenderShape::Plane, {0, 0, 15});
    disabled.setEnabled(false);
    frame();

    ASSERT_EQ(queue.shapes(RenderShape::Box).size(), 2u);
    EXPECT_EQ(queue.shapes(RenderShape::Sphere).size(), 1u);
    EXPECT_TRUE(queue.shapes(RenderShape::Cylinder).empty());
    EXPECT_TRUE(queue.shapes(RenderShape::Plane).empty());
    // Seen are the two boxes and the sphere, culled is the box behind the camera. The inactive and
    // the disabled shape count as neither.
    EXPECT_EQ(queue.renderersSeen, 3);
    EXPECT_EQ(queue.renderersCulled, 1);
    // The box at 30 was made first, so this order comes from sorting by distance and not from
    // creation.
    EXPECT_FLOAT_EQ(queue.shapes(RenderShape::Box)[0].model.translation().z, 10);
    EXPECT_FLOAT_EQ(queue.shapes(RenderShape::Box)[1].model.translation().z, 30);
}

// Small things are left out past their draw distance, counted as culled; 0 is no limit.
TEST_F(Queue, AShapeIsLeftOutPastItsDrawDistance) {
    // The pair at 79 and 81 brackets the limit of 80 closely, so a limit that is ignored or
    // applied too early fails.
    shape(RenderShape::Box, {0, 0, 79}).drawDistance = 80;
    shape(RenderShape::Box, {0, 0, 81}).drawDistance = 80;
    shape(RenderShape::Box, {0, 0, 500}).drawDistance = 0;
    frame();
    ASSERT_EQ(queue.shapes(RenderShape::Box).size(), 2u);
    EXPECT_FLOAT_EQ(queue.shapes(RenderShape::Box)[0].model.translation().z, 79);
    EXPECT_FLOAT_EQ(queue.shapes(RenderShape::Box)[1].model.translation().z, 500);
    EXPECT_EQ(queue.renderersSeen + queue.renderersCulled, 3);
}

TEST_F(Queue, SeeThroughShapesAreDrawnFarFirstAfterTheRest) {
    shape(RenderShape::Box, {0, 0, 10}, {1, 0, 0, 0.5f});
    shape(RenderShape::Box, {0, 0, 40}, {0, 1, 0, 0.5f});
    shape(RenderShape::Box, {0, 0, 20});
    frame();
    EXPECT_EQ(opaqueCount(), 1u);
    ASSERT_EQ(queue.transparent.size(), 2u);
    // Blending mixes a shape with what is already drawn, so the far one must come first, the
    // reverse of the order for solid shapes.
    EXPECT_GT(queue.transparent[0].distance, queue.transparent[1].distance);
}

TEST_F(Queue, PatternedBoxesAreDrawnApartAndOnlyBoxesThatAreOpaque) {
    shape(RenderShape::Box, {0, 0, 30}).surface = SurfacePattern::Bays;
    shape(RenderShape::Box, {0, 0, 10}).surface = SurfacePattern::Road;
    shape(RenderShape::Box, {0, 0, 20});
    shape(RenderShape::Sphere, {0, 0, 20}).surface = SurfacePattern::Glass;  // not a box: plain
    shape(RenderShape::Box, {0, 0, 15}, {1, 1, 1, 0.5f}).surface = SurfacePattern::Glass;  // see-through
    frame();
    ASSERT_EQ(queue.surfaces.size(), 2u);
    EXPECT_FLOAT_EQ(queue.surfaces[0].model.translation().z, 10);  // near first
    // The pattern is carried in the instance as a float, hence the cast before comparing.
    EXPECT_EQ(queue.surfaces[0].surface, static_cast<float>(SurfacePattern::Road));
    EXPECT_EQ(queue.surfaces[1].surface, static_cast<float>(SurfacePattern::Bays));
    // Only the box without a pattern is left here. The patterned sphere stays with the spheres,
    // and the half-transparent glass box goes to the see-through list because its alpha outranks
    // its pattern.
    EXPECT_EQ(queue.shapes(RenderShape::Box).size(), 1u);
    EXPECT_EQ(queue.shapes(RenderShape::Sphere).size(), 1u);
    EXPECT_EQ(queue.transparent.size(), 1u);
}

TEST_F(Queue, ShapesFillTheirBoundsScaledByTheirObject) {
    Renderer& r = shape(RenderShape::Box, {0, 0, 20});
    r.transform().setLocalScale({2, 3, 4});
    // The offset is in the object's own space and grows with its scale of 3: the centre rises to
    // 1.5 and half the height adds 1.5, so the top is at 3. Likewise x reaches 0.5 * 2 = 1 and z
    // reaches 20 + 0.5 * 4 = 22.
    r.boundsCenter = {0, 0.5f, 0};
    frame();
    const Matrix4& m = queue.shapes(RenderShape::Box).at(0).model;
    // The unit box's top corner lands on the scaled bounds' top corner.
    const Vector3 corner = m.multiplyPoint3x4({0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(corner.x, 1, 1e-4f);
    EXPECT_NEAR(corner.y, 1.5f + 1.5f, 1e-4f);
    EXPECT_NEAR(corner.z, 22, 1e-4f);
}

// The Animator sits on the parent and the capsule on its child, so the queue has to look up the
// hierarchy to tell a figure from a plain capsule.
TEST_F(Queue, ACapsuleUnderAnAnimatorIsAPosedFigureStandingOnItsFeet) {
    GameObject& hero = world.createObject("Hero");
    hero.transform().setPosition({0, 0, 10});
    Animator* anim = hero.addComponent<Animator>();
    GameObject& body = world.createObject("Body", &hero.transform());
    Renderer* r = body.addComponent<Renderer>();
    r->shape = RenderShape::Capsule;
    r->boundsSize = {0.6f, 2, 0.6f};
    // A height of 2 centred at 1 puts the bottom of the bounds at the hero's origin, which is
    // where the feet belong.
    r->boundsCenter = {0, 1, 0};
    r->color = {1, 0, 0};
    frame();
    EXPECT_EQ(queue.characters, 1);
    EXPECT_TRUE(queue.shapes(RenderShape::Capsule).size() >= 8u) << "limbs";
    EXPECT_EQ(queue.shapes(RenderShape::Sphere).size(), 3u) << "head and hands";
    ASSERT_EQ(queue.contactShadows.size(), 1u) << "the dark patch under it";
    EXPECT_TRUE(queue.transparent.empty());
    EXPECT_NEAR(queue.contactShadows[0].centre.y, 0.03f, 0.01f);
    // These measure the centres of the parts, not their ends, so the limits lie somewhat inside
    // the figure's height of 2.
    float top = -1e9f, bottom = 1e9f;
    for (const auto& list : queue.opaque)
        for (const ShapeInstance& i : list) {
            top = std::max(top, i.model.translation().y);
            bottom = std::min(bottom, i.model.translation().y);
        }
    EXPECT_GT(top, 1.5f);
    EXPECT_LT(bottom, 0.4f);
    EXPECT_GT(bottom, -0.1f);

    // Dead, it ends up lying on the ground.
    anim->setBool("dead", true);
    // The pose eases towards its target, so two seconds of frames pass before the height is
    // judged.
    for (int i = 0; i < 120; ++i) frame();
    top = -1e9f;
    for (const auto& list : queue.opaque)
        for (const ShapeInstance& i : list) top = std::max(top, i.model.translation().y);
    EXPECT_LT(top, 0.6f);

    // Far off, small in the view, the same figure is drawn with boxes alone.
    anim->setBool("dead", false);
    // One frame is enough here, since the switch to boxes depends on the distance and not on the
    // pose.
    hero.transform().setPosition({0, 0, 150});
    frame();
    EXPECT_EQ(queue.characters, 1);
    EXPECT_TRUE(queue.shapes(RenderShape::Capsule).empty());
    EXPECT_TRUE(queue.shapes(RenderShape::Sphere).empty());
    EXPECT_GE(queue.shapes(RenderShape::Box).size(), 12u);
}

TEST_F(Queue, AFigureWearsItsKindsLookAndFarOffKeepsOnlyItsOutline) {
    GameObject& hero = world.createObject("Hero");
    hero.transform().setPosition({0, 0, 8});
    hero.addComponent<Animator>();
    Renderer* r = world.createObject("Body", &hero.transform()).addComponent<Renderer>();
    r->shape = RenderShape::Capsule;
    r->boundsSize = {1, 2, 1};
    r->boundsCenter = {0, 1, 0};
    r->figure = FigureKind::Hero2;
    frame();
    // The body's 14 shapes, the cape, the eyes, two ears and the belt.
    EXPECT_EQ(opaqueCount(), 19u);
    // Counts the solid shapes that give off their own light in full, with an emission of 1 or
    // more.
    const auto glowing = [&] {
        int n = 0;
        for (const auto& list : queue.opaque)
            for (const ShapeInstance& i : list) n += i.emission >= 1 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(glowing(), 1) << "the eyes glow, the rest is lit";

    hero.transform().setPosition({0, 0, 150});
    frame();
    // The 14 body shapes and the cape make 15; the eyes, ears and belt are dropped as too small to
    // matter. The equal total below shows that no round shape is left among them.
    EXPECT_EQ(queue.shapes(RenderShape::Box).size(), 15u) << "the body and the cape, as boxes";
    EXPECT_EQ(opaqueCount(), 15u);
}

TEST_F(Queue, AFigureTurnedOntoAWallCrawlsAlongIt) {
    GameObject& hero = world.createObject("Hero");
    hero.transform().setPosition({0, 0, 10});
    hero.transform().setRotation(Quaternion::euler(-90, 0, 0));  // as the hook leaves him
    hero.addComponent<Animator>();
    Renderer* r = world.createObject("Body", &hero.transform()).addComponent<Renderer>();
    r->shape = RenderShape::Capsule;
    r->boundsSize = {1, 2, 1};
    r->boundsCenter = {0, 1, 0};
    // Half a second lets the figure settle from its first pose into the crawl.
    for (int i = 0; i < 30; ++i) frame();
    // The hero's own up axis points away from the wall after the turn, so distances along it tell
    // how far the figure stands off.
    const Vector3 out = hero.transform().up();
    float farthest = 0;
    for (const auto& list : queue.opaque)
        for (const ShapeInstance& i : list)
            farthest = std::max(farthest, Vector3::dot(i.model.translation() - Vector3{0, 0, 10}, out));
    EXPECT_GT(farthest, 0.2f) << "off the wall";
    // The upright figure of the same height above has a part centred beyond 1.5, so 0.8 clearly
    // separates crawling from standing straight out of the wall.
    EXPECT_LT(farthest, 0.8f) << "close along it, not standing out of it";
}

TEST_F(Queue, AVehicleBodyCastsItsContactShadowOnTheGroundItsRootStandsOn) {
    GameObject& car = world.createObject("Car");
    car.transform().setPosition({0, 0.2f, 15});
    car.transform().setRotation(Quaternion::euler(0, 90, 0));
    GameObject& body = world.createObject("Body", &car.transform());
    body.transform().setLocalPosition({0, 0.9f, 0});
    Renderer* r = body.addComponent<Renderer>();
    r->boundsSize = {2, 0.8f, 4.4f};
    r->contactShadow = true;
    // A second renderer on the same car without the contactShadow flag. It must add no shadow, or
    // the patches would overlap and darken each other.
    GameObject& cabin = world.createObject("Cabin", &car.transform());
    cabin.addComponent<Renderer>()->boundsSize = {1.8f, 0.7f, 2.3f};
    frame();
    ASSERT_EQ(queue.contactShadows.size(), 1u) << "the body's alone";
    const ContactShadow& c = queue.contactShadows[0];
    // This is the root's height of 0.2 plus a lift of 0.03. Measured from the body, whose origin
    // is at 1.1, the shadow would float in the air.
    EXPECT_NEAR(c.centre.y, 0.23f, 1e-3f);
    // Turned a quarter, its length lies along x, a little longer than the body.
    EXPECT_NEAR(std::abs(c.alongX), 0.65f * 4.4f, 1e-3f);
    EXPECT_NEAR(c.alongZ, 0, 1e-3f);
    EXPECT_NEAR(c.halfWidth, 0.65f * 2, 1e-3f);

    queue.blobShadows = false;  // a shadow map draws them instead
    frame();
    EXPECT_TRUE(queue.contactShadows.empty());
}

TEST_F(Queue, TheStrongestFlashesInViewLightTheFrameUntilTheyFade) {
    const auto flash = [&](Vector3 at, float range) {
        GameObject& o = world.createObject("Flash");
        o.transform().setPosition(at);
        LightFlash* f = o.addComponent<LightFlash>();
        f->range = range;
        f->seconds = 0.5f;
        return f;
    };
    // The distances are out of order on purpose, so the ranking can't come from the order of
    // creation.
    for (float z : {40.0f, 12.0f, 25.0f, 60.0f, 80.0f}) flash({0, 0, z}, 6);
    flash({0, 0, -30}, 6);  // behind the camera, out of its reach
    flash({0, 0, 30}, 30);  // far but wide: it lights much of the view
    frame();
    ASSERT_EQ(queue.lights.size(), RenderQueue::kMaxLights);
    // The expected order agrees with range divided by distance: 30/30 = 1, 6/12 = 0.5, 6/25 = 0.24
    // and 6/40 = 0.15. The flashes at 60 and 80 are weaker still and lose their places.
    EXPECT_FLOAT_EQ(queue.lights[0].position.z, 30);
    EXPECT_FLOAT_EQ(queue.lights[1].position.z, 12);
    EXPECT_FLOAT_EQ(queue.lights[2].position.z, 25);
    EXPECT_FLOAT_EQ(queue.lights[3].position.z, 40);
    // Index 1 is the flash at 12 here and later too, since all flashes last equally long and fade
    // together, which keeps their order.
    const float full = queue.lights[1].color.r;

    for (int i = 0; i < 15; ++i) world.frame(1.0 / 60);  // half its time: a quarter left
    frame();
    ASSERT_FALSE(queue.lights.empty());
    // The frame call adds a sixteenth step to the fifteen, so 14 of the 30 frames remain. The
    // expected value fits the square of that share: (14/30) squared is about 0.22.
    EXPECT_NEAR(queue.lights[1].color.r / full, 0.22f, 0.05f);
    // These steps take the total past the 30 frames that half a second lasts.
    for (int i = 0; i < 20; ++i) world.frame(1.0 / 60);
    frame();
    EXPECT_TRUE(queue.lights.empty());
}

TEST_F(Queue, GlowingParticlesAreKeptApartFromBlendedOnes) {
    ParticleSystem* fire = world.createObject("Fire").addComponent<ParticleSystem>();
    ParticleSystem* smoke = world.createObject("Smoke").addComponent<ParticleSystem>();
    fire->glow = true;
    // Both systems get the same place and count, so the glow flag alone decides which list their
    // particles join.
    for (ParticleSystem* p : {fire, smoke}) {
        p->transform().setPosition({0, 0, 10});
        p->emit(3);
    }
    // Collects without stepping the world first, so the counts are those of the burst just
    // emitted.
    queue.collect(world, *cam, 1.0f / 60);
    EXPECT_EQ(queue.glowing.size(), 3u);
    EXPECT_EQ(queue.particles.size(), 3u);
}

// A puff is drawn at its start size when born and at sizeGrowth times that when it dies.
TEST_F(Queue, ParticlesGrowBySizeGrowthOverTheirLife) {
    ParticleSystem* smoke = world.createObject("Smoke").addComponent<ParticleSystem>();
    smoke->transform().setPosition({0, 0, 10});
    smoke->startSize = 2;
    smoke->sizeGrowth = 3;
    smoke->startLifetime = 1;
    // Without speed or steady emission, the one emitted particle stays in view and stays the only
    // one, so index 0 is the same puff in both checks.
    smoke->startSpeed = 0;
    smoke->emissionRate = 0;
    smoke->emit(1);
    queue.collect(world, *cam, 0);
    ASSERT_EQ(queue.particles.size(), 1u);
    EXPECT_FLOAT_EQ(queue.particles[0].size, 2);
    for (int i = 0; i < 45; ++i) world.frame(1.0 / 60);  // three quarters of its life
    queue.collect(world, *cam, 0);
    ASSERT_EQ(queue.particles.size(), 1u);
    // With a share r of its life left, the size is 2 * (3 - 2r): 2 at birth, 5 here with r = 0.25,
    // and 6 at the end.
    EXPECT_NEAR(queue.particles[0].size, 2 * (3 - 2 * 0.25f), 0.1f);
}

TEST_F(Queue, LinesBecomeRibbonsAndParticleSystemsSprites) {
    GameObject& o = world.createObject("Rope");
    LineRenderer* line = o.addComponent<LineRenderer>();
    // The last point repeats the one before it. A segment without length has no direction to widen
    // across, so it must be skipped.
    line->setPositions({{0, 0, 10}, {1, 0, 10}, {2, 1, 10}, {2, 1, 10}});
    line->startWidth = line->endWidth = 0.2f;
    GameObject& off = world.createObject("Hidden");
    // This rope would also be in view, so only its inactive object keeps it out of the count
    // below.
    off.addComponent<LineRenderer>()->setPositions({{0, 0, 5}, {1, 0, 5}});
    off.setActive(false);
    frame();
    // Two segments of two triangles each; the repeated point adds none.
    EXPECT_EQ(queue.lineTriangles.size(), 12u);
    // The first and last of a segment's six vertices face each other across the line. The segment
    // is 1 long and 0.2 wide, so their distance gives the width and not the length.
    const Vector3 a = queue.lineTriangles[0].position, b = queue.lineTriangles[5].position;
    EXPECT_NEAR((a - b).magnitude(), 0.2f, 1e-4f) << "as wide as asked";
}

TEST(CharacterPoseChoice, ParametersPickThePose) {
    // One row of inputs and the pose they must lead to. onWall comes last with a default, so only
    // the rows about walls need to give it.
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        bool flinching;
        float groundSpeed;
        Pose want;
        bool onWall = false;
    };
    // Rows that set several inputs fix the order of precedence: dead beats down and flying, down
    // beats attacking, flying beats crawling and a wall, a wall beats walking, and a flinch or a
    // throw beats moving. The speeds bracket the change of gait: 2 walks, while 6 and 7 run.
    const Case cases[] = {
        {"nothing set", [](Animator&) {}, false, 0, Pose::Idle},
        {"moving by itself", [](Animator&) {}, false, 2, Pose::Walk},
        {"running by itself", [](Animator&) {}, false, 7, Pose::Run},
        {"speed", [](Animator& a) { a.setFloat("speed", 6); }, false, 0, Pose::Run},
        {"run beats a slow speed", [](Animator& a) { a.setBool("run", true); }, false, 0, Pose::Run},
        {"casting", [](Animator& a) { a.setBool("hadu", true); }, false, 0, Pose::Casting},
        {"throwing", [](Animator& a) { a.setBool("throw", true); }, false, 3, Pose::Throwing},
        {"attacking", [](Animator& a) { a.setBool("isClose", true); }, false, 0, Pose::Attack},
        {"hit flinch", [](Animator&) {}, true, 3, Pose::Hit},
        {"attacked", [](Animator& a) { a.setBool("isAttacked", true); }, false, 0, Pose::Hit},
        {"crawling", [](Animator& a) { a.setBool("crawl", true); }, false, 0, Pose::Crawling},
        {"walking up a wall", [](Animator&) {}, false, 2, Pose::Crawling, true},
        {"flying onto a wall", [](Animator& a) { a.setBool("fly", true); }, false, 9, Pose::Flying, true},
        {"flying over crawling", [](Animator& a) { a.setBool("fly", true); a.setBool("crawl", true); }, false, 0, Pose::Flying},
        {"knocked down", [](Animator& a) { a.setBool("down", true); a.setBool("isClose", true); }, false, 0, Pose::Down},
        {"dead beats everything", [](Animator& a) { a.setTrigger("isDead"); a.setBool("down", true); a.setBool("fly", true); }, true, 5, Pose::Dead},
        {"dead bool", [](Animator& a) { a.setBool("dead", true); }, false, 0, Pose::Dead},
    };
    World world;
    for (const Case& c : cases) {
        // Each row gets a fresh animator, so parameters set by one case can't reach the next.
        Animator& a = *world.createObject(c.what).addComponent<Animator>();
        c.set(a);
        EXPECT_EQ(CharacterPose::choose(a, c.flinching, c.groundSpeed, c.onWall), c.want) << c.what;
    }
}

// The times add up over the updates: the flash is over after 0.2 seconds while the pose still
// shows the hit, and the flinch itself is over by 0.7.
TEST(CharacterPoseChoice, AHitFlinchesOnceWithoutUsingUpTheTrigger) {
    World world;
    Animator& a = *world.createObject("Enemy").addComponent<Animator>();
    CharacterPose pose;
    // An update before the trigger is set gives the baseline, with no flash and no hit seen yet.
    pose.update(a, 0.1f);
    EXPECT_EQ(pose.hitFlash(), 0.0f);
    a.setTrigger("hit");
    pose.update(a, 0.05f);
    EXPECT_EQ(pose.pose(), Pose::Hit);
    EXPECT_GT(pose.hitFlash(), 0.5f) << "a hit lights the figure up";
    pose.update(a, 0.15f);
    EXPECT_EQ(pose.hitFlash(), 0.0f) << "for a moment only";
    EXPECT_EQ(pose.pose(), Pose::Hit) << "while the flinch goes on";
    for (int i = 0; i < 5; ++i) pose.update(a, 0.1f);
    // The trigger is still set at this point, so a flinch has to start when it changes to set;
    // starting whenever it is set would keep the figure flinching.
    EXPECT_EQ(pose.pose(), Pose::Idle) << "the flinch is short";
    EXPECT_TRUE(a.getTrigger("hit")) << "left for the game";
    // Paused animators hold the flinch.
    a.resetTrigger("hit");
    // This update lets the pose see the trigger cleared. Without it the next setTrigger would look
    // like the old hit going on, and no new flinch would start.
    pose.update(a, 0.1f);
    a.setTrigger("hit");
    a.speed = 0;
    // Two seconds pass, well beyond the 0.7 that ended the first flinch, but a speed of 0 stops
    // its clock. The hit is still noticed while paused, since the trigger was set before any of
    // these updates.
    for (int i = 0; i < 20; ++i) pose.update(a, 0.1f);
    EXPECT_EQ(pose.pose(), Pose::Hit);
}

}  // namespace
}  // namespace ember
