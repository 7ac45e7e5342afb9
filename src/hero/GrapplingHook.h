#pragma once
// The hero's grappling hook. One press of "grab" does two things at once:
//   - grapple: when the aiming camera looks at a surface of the grapple layers within
//     maxDistance, the rope is shot from the hand to that spot and the hero hangs still;
//     half a second later he flies along the rope at `speed`, sticks to the surface turned
//     to face up it and crawls on it with the crawl joystick ("Mouse X1", "Mouse Y1"). Once
//     the wall probe along his down axis finds nothing (he crawled past the edge) he stands
//     up, is nudged forward and walks on with the movement joystick;
//   - pull: when the camera looks at an enemy, a robot, a weapon or a pullable object within
//     1000 units, it is dragged to `bringPosition`, with the rope drawn from the hand.
// Space held or the run state's resetGrapling lets go of the rope.
//
// It runs in the physics step: in the ropes slot, after the simulation (GrapplingHooks), so
// its rays see the step's poses. A press of "grab" in a frame without a physics step counts
// in the next one. The hands' goals are set in the animator's IK pass. The two rays look
// past the hero's own colliders, as the gun's does: the camera behind him looks over him.
//
// The body: on a hero (HeroController) a kinematic body means a held hero
// (HeroController::held): he hangs, flies and crawls where the hook puts him, and walks and
// falls on his own once let go; the body stays the controller's kinematic one. Elsewhere the
// body's own kinematic flag is switched.
//
// Switching the hook off (setEnabled(false): the vehicle code does so as the hero gets in)
// lets go of everything at once: a pending flight is called off, the rope is let go, the
// hero stands upright, a crawl ends with the movement joystick back, and a pull stops.
// Switched on again it starts on foot: the vehicle code calls switchOnAgain(hero) as he gets
// out of a vehicle.

#include "engine/core/Behaviour.h"
#include "engine/physics/RaycastHit.h"

namespace ember {

class Animator;
class AudioSource;
class Camera;
class HeroController;
class LineRenderer;
class ParticleSystem;
class Rigidbody;

class GrapplingHook : public Behaviour {
    EMBER_COMPONENT(GrapplingHook, Behaviour)

  public:
    static constexpr const char* kGrabButton = "grab";
    static constexpr const char* kCrawlX = "Mouse X1";
    static constexpr const char* kCrawlY = "Mouse Y1";
    static constexpr float kLaunchTime = 0.5f;       // seconds from the shot to the flight
    static constexpr float kArrivalDistance = 0.8f;  // metres from the spot: arrived
    static constexpr float kPullReach = 1000;        // metres
    static constexpr float kPullEndDistance = 2;     // metres from bringPosition: brought
    static constexpr float kProbeLength = 5;         // metres, along the hero's down axis
    static constexpr float kCrawlEndPush = 15;       // the nudge over the edge, forward

    Ref<Camera> cam;                // aims both rays
    int whatToGrapple = 0;          // layer mask of the grapple surfaces
    float maxDistance = 0;          // metres, reach of the grapple ray (no default)
    RaycastHit hit;                 // the last grapple hit
    Vector3 loc = Vector3::zero();  // the grapple spot
    bool isFlying = false;
    bool flyCheck = false;              // arrived: crawling on the surface
    float speed = 5;                    // metres a second, of the flight and of a pull; >= 0
    float playerRayDistance = 1;        // factor on the crawl motion and the nudge at its end
    Vector3 moveDir = Vector3::zero();  // this step's crawl motion, in the hero's axes
    // The last wall probe; it is cast only while crawling, the one time its answer counts.
    RaycastHit playerHit;
    Ref<Transform> hand;           // where the rope starts
    Ref<GameObject> player;        // the hero whose rotation the hook sets
    Ref<LineRenderer> LR;          // the rope, two points
    Ref<GameObject> leftHandIK;    // the left hand's goal while flying
    Ref<Transform> bringPosition;  // where pulls end; the right hand's goal meanwhile
    Ref<GameObject> pulledChar;
    bool pulling = false;
    Ref<ParticleSystem> ps;          // the flight's trail: its object is on while flying
    Ref<AudioSource> graplingSound;  // from the shot until arrival or release
    Ref<GameObject> moveJoyStick, crawlJoyStick;  // one of them shown at a time
    Ref<Animator> anim;                           // its own object's
    Ref<Rigidbody> rb;                            // its own object's

    void findSpot();
    void flying();
    void startFlying();
    // "crawl" := val, and the body held. For scene bindings; nothing in the game calls it.
    void changeAnimBool(int val);

    // The hook of `hero` switched on again, on foot; a hero without a hook is left alone.
    // The one way the vehicle code gives it back as the hero gets out.
    static void switchOnAgain(GameObject& hero);

    // One physics step of `dt` seconds (GrapplingHooks calls it).
    void physicsStep(float dt);
    // Whether the hook holds the body (see above).
    bool holdsBody() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;
    void onAnimatorIK(int layer) override;

  private:
    bool mayGrab() const;
    void bringIt();
    void release();
    void crawl();
    void probeWall();
    void endCrawl();
    void pull();
    void arrive();
    void hold(bool held);
    // A physics move of the body by a motion in its own axes.
    void moveBody(const Vector3& localMotion);
    void showRope(bool shown);
    void showTrail(bool shown);
    void showJoysticks(bool crawling);
    void setAnimBool(const char* name, bool value);
    Transform& aimFrom() const;

    Ref<HeroController> controller_;
    float step_ = 0.02f;
    bool carried_ = false;
    bool steppedThisFrame_ = false;
};

}  // namespace ember
