/*
 * Lists the fields of Gauge by name; level alone is written through a setter, and three fields
 * carry limits on their values.
 */
#include "Gauge.h"

namespace ember::test {

EMBER_REGISTER(Gauge)

void Gauge::describe(Reflect<Gauge>& r) {
    r.field("mode", &Gauge::mode)
        .field("level", &Gauge::level_, &Gauge::setLevel, within(0, 1))
        .field("notches", &Gauge::notches, atLeast(1))
        .field("size", &Gauge::size, atLeast(0))
        .field("plain", &Gauge::plain)
        .field("channel", &Gauge::channel);
}

}  // namespace ember::test
