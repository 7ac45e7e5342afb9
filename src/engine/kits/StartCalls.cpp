/*
 * Runs the calls in list order; one that finds no component does not stop the rest.
 */
#include "engine/kits/StartCalls.h"

namespace ember {

EMBER_REGISTER(StartCalls)

void StartCalls::describe(Reflect<StartCalls>& r) {
    r.field("calls", &StartCalls::calls);
}

void StartCalls::start() {
    for (const MethodCall& call : calls) call.callOn(gameObject());
}

}  // namespace ember
