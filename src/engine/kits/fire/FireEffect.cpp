#include "engine/kits/fire/FireEffect.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/kits/fire/FireCollisionForwarder.h"
#include "engine/physics/Collision.h"

namespace ember {

namespace {
// An effect outlives its last part by this much: its explosion sound, and the delayed calls
// that game code on the parts schedules when they hit, still run.
constexpr float kLinger = 1;
}  // namespace

EMBER_REGISTER(FireEffect)

void FireEffect::describe(Reflect<FireEffect>& r) {
    r.field("explosion", &FireEffect::explosion)
        .field("explosionLifetime", &FireEffect::explosionLifetime)
        .field("explosionSound", &FireEffect::explosionSound)
        .field("explodeOnHit", &FireEffect::explodeOnHit)
        .field("lifetime", &FireEffect::lifetime)
        .method("finish", &FireEffect::finish);
}

// At creation, not at start: a copy made during a physics callback meets its first contacts
// in the next fixed step, before any start runs.
void FireEffect::awake() {
    for (FireCollisionForwarder* f : gameObject().getComponentsInChildren<FireCollisionForwarder>(true)) {
        f->setCollisionHandler(this);
        parts_.emplace_back(f);
    }
    invoke("finish", lifetime);
}

void FireEffect::onFireCollision(GameObject& part, const Collision& /*collision*/) {
    if (explodeOnHit) explode(part);
}

void FireEffect::explode(GameObject& part) {
    if (!part.activeInHierarchy() || isBurntOut(part)) return;
    if (explosion) {
        GameObject& blast = instantiate(*explosion, part.transform().position(),
                                        part.transform().rotation());
        destroy(blast, explosionLifetime);
    }
    if (explosionSound) explosionSound->play();
    putOut(part);
    if (burningParts() == 0) finish();
}

void FireEffect::putOut(GameObject& part) {
    if (&part != &gameObject()) {
        part.setActive(false);
        return;
    }
    // The effect is its own only part: it goes out but keeps its object a while.
    for (auto& c : part.components())
        if (c.get() != this && !dynamic_cast<AudioSource*>(c.get())) c->setEnabled(false);
}

void FireEffect::finish() {
    if (finished_) return;
    finished_ = true;
    cancelInvoke("finish");
    for (auto& p : parts_)
        if (p && p->isActiveAndEnabled()) putOut(p->gameObject());
    destroy(gameObject(), kLinger);
}

bool FireEffect::isBurntOut(const GameObject& part) const {
    auto* f = part.getComponent<FireCollisionForwarder>();
    return f && !f->enabled();
}

int FireEffect::burningParts() const {
    return static_cast<int>(std::count_if(parts_.begin(), parts_.end(), [](const auto& p) {
        return p && p->isActiveAndEnabled();
    }));
}

}  // namespace ember
