#include "engine/render/CharacterPose.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/animation/Animator.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"

namespace ember {
namespace {

constexpr float kFlinchSeconds = 0.4f;
constexpr float kFlashSeconds = 0.15f;  // the first part of a flinch, lit up

// Proportions of a figure one unit tall.
constexpr float kHipY = 0.5f, kShoulderY = 0.8f, kHipX = 0.06f, kShoulderX = 0.14f;
constexpr float kThigh = 0.25f, kShin = 0.23f, kUpperArm = 0.16f, kForearm = 0.16f;

// A unit shape stretched between two points, `thick` across.
Matrix4 limb(const Vector3& a, const Vector3& b, float thick) {
    const Vector3 d = b - a;
    const float len = d.magnitude();
    const Quaternion q = len > 1e-6f ? Quaternion::fromToRotation(Vector3::up(), d / len)
                                     : Quaternion::identity();
    // Round ends reach past the joints by half the thickness.
    return Matrix4::trs((a + b) * 0.5f, q, {thick, len + thick, thick});
}

// Every angle of a pose, for blending one pose into the next.
constexpr float CharacterPose::Angles::*kJoints[] = {
    &CharacterPose::Angles::bodyPitch, &CharacterPose::Angles::bodyLift,
    &CharacterPose::Angles::spinePitch, &CharacterPose::Angles::hipL,
    &CharacterPose::Angles::hipR,      &CharacterPose::Angles::kneeL,
    &CharacterPose::Angles::kneeR,     &CharacterPose::Angles::shoulderL,
    &CharacterPose::Angles::shoulderR, &CharacterPose::Angles::armOutL,
    &CharacterPose::Angles::armOutR,   &CharacterPose::Angles::elbowL,
    &CharacterPose::Angles::elbowR};
static_assert(std::size(kJoints) * sizeof(float) == sizeof(CharacterPose::Angles),
              "every angle blends");

float approach(float from, float to, float rate, float dt) {
    return from + (to - from) * (1 - std::exp(-rate * dt));
}

}  // namespace

float CharacterPose::hitFlash() const {
    return std::clamp((flinch_ - (kFlinchSeconds - kFlashSeconds)) / kFlashSeconds, 0.0f, 1.0f);
}

Pose CharacterPose::choose(const Animator& a, bool flinching, float groundSpeed) {
    if (a.getBool("dead") || a.getBool("isDead") || a.getTrigger("isDead")) return Pose::Dead;
    if (a.getBool("down")) return Pose::Down;
    if (a.getBool("fly") || a.getBool("hover")) return Pose::Flying;
    if (a.getBool("crawl")) return Pose::Crawling;
    if (flinching || a.getBool("isAttacked")) return Pose::Hit;
    if (a.getBool("hadu")) return Pose::Casting;
    if (a.getBool("throw")) return Pose::Throwing;
    if (a.getBool("isClose") || a.getBool("attack")) return Pose::Attack;
    const float speed = std::max(a.getFloat("speed"), groundSpeed);
    if (a.getBool("run") || speed > 4.5f) return Pose::Run;
    if (a.getBool("walk") || speed > 0.2f) return Pose::Walk;
    return Pose::Idle;
}

CharacterPose::Angles CharacterPose::target(Pose pose, bool casting, bool throwing, float phase,
                                            float clock) {
    Angles g;
    const float s = std::sin(phase), c = std::cos(phase);
    switch (pose) {
        case Pose::Idle: {
            const float breathe = std::sin(clock * 2.0f);
            g.spinePitch = 2 * breathe;
            g.armOutL = g.armOutR = 8 + 2 * breathe;
            break;
        }
        case Pose::Walk:
            g.hipL = 28 * s;
            g.hipR = -28 * s;
            g.kneeL = std::max(0.0f, -30 * c);
            g.kneeR = std::max(0.0f, 30 * c);
            g.shoulderL = -24 * s;
            g.shoulderR = 24 * s;
            g.elbowL = g.elbowR = 20;
            g.bodyLift = 0.01f * std::fabs(c);
            break;
        case Pose::Run:
            g.spinePitch = 12;
            g.hipL = 50 * s;
            g.hipR = -50 * s;
            g.kneeL = std::max(10.0f, -70 * c + 20);
            g.kneeR = std::max(10.0f, 70 * c + 20);
            g.shoulderL = -50 * s;
            g.shoulderR = 50 * s;
            g.elbowL = g.elbowR = 80;
            g.bodyLift = 0.03f * std::fabs(c);
            break;
        case Pose::Attack:
            g.spinePitch = 8;
            g.hipL = 15;
            g.hipR = -10;
            g.kneeL = g.kneeR = 15;
            // Fists one after the other.
            g.shoulderL = 80 + 10 * s;
            g.shoulderR = 80 - 10 * s;
            g.elbowL = std::max(0.0f, 60 * s);
            g.elbowR = std::max(0.0f, -60 * s);
            g.armOutL = g.armOutR = -5;
            break;
        case Pose::Hit:
            g.spinePitch = -25;
            g.hipL = g.hipR = -10;
            g.kneeL = g.kneeR = 20;
            g.shoulderL = g.shoulderR = -30;
            g.armOutL = g.armOutR = 40;
            g.elbowL = g.elbowR = 40;
            break;
        case Pose::Crawling:
            // Face down on all fours, limbs moving in a slow crawl.
            g.bodyPitch = 80;
            g.bodyLift = 0.1f;
            g.hipL = -60 + 15 * s;
            g.hipR = -60 - 15 * s;
            g.kneeL = g.kneeR = 90;
            g.shoulderL = 100 - 15 * s;
            g.shoulderR = 100 + 15 * s;
            g.elbowL = g.elbowR = 20;
            break;
        case Pose::Flying:
            g.bodyPitch = 80;
            g.bodyLift = 0.4f;
            g.shoulderL = g.shoulderR = 170;
            g.armOutL = g.armOutR = 5;
            g.elbowL = g.elbowR = 0;
            g.hipL = -5 + 4 * s;
            g.hipR = -5 - 4 * s;
            g.kneeL = g.kneeR = 10;
            break;
        case Pose::Down:
            g.bodyPitch = 90;
            g.shoulderL = g.shoulderR = 160;
            g.armOutL = g.armOutR = 30;
            g.kneeL = 30;
            break;
        case Pose::Dead:
            g.bodyPitch = -90;
            g.armOutL = g.armOutR = 60;
            g.elbowL = g.elbowR = 10;
            g.hipL = 5;
            g.hipR = -5;
            break;
        case Pose::Casting:
        case Pose::Throwing:
            break;
    }
    const bool upright = pose == Pose::Idle || pose == Pose::Walk || pose == Pose::Run ||
                         pose == Pose::Casting || pose == Pose::Throwing;
    if (upright && casting) {
        g.shoulderL = g.shoulderR = 85;
        g.armOutL = g.armOutR = -12;
        g.elbowL = g.elbowR = 5;
        g.spinePitch = 6;
    } else if (upright && throwing) {
        g.shoulderR = 80;
        g.armOutR = 0;
        g.elbowR = 0;
        g.shoulderL = 30;
        g.elbowL = 60;
    }
    return g;
}

void CharacterPose::build(const Angles& a, std::vector<BodyPart>& parts) {
    parts.clear();
    // The whole body turns about the hips; lying poses lower it to the ground.
    const float lying = std::fabs(a.bodyPitch) / 90.0f;
    const Vector3 pelvis{0, kHipY + a.bodyLift - (kHipY - 0.08f) * std::min(1.0f, lying), 0};
    const Quaternion body = Quaternion::euler(a.bodyPitch, 0, 0);
    const Quaternion spine = body * Quaternion::euler(a.spinePitch, 0, 0);
    const auto at = [&](const Quaternion& q, const Vector3& from, const Vector3& local) {
        return from + q * local;
    };

    const Vector3 neck = at(spine, pelvis, {0, kShoulderY - kHipY, 0});
    parts.push_back({RenderShape::Box,
                     Matrix4::trs((pelvis + neck) * 0.5f, spine,
                                  {0.24f, (kShoulderY - kHipY) + 0.04f, 0.13f}),
                     0});
    const Vector3 head = at(spine, neck, {0, 0.11f, 0});
    parts.push_back({RenderShape::Sphere, Matrix4::trs(head, spine, {0.15f, 0.17f, 0.15f}), 1});

    // A hanging limb swung forward by `pitch` and out to its side by `out`; the half turn
    // after it makes the limb's +Y run down from the joint.
    const auto swing = [](const Quaternion& base, float pitch, float out, float side) {
        return base * Quaternion::euler(-pitch, 0, 0) * Quaternion::euler(0, 0, out * side);
    };
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;  // left, right
        const float hip = i == 0 ? a.hipL : a.hipR, knee = i == 0 ? a.kneeL : a.kneeR;
        const float shoulder = i == 0 ? a.shoulderL : a.shoulderR;
        const float armOut = i == 0 ? a.armOutL : a.armOutR;
        const float elbow = i == 0 ? a.elbowL : a.elbowR;

        const Vector3 hipAt = at(body, pelvis, {side * kHipX, 0, 0});
        const Quaternion thigh = swing(body, hip, 0, side) * Quaternion::euler(180, 0, 0);
        const Vector3 kneeAt = at(thigh, hipAt, {0, kThigh, 0});
        const Quaternion shin = thigh * Quaternion::euler(knee, 0, 0);
        const Vector3 ankle = at(shin, kneeAt, {0, kShin, 0});
        parts.push_back({RenderShape::Capsule, limb(hipAt, kneeAt, 0.1f), 2});
        parts.push_back({RenderShape::Capsule, limb(kneeAt, ankle, 0.085f), 2});

        const Vector3 shoulderAt = at(spine, neck, {side * kShoulderX, -0.02f, 0});
        const Quaternion upper =
            swing(spine, shoulder, armOut, side) * Quaternion::euler(180, 0, 0);
        const Vector3 elbowAt = at(upper, shoulderAt, {0, kUpperArm, 0});
        const Quaternion fore = upper * Quaternion::euler(-elbow, 0, 0);
        const Vector3 wrist = at(fore, elbowAt, {0, kForearm, 0});
        parts.push_back({RenderShape::Capsule, limb(shoulderAt, elbowAt, 0.075f), 0});
        parts.push_back({RenderShape::Capsule, limb(elbowAt, wrist, 0.065f), 0});
        parts.push_back({RenderShape::Sphere, Matrix4::trs(wrist, fore, {0.07f, 0.07f, 0.07f}), 1});
    }
}

