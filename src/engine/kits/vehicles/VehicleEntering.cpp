/*
 * Takes the driver through getting in and out as a state machine stepped from update. enterStage
 * does what happens once as a stage begins; advance moves him by the clock and asks for the next
 * stage. vehicle_ is set from getIn to the end of Closing, and most helpers read it. What getting
 * in changes, such as his parent, his colliders and the vehicle's layer, is remembered so that
 * getting out can put it back. On foot, the trigger zones he has entered decide which vehicle he
 * may take.
 */
#include "engine/kits/vehicles/VehicleEntering.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/character/ThirdPersonCamera.h"
#include "engine/kits/vehicles/SpeedMeter.h"
#include "engine/kits/vehicles/VehicleCamera.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/kits/vehicles/VehicleControls.h"
#include "engine/physics/Collider.h"

namespace ember {

EMBER_REGISTER(VehicleEntering)

void VehicleEntering::describe(Reflect<VehicleEntering>& r) {
    using V = VehicleEntering;
    r.field("controls", &V::controls)
        .field("walkTime", &V::walkTime, atLeast(0))
        .field("doorTime", &V::doorTime, atLeast(0))
        .field("sitTime", &V::sitTime, atLeast(0))
        .field("drivingLayer", &V::drivingLayer, within(-1, 31));
}

namespace {
constexpr const char* kCarStatus = "CarStatus";
constexpr const char* kDriveCar = "DriveCar";
constexpr const char* kBikeStatus = "BikeStatus";
constexpr const char* kDriveBike = "DriveBike";
constexpr const char* kHover = "hover";
constexpr const char* kDoorOpen = "open";
constexpr const char* kMainCamera = "MainCamera";

void setActive(const Ref<GameObject>& o, bool active) {
    if (o && o->activeSelf() != active) o->setActive(active);
}

// Eases in and out between 0 and 1: 0.25 gives 0.0625 * 2.5, about 0.16, and 0.5 stays 0.5. The
// clamp matters on a stage's last frame, when the clock has usually run past the end.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

Animator* VehicleEntering::animator() const {
    return gameObject().getComponentInChildren<Animator>(true);
}

bool VehicleEntering::isBike() const {
    return vehicle_ && vehicle_->kind() == VehicleController::Kind::Bike;
}

VehicleController* VehicleEntering::zoneVehicle() const {
    // Newest first, so where zones overlap the one entered last wins. A zone that was destroyed or
    // switched off may still be listed, as the list is tidied just on trigger events and on
    // sitting down.
    for (auto it = zones_.rbegin(); it != zones_.rend(); ++it) {
        if (!*it || !(*it)->isActiveAndEnabled()) continue;
        if (auto* v = (*it)->gameObject().getComponentInParent<VehicleController>())
            if (v->isActiveAndEnabled()) return v;
    }
    return nullptr;
}

void VehicleEntering::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(VehicleController::kHandleTag)) return;
    // Taking out an earlier entry of the same collider keeps each zone listed once and moves it to
    // the newest end.
    std::erase_if(zones_, [&](const Ref<Collider>& z) { return !z || z.get() == &other; });
    zones_.emplace_back(&other);
}

void VehicleEntering::onTriggerExit(Collider& other) {
    std::erase_if(zones_, [&](const Ref<Collider>& z) { return !z || z.get() == &other; });
}

void VehicleEntering::start() {
    if (!controls) controls = VehicleControls::find(world());
}

bool VehicleEntering::getIn(VehicleController& v) {
    if (stage_ != Stage::OnFoot || v.isDriven()) return false;
    vehicle_ = &v;
    // Stops the traffic now rather than at takeOver, so that the vehicle does not drive off while
    // he walks to its door.
    v.hold();
    holdHero(true);
    from_ = transform().position();
    fromRotation_ = transform().rotation();
    // The hook finds vehicle() set already, but stage() still OnFoot.
    enteringStarted(v);
    enterStage(Stage::ToDoor);
    return true;
}

bool VehicleEntering::getOut() {
    if (stage_ != Stage::Seated || !vehicle_) return false;
    // When getOut is called from code the request may still be set; left so, Touch controls would
    // put him back in as soon as he stood in the zone again.
    if (controls) controls->drivingRequest = false;
    enterStage(Stage::GettingUp);
    return true;
}

void VehicleEntering::update() {
    const float dt = time().deltaTime();
    VehicleControls* c = controls.get();
    if (stage_ != Stage::OnFoot && !vehicle_) {
        // The vehicle went while he was getting in or out: he stands where he is.
        holdHero(false);
        setDriving(false);
        stage_ = Stage::OnFoot;
        setStatus(0);
    }
    if (stage_ == Stage::OnFoot) {
        VehicleController* z = zoneVehicle();
        if (z && !z->isDriven()) {
            if (entersOnTouch()) {
                getIn(*z);
            } else if (c && c->controlMode == ControlMode::Touch) {
                if (c->keyDown()) c->requestGetIn();
                // Tested apart from the key because the request outlasts the press: one raised
                // elsewhere, while he is outside any zone, is taken when he steps into one.
                if (c->drivingRequest) getIn(*z);
            } else if (c && c->keyHeld()) {
                getIn(*z);
            }
        }
    } else if (stage_ == Stage::Seated) {
        VehicleController& v = *vehicle_;
        if (c && !scriptedRide()) {
            v.throttle = c->throttle();
            v.steer = c->steering();
            v.handbrake = c->handbrake();
            if (c->speedMeter) c->speedMeter->show(v.forwardSpeed());
            if (c->controlMode == ControlMode::Touch) {
                if (c->keyDown()) c->requestGetOut();
                if (!c->drivingRequest) getOut();
            } else if (c->keyDown()) {
                getOut();
            }
        }
    } else {
        advance(dt);
    }
    // Comes last so that the buttons follow a stage change made in this same frame.
    showButtons();
}

