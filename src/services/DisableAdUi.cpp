/*
 * Each enabling of the component starts a routine that waits and then deactivates the component's
 * own object.
 */
#include "services/DisableAdUi.h"

namespace ember {

EMBER_REGISTER(DisableAdUi)

void DisableAdUi::describe(Reflect<DisableAdUi>& r) {
    r.method("disableui", &DisableAdUi::disableui);
}

void DisableAdUi::onEnable() {
    // The name has to match the one registered in describe.
    startRoutine("disableui");
}

Routine DisableAdUi::disableui() {
    co_await waitSeconds(kShownFor);
    gameObject().setActive(false);
}

}  // namespace ember
