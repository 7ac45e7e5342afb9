#pragma once
// The hero's fists, feet and shield. A press of the punch or the kick button starts the next
// strike of that chain: within comboWindow of the last strike's end the chain goes on
// (jab, cross, hook...), otherwise it starts again from its first strike. A press during a
// strike is kept and played as soon as the strike ends, which is how combos are typed.
// A strike winds up, switches its hit volume (a MeleeHitVolume on a child named "hitBox")
// on for its active time with the strike's damage record, and recovers; the hero stands
// still meanwhile (HeroController::busy). Holding the shield button raises the shield, a
// solid volume tagged "shield" switched on while it is up (blows then do
// shieldDamageFactor of their damage). Nothing happens while the hero is dead or the game
// is paused.
//
// Animator parameters (on the object or its children): the strike's trigger when it starts
// and bool "attack" while it runs; bool "block" while the shield is up.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/kits/StructCodec.h"
#include "engine/kits/character/DamageRecord.h"

namespace ember {

class HeroController;
class MeleeHitVolume;

struct MeleeAttack {
    std::string trigger;        // animator trigger of the strike
    Ref<GameObject> hitVolume;  // the limb's volume, switched on while active
    DamageRecord damage;        // amount and type ("big" for heavy blows)
    float windup = 0.12f;       // seconds before the volume is on
    float active = 0.15f;       // seconds it stays on
    float recover = 0.2f;       // seconds after, before the next strike
};

template <>
struct FieldCodec<MeleeAttack> : StructCodec<MeleeAttack> {
    static std::string name() {
        return "melee attack {trigger, hitVolume, damage, windup, active, recover}";
    }
    static auto members() {
        using A = MeleeAttack;
        return std::tuple{member("trigger", &A::trigger), member("hitVolume", &A::hitVolume),
                          member("damage", &A::damage),   member("windup", &A::windup),
                          member("active", &A::active),   member("recover", &A::recover)};
    }
};

class MeleeCombat : public Behaviour {
    EMBER_COMPONENT(MeleeCombat, Behaviour)

  public:
    std::string punchButton = "Punch";
    std::string kickButton = "Kick";
    std::string shieldButton = "Block";
    std::vector<MeleeAttack> punches;  // the punch chain, in order
    std::vector<MeleeAttack> kicks;    // the kick chain
    float comboWindow = 0.6f;          // seconds after a strike in which its chain goes on
    Ref<GameObject> shield;            // the shield volume, on while the shield is up

    // The strike running now (null between strikes) and its place in its chain.
    const MeleeAttack* currentAttack() const { return current_; }
    int comboStep() const { return step_; }
    bool shieldUp() const { return shieldUp_; }

    void awake() override;
    void update() override;

  private:
    enum class Chain { None, Punch, Kick };
    void begin(Chain chain);
    void setVolume(const MeleeAttack& attack, bool on);
    void raiseShield(bool up);
    void finish();
    const std::vector<MeleeAttack>& chain(Chain c) const {
        return c == Chain::Kick ? kicks : punches;
    }

    Ref<HeroController> hero_;
    const MeleeAttack* current_ = nullptr;
    Chain chain_ = Chain::None;  // of the current or last strike
    Chain queued_ = Chain::None;
    int step_ = 0;
    float clock_ = 0;        // seconds into the current strike
    float sinceEnd_ = 1e9f;  // seconds since the last strike ended
    bool volumeOn_ = false;
    bool shieldUp_ = false;
};

}  // namespace ember
