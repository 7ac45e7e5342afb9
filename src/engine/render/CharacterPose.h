#pragma once
// A figure of simple shapes for a character, posed from its animator's parameters instead
// of animation clips. The pose follows what the game sets:
//   dead      bool "dead" or "isDead", or the trigger "isDead"   lying on its back
//   down      bool "down"                                         knocked over, face down
//   flying    bool "fly" or "hover"                               stretched out, arms ahead
//   crawling  bool "crawl", or standing on a wall                 on hands and knees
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
// Its build, colours and details are its kind's look (FigureLook); some kinds hold their
// arms their own way while they stand and walk (a punk's guard, a rifle held ready).

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/render/FigureLook.h"
#include "engine/render/Renderer.h"

namespace ember {

class Animator;

enum class Pose { Idle, Walk, Run, Attack, Hit, Casting, Throwing, Crawling, Flying, Down, Dead };

struct BodyPart {
    RenderShape shape = RenderShape::Capsule;
    Matrix4 transform;  // unit shape to figure space
    Color color;
    float glow = 0;       // 0 lit .. 1 unlit
    bool detail = false;  // left out while the figure is small in the view
};

class CharacterPose {
  public:
    // Joint angles in degrees; positive pitch swings a limb forward.
    struct Angles {
        float bodyPitch = 0, bodyLift = 0, spinePitch = 0;
        float hipL = 0, hipR = 0, kneeL = 0, kneeR = 0;
        float shoulderL = 0, shoulderR = 0, armOutL = 10, armOutR = 10;
        float elbowL = 10, elbowR = 10;
        float cape = 0;  // how far a cape swings back from the spine
    };

    // Advances the figure by dt seconds of game time and returns its parts. groundSpeed is
    // how fast the figure moves over the ground, metres a second.
    // `own` is the character's colour, which its look's parts take theirs from; `onWall`
    // says the figure's up leans far from the sky's (it stands on a wall).
    const std::vector<BodyPart>& update(const Animator& animator, float dt, float groundSpeed = 0,
                                        const FigureLook& look = FigureLook::of(FigureKind::Person),
                                        const Color& own = Color::white(), bool onWall = false);
    Pose pose() const { return pose_; }
    // 1 as a hit lands, fading to 0 within a few frames: how much the figure flashes.
    float hitFlash() const;
    const Angles& angles() const { return current_; }

    // What the parameters ask for, given whether a flinch is still running.
    static Pose choose(const Animator& animator, bool flinching, float groundSpeed = 0,
                       bool onWall = false);
    static Angles target(Pose pose, bool casting, bool throwing, float phase, float clock,
                         const FigureLook& look = FigureLook::of(FigureKind::Person));
    // Refills `parts` (its room is kept from frame to frame).
    static void build(const Angles& angles, const FigureLook& look, const Color& own,
                      std::vector<BodyPart>& parts);

  private:
    Angles current_;
    bool started_ = false;
    Pose pose_ = Pose::Idle;
    float phase_ = 0, clock_ = 0, flinch_ = 0;
    bool hitWasSet_ = false;
    std::vector<BodyPart> parts_;
};

}  // namespace ember
