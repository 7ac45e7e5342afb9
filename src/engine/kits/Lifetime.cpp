/*
 * Schedules the destruction of its own object from start(), with `seconds` as the delay.
 */
#include "engine/kits/Lifetime.h"

namespace ember {

EMBER_REGISTER(Lifetime)

void Lifetime::describe(Reflect<Lifetime>& r) {
    r.field("seconds", &Lifetime::seconds, atLeast(0));
}

void Lifetime::start() {
    destroy(gameObject(), seconds);
}

}  // namespace ember
