#include "autoplay/GrappleSkill.h"

#include <algorithm>
#include <cmath>

#include "autoplay/DriveSight.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/character/CharacterQueries.h"
#include "engine/kits/vehicles/VehicleEntering.h"
#include "engine/render/Camera.h"
#include "gameplay/GamePlayManager.h"
#include "hero/GrapplingHook.h"

namespace ember::autoplay {

namespace {

// Metres, seconds, degrees.
constexpr float kAbove = 4;       // a target this far above him is out of reach on foot
constexpr float kNear = 80;       // ...when it is at most this far off along the ground
constexpr float kWallReach = 25;  // walk up to the wall until it is this near
constexpr float kChest = 1.2f;    // the height he looks at the wall from
constexpr float kHighSpot = 8;    // a spot at least this far above him is worth the rope
constexpr float kAimTolerance = 4;
constexpr float kAimPatience = 4;    // then he takes the best spot the wall offers
constexpr float kFlightTimeout = 8;  // shot and no crawl yet: missed, try again
constexpr float kCrawlTimeout = 15;  // still on the wall: let go and try again
constexpr float kStepTime = 0.8f;    // walking on over the edge
constexpr float kLookDownTime = 0.3f;
constexpr int kSearchEvery = 60;  // frames between looks round for enemies up high

enum class Phase { Idle, Approach, Aim, Launch, Crawl, Step };

class GrappleSkill final : public Skill {
  public:
    std::string_view name() const override { return "grapple"; }

    bool wants(World& world) override {
        if (!gpm_) gpm_ = gameplayOf(world);
        if (!gpm_ || !playing(*gpm_)) return reset();
        GameObject* hero = heroOf(*gpm_);
        VehicleEntering* e = hero ? enteringOf(*hero) : nullptr;
        GrapplingHook* hook = hero ? hero->getComponent<GrapplingHook>() : nullptr;
        if (!hook || !hook->isActiveAndEnabled() || (e && !e->onFoot())) return reset();
        if (phase_ != Phase::Idle) return true;
        return highTarget(world, *hero).has_value();
    }

    void act(World& world, Hands& hands, double dt) override {
        GameObject* hero = heroOf(*gpm_);
        GrapplingHook* hook = hero->getComponent<GrapplingHook>();
        const float step = static_cast<float>(dt);
        clock_ += step;
        const Vector3 pos = hero->transform().position();
        if (auto t = highTarget(world, *hero)) goal_ = *t;
        const Vector3 dir = planar(goal_ - pos);
        if (phase_ == Phase::Idle) enter(Phase::Approach);

        switch (phase_) {
            case Phase::Idle:
                break;
            case Phase::Approach: {
                RaycastHit hit;
                if (CharacterQueries::raycast(hero->transform(), pos + Vector3::up() * kChest,
                                              dir.normalized(), hit, kWallReach,
                                              hook->whatToGrapple))
                    return enter(Phase::Aim);
                walk(world, hands, dir);
                break;
            }
            case Phase::Aim:
                aim(*hero, *hook, hands, dir);
                break;
            case Phase::Launch:
                if (crawling(*hook)) return enter(Phase::Crawl);
                if (clock_ > kFlightTimeout) enter(Phase::Approach);
                break;
            case Phase::Crawl:
                if (!crawling(*hook)) return enter(Phase::Step);
                // The stick drives the crawl joystick while it shows: forward is up the wall.
                hands.axis("Vertical", 1);
                if (clock_ > kCrawlTimeout) {
                    hands.key(Key::Space);
                    enter(Phase::Approach);
                }
                break;
            case Phase::Step:
                walk(world, hands, dir);
                // And looks level again, to see what stands on the roof.
                if (clock_ < kLookDownTime) hands.axis("Mouse Y", -1);
                if (clock_ > kStepTime) enter(Phase::Idle);
                break;
        }
    }

  private:
    bool reset() {
        phase_ = Phase::Idle;
        return false;
    }
    void enter(Phase p) {
        phase_ = p;
        clock_ = 0;
        lastUp_ = -2;
    }
    static bool crawling(const GrapplingHook& hook) {
        return hook.crawlJoyStick && hook.crawlJoyStick->activeInHierarchy();
    }
    static void walk(World& world, Hands& hands, Vector3 dir) {
        const Stick s = stickTowards(world, dir);
        hands.axis("Horizontal", s.x);
        hands.axis("Vertical", s.y);
    }

    // Turns the camera to face the wall and up it as far as it goes; shoots once the aim
    // rests on the wall high above him.
    void aim(GameObject& hero, GrapplingHook& hook, Hands& hands, Vector3 dir) {
        if (!hook.cam) return;
        const Transform& cam = hook.cam->transform();
        const Vector3 forward = cam.forward();
        const float turn = turnBetween(headingOf(forward), headingOf(dir));
        hands.axis("Mouse X", std::clamp(turn / 20, -1.f, 1.f));
        const bool stillRising = forward.y > lastUp_ + 1e-4f;
        lastUp_ = forward.y;
        if (stillRising) hands.axis("Mouse Y", 1);

        RaycastHit hit;
        const bool onWall = CharacterQueries::raycast(hero.transform(), cam.position(), forward,
                                                      hit, hook.maxDistance, hook.whatToGrapple);
        const float height = onWall ? hit.point.y - hero.transform().position().y : 0;
        const bool settled = !stillRising && std::fabs(turn) < kAimTolerance;
        if (onWall &&
            ((settled && height > kHighSpot) || (clock_ > kAimPatience && height > kAbove))) {
            hands.press(GrapplingHook::kGrabButton);
            enter(Phase::Launch);
        }
    }

    // The objective, or failing one the enemies, that stands high above the hero.
    std::optional<Vector3> highTarget(World& world, GameObject& hero) {
        const Vector3 pos = hero.transform().position();
        auto high = [&](Vector3 p) {
            return p.y - pos.y > kAbove && Vector3::distance(planar(p), planar(pos)) < kNear;
        };
        std::optional<Vector3> best;
        auto consider = [&](Vector3 p) {
            if (high(p) && (!best || Vector3::distance(p, pos) < Vector3::distance(*best, pos)))
                best = p;
        };
        const auto arrows = arrowTargets(*gpm_);
        for (Transform* t : arrows) consider(t->position());
        if (!arrows.empty()) return best;
        if (fighters_.empty() || ++looks_ % kSearchEvery == 0) {
            fighters_.clear();
            for (const auto& o : world.objects())
                if (o->activeInHierarchy() && isFighter(*o)) fighters_.emplace_back(o.get());
        }
        for (const auto& f : fighters_)
            if (f && f->activeInHierarchy()) consider(f->transform().position());
        return best;
    }

    Ref<GamePlayManager> gpm_;
    Phase phase_ = Phase::Idle;
    float clock_ = 0, lastUp_ = -2;
    int looks_ = 0;
    Vector3 goal_ = Vector3::zero();
    std::vector<Ref<GameObject>> fighters_;
};

}  // namespace

std::unique_ptr<Skill> makeGrappleSkill() {
    return std::make_unique<GrappleSkill>();
}

}  // namespace ember::autoplay
