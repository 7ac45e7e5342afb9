/*
 * Runs punch and kick combos and the shield as one small state machine. A press is queued, begin
 * starts the next move of its chain, and update's clock takes the move through windup, active and
 * recovery until finish. A move and the shield exclude each other, and either one marks the hero
 * busy.
 */
#include "engine/kits/character/MeleeCombat.h"

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/character/MeleeHitVolume.h"

namespace ember {

EMBER_REGISTER(MeleeCombat)

void MeleeCombat::describe(Reflect<MeleeCombat>& r) {
    r.field("punchButton", &MeleeCombat::punchButton)
        .field("kickButton", &MeleeCombat::kickButton)
        .field("shieldButton", &MeleeCombat::shieldButton)
        .field("punches", &MeleeCombat::punches)
        .field("kicks", &MeleeCombat::kicks)
        .field("comboWindow", &MeleeCombat::comboWindow, atLeast(0))
        .field("shield", &MeleeCombat::shield);
}

void MeleeCombat::awake() {
    hero_ = getComponent<HeroController>();
    // Hit volumes may be active in the scene; they must not strike before a move arms them.
    for (const auto* list : {&punches, &kicks})
        for (const MeleeAttack& a : *list) setVolume(a, false);
    if (shield) shield->setActive(false);
}

void MeleeCombat::update() {
    const float dt = time().deltaTime();
    if (dt <= 0) return;
    const bool dead = hero_ && hero_->isDead();
    const Input& in = world().system<Input>();
    if (!dead) {
        // One press is remembered while a move runs or the shield is up; a later one replaces it,
        // and a kick beats a punch in the same frame.
        if (in.getButtonDown(punchButton)) queued_ = Chain::Punch;
        if (in.getButtonDown(kickButton)) queued_ = Chain::Kick;
    } else {
        queued_ = Chain::None;
    }

    if (current_) {
        clock_ += dt;
        const MeleeAttack& a = *current_;
        // With windup 0.2, active 0.1 and recover 0.3, the volume is on from 0.2 up to 0.3 and the
        // move ends at 0.6.
        const bool active = clock_ >= a.windup && clock_ < a.windup + a.active;
        if (active != volumeOn_) setVolume(a, active);
        if (clock_ >= a.windup + a.active + a.recover || dead) finish();
    } else {
        sinceEnd_ += dt;
    }

    // Decided after finish, so a held shield button goes up in the frame a move ends and comes
    // before a queued strike.
    const bool wantShield = !dead && !current_ && in.getButton(shieldButton);
    if (wantShield != shieldUp_) raiseShield(wantShield);
    if (!current_ && !shieldUp_ && queued_ != Chain::None) {
        const Chain next = queued_;
        queued_ = Chain::None;
        begin(next);
    }
    if (hero_) hero_->busy = current_ || shieldUp_;
}

void MeleeCombat::begin(Chain c) {
    const std::vector<MeleeAttack>& list = chain(c);
    if (list.empty()) return;
    const bool goesOn = c == chain_ && sinceEnd_ <= comboWindow;
    // With three punches, timely presses run 0, 1, 2 and back to 0; a late press or a change of
    // chain starts at 0.
    step_ = goesOn ? (step_ + 1) % static_cast<int>(list.size()) : 0;
    chain_ = c;
    // Points into the list, so punches and kicks must not be resized while a move runs.
    current_ = &list[static_cast<std::size_t>(step_)];
    clock_ = 0;
    if (auto* anim = gameObject().getComponentInChildren<Animator>()) {
        if (!current_->trigger.empty()) anim->setTrigger(current_->trigger);
        anim->setBool("attack", true);
    }
}

void MeleeCombat::finish() {
    if (current_ && volumeOn_) setVolume(*current_, false);
    current_ = nullptr;
    sinceEnd_ = 0;
    if (auto* anim = gameObject().getComponentInChildren<Animator>())
        anim->setBool("attack", false);
}

void MeleeCombat::setVolume(const MeleeAttack& attack, bool on) {
    volumeOn_ = on;
    if (!attack.hitVolume) return;
    // Armed before it is activated, so the volume has its damage and owner by the time it switches
    // on.
    if (on)
        if (auto* v = attack.hitVolume->getComponent<MeleeHitVolume>())
            v->arm(attack.damage, transform());
    attack.hitVolume->setActive(on);
}

void MeleeCombat::raiseShield(bool up) {
    shieldUp_ = up;
    if (shield) shield->setActive(up);
    if (hero_) hero_->shielded = up;
    if (auto* anim = gameObject().getComponentInChildren<Animator>()) anim->setBool("block", up);
}

}  // namespace ember