void VehicleEntering::advance(float dt) {
    // enterStage sets the clock back to 0, so time left over at the end of a stage is dropped, not
    // carried into the next.
    clock_ += dt;
    Transform& t = transform();
    VehicleController& v = *vehicle_;
    const bool bike = isBike();
    switch (stage_) {
        case Stage::ToDoor: {
            // A walkTime of 0 counts as finished, which avoids the division and puts him at the
            // door at once. With 0.5, a clock of 0.25 gives u = 0.5, halfway there.
            const float u = walkTime > 0 ? clock_ / walkTime : 1;
            // The start is fixed but the door is read anew each frame, so he still arrives at it
            // if the vehicle rolls on a little.
            t.setPosition(Vector3::lerp(from_, v.doorPosition(), smooth(u)));
            t.setRotation(Quaternion::slerp(fromRotation_, v.transform().rotation(), smooth(u)));
            if (u >= 1) enterStage(bike ? Stage::SittingDown : Stage::Opening);
            break;
        }
        case Stage::Opening:
            if (clock_ >= doorTime) enterStage(Stage::SittingDown);
            break;
        case Stage::SittingDown: {
            const float u = sitTime > 0 ? clock_ / sitTime : 1;
            t.setPosition(Vector3::lerp(from_, v.seatPosition(), smooth(u)));
            t.setRotation(v.seatRotation());
            if (u >= 1) enterStage(Stage::Seated);
            break;
        }
        case Stage::GettingUp:
            if (bike || clock_ >= doorTime) enterStage(Stage::Stepping);
            break;
        case Stage::Stepping: {
            const float u = sitTime > 0 ? clock_ / sitTime : 1;
            t.setPosition(Vector3::lerp(from_, v.doorPosition(), smooth(u)));
            if (u >= 1) enterStage(Stage::Closing);
            break;
        }
        case Stage::Closing:
            // Shutting takes half of doorTime: 0.2 s where opening takes 0.4.
            if (bike || clock_ >= doorTime * 0.5f) {
                holdHero(false);
                stage_ = Stage::OnFoot;
                // Has to come before vehicle_ is cleared, since setStatus picks the bike's or the
                // car's parameter by it.
                setStatus(0);
                Ref<VehicleController> left = vehicle_;
                // Cleared before the hook, which so finds him on foot and with no vehicle and may
                // start another ride; left keeps the reference for the call.
                vehicle_ = nullptr;
                exitFinished(*left);
            }
            break;
        case Stage::OnFoot:
        case Stage::Seated:
            break;
    }
}

void VehicleEntering::enterStage(Stage s) {
    stage_ = s;
    clock_ = 0;
    // A vehicle must be set by now, which getIn does before the first stage and update checks
    // before each later one.
    VehicleController& v = *vehicle_;
    Animator* door = v.doorAnimator.get();
    switch (s) {
        case Stage::ToDoor:
            setStatus(1);
            break;
        case Stage::Opening:
            setStatus(2);
            if (door) door->setBool(kDoorOpen, true);
            break;
        case Stage::SittingDown:
            setStatus(3);
            // The start of the slide into the seat, taken before seat() changes his parent.
            from_ = transform().position();
            seat();
            setDriving(true);
            switchCameras(true);
            sittingDown(v);
            break;
        case Stage::Seated:
            setStatus(4);
            if (door) door->setBool(kDoorOpen, false);
            // On a scripted ride the vehicle gets no driver and its body stays as it was, so
            // isDriven() is false although he sits in it.
            if (!scriptedRide()) v.takeOver(gameObject());
            setVehicleLayer(true);
            break;
        case Stage::GettingUp:
            setStatus(5);
            // Runs ahead of the release, while the vehicle still has its driving layer and camera.
            exitingStarted(v);
            v.release();
            setVehicleLayer(false);
            switchCameras(false);
            if (door) door->setBool(kDoorOpen, true);
            break;
        case Stage::Stepping:
            from_ = transform().position();
            unseat();
            setDriving(false);
            break;
        case Stage::Closing:
            if (door) door->setBool(kDoorOpen, false);
            break;
        case Stage::OnFoot:
            break;
    }
}

