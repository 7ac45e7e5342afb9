/*
 * Works out which pose an animator's parameters call for and turns it into a list of placed,
 * coloured shapes. An update advances the clocks, picks a pose with choose, gets its angles from
 * target, moves the current angles part of the way there and hands them to build. Those three are
 * static and keep nothing between calls; the clock, stride phase, flinch timer and blended angles
 * live in the object. Limbs are chained from the hips outwards, so a joint's turn carries
 * everything beyond it. The returned list is the object's own and is refilled by the next update.
 */
#include "engine/render/CharacterPose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "engine/animation/Animator.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"

namespace ember {
namespace {

constexpr float kFlinchSeconds = 0.4f;
constexpr float kFlashSeconds = 0.15f;  // the first part of a flinch, lit up

// The same bone on the body's other side.
Bone mirrored(Bone b) {
    switch (b) {
        case Bone::UpperArmL: return Bone::UpperArmR;
        case Bone::UpperArmR: return Bone::UpperArmL;
        case Bone::ForearmL: return Bone::ForearmR;
        case Bone::ForearmR: return Bone::ForearmL;
        case Bone::HandL: return Bone::HandR;
        case Bone::HandR: return Bone::HandL;
        case Bone::FootL: return Bone::FootR;
        case Bone::FootR: return Bone::FootL;
        // A bone without a left and right twin stands for itself, so a mirrored head detail stays
        // on the head and only its offset and turn flip.
        default: return b;
    }
}

// A unit shape stretched between two points, `thick` across.
Matrix4 limb(const Vector3& a, const Vector3& b, float thick) {
    const Vector3 d = b - a;
    const float len = d.magnitude();
    // Two joints at the same spot give no direction to divide out, so the shape is left unturned.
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
    &CharacterPose::Angles::elbowR,    &CharacterPose::Angles::cape};
// The list and the struct must grow together, now fourteen pointers for fourteen floats. An angle
// added to Angles but not listed stops the build here; otherwise it would keep its first value and
// never blend.
static_assert(std::size(kJoints) * sizeof(float) == sizeof(CharacterPose::Angles),
              "every angle blends");

// Exponential easing, so the result depends on the time passed and not on how it is cut into
// frames: for a fixed target, two half steps land where one whole step does. At rate 18 and dt
// 1/60 it covers 1 - e^-0.3, about 26% of the gap.
float approach(float from, float to, float rate, float dt) {
    return from + (to - from) * (1 - std::exp(-rate * dt));
}

}  // namespace

// Only the first 0.15 of the 0.4 seconds light up: flinch_ at 0.4 gives 1, at 0.325 gives 0.5, and
// from 0.25 down the clamp holds it at 0. A Hit pose held by isAttacked alone starts no flinch and
// so no flash.
float CharacterPose::hitFlash() const {
    return std::clamp((flinch_ - (kFlinchSeconds - kFlashSeconds)) / kFlashSeconds, 0.0f, 1.0f);
}

// The order of the tests is the priority: the first match wins, so a dead figure ignores the other
// parameters and a hit interrupts an attack. Moving a line changes which pose shows when several
// parameters are set at once.
Pose CharacterPose::choose(const Animator& a, bool flinching, float groundSpeed, bool onWall) {
    if (a.getBool("dead") || a.getBool("isDead") || a.getTrigger("isDead")) return Pose::Dead;
    if (a.getBool("down")) return Pose::Down;
    if (a.getBool("fly") || a.getBool("hover")) return Pose::Flying;
    if (a.getBool("crawl") || onWall) return Pose::Crawling;
    if (flinching || a.getBool("isAttacked")) return Pose::Hit;
    if (a.getBool("hadu")) return Pose::Casting;
    if (a.getBool("throw")) return Pose::Throwing;
    if (a.getBool("isClose") || a.getBool("attack")) return Pose::Attack;
    const float speed = std::max(a.getFloat("speed"), groundSpeed);
    if (a.getBool("run") || speed > 4.5f) return Pose::Run;
    if (a.getBool("walk") || speed > 0.2f) return Pose::Walk;
    return Pose::Idle;
}

// Gives the angles for one instant of a pose, without blending. phase drives the strides and
// repeats every 2 pi, while clock drives breathing and cape flutter, which go on when the phase
// stands still. Angles that a case leaves alone keep the defaults from Angles, such as 10 degrees
// for an elbow.
CharacterPose::Angles CharacterPose::target(Pose pose, bool casting, bool throwing, float phase,
                                            float clock, const FigureLook& look) {
    Angles g;
    const float s = std::sin(phase), c = std::cos(phase);
    const float flutter = 4 * std::sin(clock * 7.0f);
    switch (pose) {
        case Pose::Idle: {
            const float breathe = std::sin(clock * 2.0f);
            g.spinePitch = 2 * breathe;
            g.armOutL = g.armOutR = 8 + 2 * breathe;
            g.cape = 5;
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
            // The cosine is largest where the sine is 0, so the body is highest as the legs pass
            // each other and lowest at full stride, twice per cycle.
            g.bodyLift = 0.01f * std::fabs(c);
            g.cape = 14 + flutter;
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
            g.cape = 45 + 2 * flutter;
            break;
        case Pose::Attack: {
            g.spinePitch = 8;
            g.hipL = 15;
            g.hipR = -10;
            g.kneeL = g.kneeR = 15;
            // Jabs, one fist after the other shooting out of the guard.
            const float jabL = std::max(0.0f, s), jabR = std::max(0.0f, -s);
            // At s = 1 the left arm is level and straight (shoulder 90, elbow 0) while the right
            // stays folded at 45 and 115; half a cycle later they swap.
            g.shoulderL = 45 + 45 * jabL;
            g.shoulderR = 45 + 45 * jabR;
            g.elbowL = 115 * (1 - jabL);
            g.elbowR = 115 * (1 - jabR);
            g.armOutL = g.armOutR = -5;
            g.cape = 12;
            break;
        }
        case Pose::Hit:
            g.spinePitch = -25;
            g.hipL = g.hipR = -10;
            g.kneeL = g.kneeR = 20;
            g.shoulderL = g.shoulderR = -30;
            g.armOutL = g.armOutR = 40;
            g.elbowL = g.elbowR = 40;
            g.cape = 25;
            break;
        case Pose::Crawling:
            // On hands and knees, each hand moving with the other side's knee.
            g.bodyPitch = 88;
            g.hipL = 80 + 15 * s;
            g.hipR = 80 - 15 * s;
            g.kneeL = g.kneeR = 95;
            g.shoulderL = 85 - 18 * s;
            g.shoulderR = 85 + 18 * s;
            g.armOutL = g.armOutR = 12;
            g.elbowL = g.elbowR = 15;
            break;
        case Pose::Flying:
            // Stretched out after the rope, the cape streaming behind.
            g.bodyPitch = 80;
            g.bodyLift = 0.4f;
            g.shoulderL = g.shoulderR = 170;
            g.armOutL = g.armOutR = 5;
            g.elbowL = g.elbowR = 0;
            g.hipL = -5 + 4 * s;
            g.hipR = -5 - 4 * s;
            g.kneeL = g.kneeR = 10;
            g.cape = 10 + 2 * flutter;
            break;
        case Pose::Down:
            g.bodyPitch = 90;
            g.shoulderL = g.shoulderR = 160;
            g.armOutL = g.armOutR = 30;
            g.kneeL = 30;
            break;
        case Pose::Dead:
            // The opposite sign to Down lays the figure on its back. bodyLift stays 0, which lets
            // build settle it on the ground.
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
    const bool steady = pose == Pose::Idle || pose == Pose::Walk;
    if (pose == Pose::Walk || pose == Pose::Run) {
        g.hipL *= look.stride;
        g.hipR *= look.stride;
        g.kneeL *= look.stride;
        g.kneeR *= look.stride;
    }
    // Comes after the switch so that it adds to the pose's own lean; Hit and the poses off the
    // feet take no hunch.
    if (upright || pose == Pose::Attack) g.spinePitch += look.hunch;
    // At most one of these branches sets the arms, in the order casting, throwing, rifle, guard.
    // Casting also replaces the spine pitch, dropping the hunch just added. The flags are separate
    // from the pose, so a walking pose passed with casting set keeps its moving legs.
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
    } else if (steady && look.aims) {
        // The right hand on the grip, the left under the barrel.
        g.shoulderR = 80;
        g.armOutR = -4;
        g.elbowR = 15;
        g.shoulderL = 65;
        g.armOutL = -38;
        g.elbowL = 55;
    } else if (steady && look.guard) {
        // The right side is worked out from the left's swing and then copied to the left, so both
        // fists rise and fall together: a walk's swing of 24 either way becomes 37.8 to 52.2.
        g.shoulderL = g.shoulderR = 45 + 0.3f * g.shoulderL;
        g.armOutL = g.armOutR = 12;
        g.elbowL = g.elbowR = 115;
    }
    return g;
}

void CharacterPose::build(const Angles& a, const FigureLook& look, const Color& own,
                          std::vector<BodyPart>& parts) {
    parts.clear();
    // The whole body turns about the hips; lying poses lower it to the ground.
    const float hipY = look.hipY, shoulderY = look.shoulderY;
    // 0 is upright, 1 flat on the back or front. The pelvis sinks by that share towards 0.08: with
    // hipY 0.44 and a crawl's 88 degrees it ends at about 0.088.
    const float lying = std::fabs(a.bodyPitch) / 90.0f;
    const Vector3 pelvis{0, hipY + a.bodyLift - (hipY - 0.08f) * std::min(1.0f, lying), 0};
    const Quaternion body = Quaternion::euler(a.bodyPitch, 0, 0);
    // Legs hang from body, and the trunk, head and arms from spine, so a lean or hunch leaves the
    // legs where they are.
    const Quaternion spine = body * Quaternion::euler(a.spinePitch, 0, 0);
    const auto at = [&](const Quaternion& q, const Vector3& from, const Vector3& local) {
        return from + q * local;
    };
    const auto add = [&](RenderShape shape, const Matrix4& m, const Paint& paint) {
        parts.push_back({shape, m, FigureLook::paint(paint, own), 0, false});
    };

    // Bones a detail may hang from, where they are and how they are turned.
    std::array<Vector3, kBoneCount> boneAt;
    std::array<Quaternion, kBoneCount> boneTurn;
    const auto setBone = [&](Bone b, const Vector3& p, const Quaternion& q) {
        boneAt[static_cast<std::size_t>(b)] = p;
        boneTurn[static_cast<std::size_t>(b)] = q;
    };

    const Vector3 neck = at(spine, pelvis, {0, shoulderY - hipY, 0});
    add(RenderShape::Box,
        Matrix4::trs((pelvis + neck) * 0.5f, spine,
                     {look.torsoWidth, (shoulderY - hipY) + 0.04f, look.torsoDepth}),
        Paint{});
    // The top of the head at 1 while standing straight.
    const float headTall = look.headSize * 1.13f;
    const Vector3 head = at(spine, neck, {0, 1 - shoulderY - headTall * 0.5f, 0});
    add(RenderShape::Sphere, Matrix4::trs(head, spine, {look.headSize, headTall, look.headSize}),
        look.face);
    setBone(Bone::Hips, pelvis, body);
    setBone(Bone::Chest, neck, spine);
    setBone(Bone::Head, head, spine);
    setBone(Bone::Cape, at(spine, neck, {0, 0, -look.torsoDepth * 0.5f}),
            spine * Quaternion::euler(a.cape, 0, 0));

    // A hanging limb swung forward by `pitch` and out to its side by `out`; the half turn
    // after it makes the limb's +Y run down from the joint.
    const auto swing = [](const Quaternion& base, float pitch, float out, float side) {
        return base * Quaternion::euler(-pitch, 0, 0) * Quaternion::euler(0, 0, out * side);
    };
    // Applied a second time it cancels out, which is how the feet and the arm bones get back to +Y
    // up; details then use a negative y to go down an arm.
    const Quaternion upright = Quaternion::euler(180, 0, 0);
    // Legs end at ankles a little off the ground, where the feet sit.
    const float leg = hipY - 0.045f, thighLen = leg * 0.52f, shinLen = leg * 0.48f;
    const float upperLen = 0.16f * look.armLength, foreLen = 0.16f * look.armLength;
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;  // left, right
        const float hip = i == 0 ? a.hipL : a.hipR, knee = i == 0 ? a.kneeL : a.kneeR;
        const float shoulder = i == 0 ? a.shoulderL : a.shoulderR;
        const float armOut = i == 0 ? a.armOutL : a.armOutR;
        const float elbow = i == 0 ? a.elbowL : a.elbowR;

        const Vector3 hipAt = at(body, pelvis, {side * look.hipX, 0, 0});
        const Quaternion thigh = swing(body, hip, 0, side) * upright;
        const Vector3 kneeAt = at(thigh, hipAt, {0, thighLen, 0});
        // Knee and elbow turn with opposite signs about the same axis, so knees fold backwards and
        // elbows forwards.
        const Quaternion shin = thigh * Quaternion::euler(knee, 0, 0);
        const Vector3 ankle = at(shin, kneeAt, {0, shinLen, 0});
        add(RenderShape::Capsule, limb(hipAt, kneeAt, look.legThick), look.legs);
        add(RenderShape::Capsule, limb(kneeAt, ankle, look.legThick * 0.85f), look.legs);
        const Quaternion foot = shin * upright;
        add(RenderShape::Box,
            Matrix4::trs(at(foot, ankle, {0, -0.015f, 0.025f}), foot, {0.075f, 0.05f, 0.14f}),
            look.feet);

        const Vector3 shoulderAt = at(spine, neck, {side * look.shoulderX, -0.02f, 0});
        const Quaternion upper = swing(spine, shoulder, armOut, side) * upright;
        const Vector3 elbowAt = at(upper, shoulderAt, {0, upperLen, 0});
        const Quaternion fore = upper * Quaternion::euler(-elbow, 0, 0);
        const Vector3 wrist = at(fore, elbowAt, {0, foreLen, 0});
        add(RenderShape::Capsule, limb(shoulderAt, elbowAt, look.armThick), look.arms);
        add(RenderShape::Capsule, limb(elbowAt, wrist, look.armThick * 0.87f), look.arms);
        const float h = look.handSize;
        add(RenderShape::Sphere, Matrix4::trs(wrist, fore, {h, h, h}), look.hands);

        const bool left = i == 0;
        setBone(left ? Bone::UpperArmL : Bone::UpperArmR, shoulderAt, upper * upright);
        setBone(left ? Bone::ForearmL : Bone::ForearmR, elbowAt, fore * upright);
        setBone(left ? Bone::HandL : Bone::HandR, wrist, fore * upright);
        setBone(left ? Bone::FootL : Bone::FootR, ankle, foot);
    }

    const auto place = [&](const FigureDetail& d, Bone bone, float mirror) {
        const std::size_t b = static_cast<std::size_t>(bone);
        // Reflecting across the figure's middle plane flips the x offset and the turns about y and
        // z, but not the turn about x. An offset of 0.025 with a z turn of 10 comes back as -0.025
        // and -10.
        const Quaternion q =
            boneTurn[b] * Quaternion::euler(d.turn.x, d.turn.y * mirror, d.turn.z * mirror);
        const Vector3 p = at(boneTurn[b], boneAt[b], {d.offset.x * mirror, d.offset.y, d.offset.z});
        parts.push_back({d.shape, Matrix4::trs(p, q, d.size), FigureLook::paint(d.paint, own),
                         d.glow, !d.far});
    };
    for (const FigureDetail& d : look.details) {
        place(d, d.bone, 1);
        if (d.mirror) place(d, mirrored(d.bone), -1);
    }
    // Lying or on all fours, each build touches the ground at its own height: rest the
    // lowest part on it (lifted poses only come up out of it).
    if (lying < 0.5f) return;
    float lowest = 1e9f;
    for (const BodyPart& p : parts) {
        const Matrix4& m = p.transform;
        // Half the sum of the y row's magnitudes is how far a turned unit cube reaches below its
        // centre: an upright box 0.05 tall centred at 0.03 bottoms out at 0.005.
        lowest = std::min(lowest, m(1, 3) - 0.5f * (std::fabs(m(1, 0)) + std::fabs(m(1, 1)) +
                                                    std::fabs(m(1, 2))));
    }
    // A pose with no lift is moved up or down until it touches the ground; a lifted one is moved
    // only when something lies below 0.
    if (lowest < 0 || a.bodyLift == 0)
        for (BodyPart& p : parts) p.transform(1, 3) -= lowest;
}

const std::vector<BodyPart>& CharacterPose::update(const Animator& animator, float dt, float groundSpeed,
                                                   const FigureLook& look, const Color& own,
                                                   bool onWall) {
    // A negative animator speed counts as 0. At 0 the clock, flinch, phase and blend all stand
    // still, though the pose is still chosen afresh.
    const float rate = std::max(0.0f, animator.speed);
    const float step = dt * rate;
    clock_ += step;

    const bool hitSet = animator.getTrigger("hit");
    // Only the change from unset to set starts a flinch. The trigger is not consumed here, so
    // without hitWasSet_ it would restart the timer on each update for as long as it stays set.
    if (hitSet && !hitWasSet_) flinch_ = kFlinchSeconds;
    hitWasSet_ = hitSet;
    flinch_ = std::max(0.0f, flinch_ - step);

    pose_ = choose(animator, flinch_ > 0, groundSpeed, onWall);
    // Strides per second grow with the speed.
    const float speed = std::max(animator.getFloat("speed"), groundSpeed);
    float cadence = 0;
    switch (pose_) {
        // Radians of phase per second. The lower clamp keeps the legs moving when only the walk
        // flag is set: speed 0 counts as 1.5 and gives 3.3, a full cycle in about 1.9 seconds.
        case Pose::Walk: cadence = std::clamp(speed, 1.5f, 4.0f) * 2.2f; break;
        case Pose::Run: cadence = std::clamp(speed, 4.0f, 9.0f) * 1.6f; break;
        case Pose::Attack: cadence = 9; break;
        case Pose::Crawling: cadence = 4; break;
        case Pose::Flying: cadence = 3; break;
        default: cadence = 0; break;
    }
    // The angles use phase only through sine and cosine, so wrapping at a full turn makes no jump
    // and keeps the value small.
    phase_ = std::fmod(phase_ + cadence * step, 2 * math::kPi);

    const Angles goal =
        target(pose_, animator.getBool("hadu"), animator.getBool("throw"), phase_, clock_, look);
    // The first update takes the goal outright; otherwise a new figure would be seen easing out of
    // the default angles.
    if (!started_) {
        current_ = goal;
        started_ = true;
    } else {
        // Quick enough to follow a stride, slow enough to fall over rather than snap.
        const float r = (pose_ == Pose::Dead || pose_ == Pose::Down) ? 6.0f : 18.0f;
        for (float Angles::*joint : kJoints)
            current_.*joint = approach(current_.*joint, goal.*joint, r, step);
    }
    build(current_, look, own, parts_);
    return parts_;
}

}  // namespace ember