Color CharacterPose::toneColor(const Color& body, int tone) {
    switch (tone) {
        case 1: return Color::lerp(body, Color{0.93f, 0.76f, 0.62f, body.a}, 0.75f);
        case 2: return Color{body.r * 0.55f, body.g * 0.55f, body.b * 0.6f, body.a};
        default: return body;
    }
}

const std::vector<BodyPart>& CharacterPose::update(const Animator& animator, float dt, float groundSpeed) {
    const float rate = std::max(0.0f, animator.speed);
    const float step = dt * rate;
    clock_ += step;

    const bool hitSet = animator.getTrigger("hit");
    if (hitSet && !hitWasSet_) flinch_ = kFlinchSeconds;
    hitWasSet_ = hitSet;
    flinch_ = std::max(0.0f, flinch_ - step);

    pose_ = choose(animator, flinch_ > 0, groundSpeed);
    // Strides per second grow with the speed.
    const float speed = std::max(animator.getFloat("speed"), groundSpeed);
    float cadence = 0;
    switch (pose_) {
        case Pose::Walk: cadence = std::clamp(speed, 1.5f, 4.0f) * 2.2f; break;
        case Pose::Run: cadence = std::clamp(speed, 4.0f, 9.0f) * 1.6f; break;
        case Pose::Attack: cadence = 9; break;
        case Pose::Crawling: cadence = 4; break;
        case Pose::Flying: cadence = 3; break;
        default: cadence = 0; break;
    }
    phase_ = std::fmod(phase_ + cadence * step, 2 * math::kPi);

    const Angles goal =
        target(pose_, animator.getBool("hadu"), animator.getBool("throw"), phase_, clock_);
    if (!started_) {
        current_ = goal;
        started_ = true;
    } else {
        // Quick enough to follow a stride, slow enough to fall over rather than snap.
        const float r = (pose_ == Pose::Dead || pose_ == Pose::Down) ? 6.0f : 18.0f;
        for (float Angles::*joint : kJoints)
            current_.*joint = approach(current_.*joint, goal.*joint, r, step);
    }
    build(current_, parts_);
    return parts_;
}

}  // namespace ember