void VehicleEntering::seat() {
    // With his colliders off an exit event may not come, so a zone kept here could outlive the
    // ride in the list.
    zones_.clear();
    heldColliders_.clear();
    for (Collider* c : gameObject().getComponents<Collider>())
        if (c->enabled() && !c->isTrigger()) {
            // Just the colliders switched off here are noted, so holdHero(false) does not turn on
            // one that was off before.
            heldColliders_.emplace_back(c);
            c->setEnabled(false);
        }
    Transform& t = transform();
    formerParent_ = t.parent();
    // Falls back to the vehicle's origin just as seatPosition() does, so that parent and goal
    // agree.
    Transform* seatAt = vehicle_->seat ? vehicle_->seat.get() : &vehicle_->transform();
    t.setParent(seatAt, true);
}

void VehicleEntering::unseat() {
    transform().setParent(formerParent_.get(), true);
    formerParent_ = nullptr;
    // Upright again, facing the way the vehicle does.
    const Vector3 f = vehicle_->transform().forward();
    // The forward axis is laid flat so that he stands straight on a slope. If the vehicle points
    // almost straight up or down, less than 0.001 of it is left, too little for a direction, and
    // he keeps his rotation.
    if (Vector3{f.x, 0, f.z}.sqrMagnitude() > 1e-6f)
        transform().setRotation(Quaternion::lookRotation(Vector3{f.x, 0, f.z}.normalized()));
}

void VehicleEntering::holdHero(bool held) {
    if (auto* hero = getComponent<HeroController>()) hero->setEnabled(!held);
    // Holding him turns off just the controller; his colliders stay on for the walk to the door
    // and go off in seat(). Letting go restores both.
    if (held) return;
    for (auto& c : heldColliders_)
        if (c) c->setEnabled(true);
    heldColliders_.clear();
}

void VehicleEntering::setStatus(float value) {
    if (Animator* a = animator()) a->setFloat(isBike() ? kBikeStatus : kCarStatus, value);
}

void VehicleEntering::setDriving(bool on) {
    Animator* a = animator();
    if (!a) return;
    if (isBike()) {
        a->setBool(kDriveBike, on);
        return;
    }
    a->setBool(kDriveCar, on);
    if (vehicle_ && vehicle_->kind() == VehicleController::Kind::Hover) a->setBool(kHover, on);
}

void VehicleEntering::switchCameras(bool toVehicle) {
    GameObject* camera = world().findWithTag(kMainCamera);
    if (!camera) return;
    auto* hero = camera->getComponent<ThirdPersonCamera>();
    auto* follow = camera->getComponent<VehicleCamera>();
    if (toVehicle) {
        if (hero) hero->setEnabled(false);
        if (follow) {
            // Set before the camera is enabled, because its onEnable snaps to the target's heading
            // and position.
            follow->target = &vehicle_->transform();
            follow->setEnabled(true);
        }
        return;
    }
    if (follow) follow->setEnabled(false);
    if (hero) {
        // Starts the hero's camera from the vehicle's heading, so the view does not swing round to
        // where he looked before the ride.
        hero->yaw = vehicle_->transform().eulerAngles().y;
        hero->setEnabled(true);
    }
}

void VehicleEntering::setVehicleLayer(bool driving) {
    if (drivingLayer < 0) return;
    if (!driving) {
        for (auto& [o, layer] : layers_)
            if (o) o->setLayer(layer);
        layers_.clear();
        return;
    }
    // Transforms still to visit; the walk covers the whole tree below the vehicle without
    // recursion.
    std::vector<Transform*> open{&vehicle_->transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        GameObject& o = t->gameObject();
        // By now he is a child of the seat, so the walk reaches him; skipping him here also leaves
        // out everything below him.
        if (&o == &gameObject()) continue;  // the driver keeps his own
        // Objects on a layer of their own keep it; just those on layer 0 are moved and noted for
        // the way back.
        if (o.layer() == 0) {
            layers_.emplace_back(&o, o.layer());
            o.setLayer(drivingLayer);
        }
        for (Transform* c : t->children()) open.push_back(c);
    }
}

void VehicleEntering::showButtons() {
    VehicleControls* c = controls.get();
    if (!c) return;
    // Off foot there is no zone vehicle, so the get-in button goes as soon as he sets out for the
    // door.
    const VehicleController* z = stage_ == Stage::OnFoot ? zoneVehicle() : nullptr;
    const bool seated = stage_ == Stage::Seated && !scriptedRide();
    const Buttons now{
        .getIn = z && !z->isDriven() && z->showGetInButton && !entersOnTouch(),
        .getOut = seated,
        .speedMeter = seated && vehicle_ && vehicle_->kind() == VehicleController::Kind::Car};
    // Only on a change: between changes the game may show or hide them as it likes.
    if (now.getIn != shown_.getIn) setActive(c->getInButton, now.getIn);
    if (now.getOut != shown_.getOut) setActive(c->getOutButton, now.getOut);
    if (now.speedMeter != shown_.speedMeter && c->speedMeter)
        setActive(Ref<GameObject>(&c->speedMeter->gameObject()), now.speedMeter);
    // Holds what was asked for, not what is on screen, so a button the game has hidden meanwhile
    // is not shown again until the wish itself changes.
    shown_ = now;
}

}  // namespace ember
