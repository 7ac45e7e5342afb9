#pragma once
// A figure of simple shapes for a character, posed from its animator's parameters instead
// of animation clips. The pose follows what the game sets:
//   dead      bool "dead" or "isDead", or the trigger "isDead"   lying on its back
//   down      bool "down"                                         knocked over, face down
//   flying    bool "fly" or "hover"                               stretched out, arms ahead
//   crawling  bool "crawl"                                        on all fours
//   hit       trigger "hit" (as it is set) or bool "isAttacked"   a short flinch
//   casting   bool "hadu"                                         both hands pushed forward
//   throwing  bool "throw"                                        one arm held out
//   attack    bool "isClose" or "attack"                          punches
//   run/walk  bool "run", bool "walk", float "speed", or the speed at which the figure
//             actually moves over the ground (agents that set no parameter)  leg and arm swing
//   idle                                                          breathing
// Casting and throwing pose the arms on top of walking legs. The animator's speed scales the
// motion (0 freezes it). Triggers are only looked at, never consumed, so windowed and
// headless runs leave the same parameters to the game.
// The figure stands in "figure space": feet at y = 0, top of the head at y = 1, facing +Z.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/render/Renderer.h"

namespace ember {

class Animator;

enum class Pose { Idle, Walk, Run, Attack, Hit, Casting, Throwing, Crawling, Flying, Down, Dead };

struct BodyPart {
    RenderShape shape = RenderShape::Capsule;
    Matrix4 transform;  // unit shape to figure space
    // Which colour: 0 the character's own, 1 skin (head and hands), 2 darker limbs.
    int tone = 0;
};

class CharacterPose {
  public:
    // Joint angles in degrees; positive pitch swings a limb forward.
    struct Angles {
        float bodyPitch = 0, bodyLift = 0, spinePitch = 0;
        float hipL = 0, hipR = 0, kneeL = 0, kneeR = 0;
        float shoulderL = 0, shoulderR = 0, armOutL = 10, armOutR = 10;
        float elbowL = 10, elbowR = 10;
    };

    // Advances the figure by dt seconds of game time and returns its parts. groundSpeed is
    // how fast the figure moves over the ground, metres a second.
    const std::vector<BodyPart>& update(const Animator& animator, float dt, float groundSpeed = 0);
    Pose pose() const { return pose_; }
    // 1 as a hit lands, fading to 0 within a few frames: how much the figure flashes.
    float hitFlash() const;
    const Angles& angles() const { return current_; }

    // What the parameters ask for, given whether a flinch is still running.
    static Pose choose(const Animator& animator, bool flinching, float groundSpeed = 0);
    static Angles target(Pose pose, bool casting, bool throwing, float phase, float clock);
    // Refills `parts` (its room is kept from frame to frame).
    static void build(const Angles& angles, std::vector<BodyPart>& parts);
    // The colour of a part of a character of the given colour.
    static Color toneColor(const Color& body, int tone);

  private:
    Angles current_;
    bool started_ = false;
    Pose pose_ = Pose::Idle;
    float phase_ = 0, clock_ = 0, flinch_ = 0;
    bool hitWasSet_ = false;
    std::vector<BodyPart> parts_;
};

}  // namespace ember
