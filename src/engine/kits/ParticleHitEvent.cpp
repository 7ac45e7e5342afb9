/*
 * Filters particle hits by tag and rate before passing them on as a call.
 */
#include "engine/kits/ParticleHitEvent.h"

namespace ember {

EMBER_REGISTER(ParticleHitEvent)

void ParticleHitEvent::describe(Reflect<ParticleHitEvent>& r) {
    r.field("tag", &ParticleHitEvent::tag)
        .field("event", &ParticleHitEvent::event)
        .field("interval", &ParticleHitEvent::interval, atLeast(0));
}

void ParticleHitEvent::onParticleCollision(GameObject& other) {
    if (!tag.empty() && !other.compareTag(tag)) return;
    const double now = time().timeExact();
    // With interval 0.5, a hit at 10.0 calls and sets next_ to 10.5; one at 10.2 is dropped
    // without extending the wait.
    if (now < next_ || event.empty()) return;
    next_ = now + interval;
    event.callOn(gameObject());
}

}  // namespace ember
