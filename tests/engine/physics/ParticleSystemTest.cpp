/*
 * Runs a particle stream through whole world steps and checks what it hits, how it bounces, which
 * layers it passes and when it emits. flames() builds the emitter, and a test then overrides the
 * fields it is about before it steps the world. Hits are read from ContactProbe objects on the
 * targets and, where both sides matter, on the emitter as well.
 */
#include <algorithm>

#include "engine/physics/ParticleSystem.h"
#include "engine/physics/PhysicsFixture.h"

namespace ember::test {
namespace {

class Particles : public PhysicsFixture {
  protected:
    // A narrow flame stream along +Z from (0, 1, 0) towards a target 5 units ahead.
    ParticleSystem& flames(float lifetimeLoss = 1) {
        GameObject& fire = world.createObject("Flames");
        fire.setTag("Fire");
        fire.transform().setPosition({0, 1, 0});
        auto* ps = fire.addComponent<ParticleSystem>();
        ps->emissionRate = 50;
        ps->startSpeed = 10;
        ps->startLifetime = 2;
        ps->spreadAngle = 2;
        ps->collision = true;
        ps->lifetimeLoss = lifetimeLoss;
        return *ps;
    }
};

TEST_F(Particles, FireStreamReachesItsTargetAndTellsBothSides) {
    GameObject& target = box("Gunman", {0, 1, 5}, {2, 2, 1});
    ContactProbe& hit = probe(target);
    ParticleSystem& ps = flames();
    ContactProbe& source = probe(ps.gameObject());
    // Sixty steps are 1.2 s. The target's near face is 4.5 units away, 0.45 s of flight at speed
    // 10, so what is emitted in about the first 0.75 s arrives: some 37 particles at 50 a second.
    step(60);
    EXPECT_GT(hit.particles, 20);
    EXPECT_EQ(hit.particles, source.particles);
    EXPECT_TRUE(std::all_of(hit.others.begin(), hit.others.end(),
                            [](const std::string& n) { return n == "Flames"; }));
    EXPECT_TRUE(std::all_of(source.others.begin(), source.others.end(),
                            [](const std::string& n) { return n == "Gunman"; }));
    EXPECT_TRUE(ps.gameObject().compareTag("Fire"));
    // Killed at the target: none got through.
    for (const ParticleSystem::Particle& p : ps.particles()) EXPECT_LT(p.position.z, 4.5f + 1e-3f);
}

TEST_F(Particles, BouncingParticlesComeBack) {
    box("Wall", {0, 1, 5}, {4, 4, 1});
    ParticleSystem& ps = flames(0);
    // With no lifetime lost at the wall and a bounce of 1, particles survive the hit and return at
    // nearly full speed. The wall is reached after 0.45 s, so the 0.6 s run leaves time for some
    // to turn.
    ps.bounce = 1;
    step(30);
    const auto& list = ps.particles();
    EXPECT_TRUE(
        std::any_of(list.begin(), list.end(), [](const ParticleSystem::Particle& p) { return p.velocity.z < -5; }));
    for (const ParticleSystem::Particle& p : list) EXPECT_LT(p.position.z, 4.5f + 1e-3f);
}

TEST_F(Particles, LayerMaskLetsParticlesPassOtherLayers) {
    GameObject& target = box("Ghost", {0, 1, 5}, {2, 2, 1});
    target.setLayer(8);
    ContactProbe& hit = probe(target);
    ParticleSystem& ps = flames();
    // Every layer bit but 8, the target's own. After 1.2 s the oldest particles are about 12 units
    // out, well past the 6 checked below.
    ps.collisionLayers = ~(1 << 8);
    step(60);
    EXPECT_EQ(hit.particles, 0);
    const auto& list = ps.particles();
    EXPECT_TRUE(
        std::any_of(list.begin(), list.end(), [](const ParticleSystem::Particle& p) { return p.position.z > 6; }));
}

TEST_F(Particles, HitCallbackThatDestroysItsOwnObjectMidStep) {
    GameObject& a = box("A", {-0.5f, 1, 5}, {1, 2, 1});
    GameObject& b = box("B", {0.5f, 1, 5}, {1, 2, 1});
    std::vector<std::string> journal;
    ContactProbe& pa = probe(a);
    ContactProbe& pb = probe(b);
    // The probe on A goes away with A, so its hits must be counted from this shared journal and
    // not from pa.
    pa.journal = pb.journal = &journal;
    ParticleSystem& ps = flames();
    ps.spreadAngle = 10;
    // Ten particles per step over a wider cone, so that several can reach the two boxes within one
    // step.
    ps.emissionRate = 500;
    ContactProbe& source = probe(ps.gameObject());
    pa.destroySelfOnContact = true;
    step(60);
    EXPECT_EQ(world.find("A"), nullptr);
    const auto hitsOf = [&](const char* name) {
        return std::count(journal.begin(), journal.end(), std::string(name) + ":particle:Flames");
    };
    // A was hit by more than one particle in its last step, and B kept being hit.
    EXPECT_GT(hitsOf("A"), 1);
    EXPECT_GT(hitsOf("B"), 10);
    EXPECT_EQ(source.particles, hitsOf("A") + hitsOf("B"));
}

TEST_F(Particles, PlayStopAndNonLoopingDuration) {
    ParticleSystem& ps = flames();
    ps.collision = false;
    EXPECT_TRUE(ps.isPlaying());  // played on creation
    step(10);
    EXPECT_GT(ps.particleCount(), 5);
    ps.stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    const int left = ps.particleCount();
    step(10);
    EXPECT_EQ(ps.particleCount(), left);  // still flying, none new
    // This brings the time since stop() to 110 steps or 2.2 s, longer than the 2 s lifetime, so
    // even the last particle emitted has expired.
    step(100);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());

    ps.looping = false;
    ps.duration = 0.5f;
    ps.burstCount = 7;
    ps.play();
    EXPECT_EQ(ps.particleCount(), 7);
    step(50);  // one second
    EXPECT_FALSE(ps.isEmitting());
    // The burst of 7 comes at once, and 50 a second for 0.5 s adds 25. None is older than one
    // second, so all are still alive.
    EXPECT_NEAR(ps.particleCount(), 7 + 25, 2);
    ps.gameObject().setActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, GravityModifierBendsTheStream) {
    ParticleSystem& ps = flames();
    ps.collision = false;
    ps.gravityModifier = 1;
    step(40);
    // Starts at the emitter's height, so an empty particle list fails the test too.
    float lowest = 1;
    for (const ParticleSystem::Particle& p : ps.particles()) lowest = std::min(lowest, p.position.y);
    EXPECT_LT(lowest, 0);
}

}  // namespace
}  // namespace ember::test
