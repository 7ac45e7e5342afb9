/*
 * Registers the test behaviours and lists the fields and methods that can be reached by name, and
 * holds the one event log all probes write to.
 */
#include "Probe.h"

namespace ember::test {

EMBER_REGISTER(Probe)
EMBER_REGISTER(Counter)
EMBER_REGISTER(Singleton)

std::vector<std::string>& Probe::events() {
    static std::vector<std::string> e;
    return e;
}

void Probe::describe(Reflect<Probe>& r) {
    r.field("label", &Probe::label)
        .field("counter", &Probe::counter)
        .field("other", &Probe::other)
        .field("peer", &Probe::peer)
        .field("points", &Probe::points)
        .method("ping", &Probe::ping)
        .method("add", &Probe::add)
        .method("waitTwice", &Probe::waitTwice);
}

Routine Probe::waitTwice() {
    // Recorded as soon as the routine is started, before any frame runs.
    record("routine-begin");
    co_await waitSeconds(1);
    record("routine-middle");
    co_await waitSeconds(1);
    record("routine-end");
}

void Counter::describe(Reflect<Counter>& r) { r.field("updates", &Counter::updates); }

Ref<Singleton>& Singleton::instance() {
    static Ref<Singleton> i;
    return i;
}

void Singleton::describe(Reflect<Singleton>&) {}

void Singleton::awake() {
    // A second instance destroys its whole object, not just itself, and returns before it can
    // replace the first.
    if (instance() && instance().get() != this) {
        destroy(gameObject());
        return;
    }
    instance() = this;
    world().dontDestroyOnLoad(gameObject());
}

}  // namespace ember::test
