#include <random>
#include <string>

#include "autoplay/Sight.h"
#include "autoplay/WalkSkill.h"
#include "autoplay/Steer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ember::autoplay {
namespace {

// Within this the objective counts as reached; the zones are larger.
constexpr float kArrived = 0.5f;
constexpr double kSidestepTime = 0.6;
// Metres: a goal higher above the hero than this is out of reach on foot (the grapple's).
constexpr float kReachAbove = 3.f;

std::string where(Vector3 p) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return b;
}

class WalkSkill : public Skill {
  public:
    std::string_view name() const override { return "walk"; }

    bool wants(World& world) override {
        const Sight& s = Sight::current(world);
        if (!s.hero.object || !s.hero.controlled || s.hero.dead || s.hero.seated) return false;
        // An enemy is the objective while one lives; else what the arrows point at.
        const float top = s.hero.position.y + kReachAbove;
        for (const EnemyView& e : s.enemies)
            if (e.position.y < top) {
                goal_ = e.position;
                return true;
            }
        for (Vector3 p : s.objectives)
            if (p.y < top) {
                goal_ = p;
                return true;
            }
        return false;
    }

    void act(World& world, Hands& hands, double) override {
        const Sight& s = Sight::current(world);
        const double now = world.time().timeExact();
        // Time spent fighting or watching is not time stuck.
        if (now - lastAct_ > 0.25) stuck_.reset();
        lastAct_ = now;
        if (now < sidestepUntil_) {
            hands.axis("Horizontal", sidestep_);
            hands.axis("Vertical", 0.5f);
            return;
        }
        if (!path_.toward(world, hands, s, goal_, now)) {
            if (!noPathSaid_) Log::info("autoplay: no path from " + where(s.hero.position) + " to " + where(goal_));
            noPathSaid_ = true;
            pushTowards(hands, s, goal_, 1.f, kArrived);
        } else {
            noPathSaid_ = false;
        }
        if (stuck_.stuck(s, now)) {
            Log::info("autoplay: stuck at " + where(s.hero.position) + " heading for " +
                      where(around(s, path_.heading())) + " on the way to " + where(goal_));
            sidestep_ = (rng_() & 1) ? 1.f : -1.f;
            sidestepUntil_ = now + kSidestepTime;
            hands.press("Jump");
            path_.clear();
        }
    }

  private:
    Vector3 goal_ = Vector3::zero();
    PathWalk path_;
    StuckWatch stuck_;
    std::minstd_rand rng_{7};
    double sidestepUntil_ = -1, lastAct_ = -1e9;
    float sidestep_ = 0;
    bool noPathSaid_ = false;
};

}  // namespace

std::unique_ptr<Skill> makeWalkSkill() { return std::make_unique<WalkSkill>(); }

}  // namespace ember::autoplay
