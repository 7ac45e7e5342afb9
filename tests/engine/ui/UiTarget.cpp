/*
 * Registers the call-recording behaviour and describes its five methods by name, so that scene
 * data can bind to them.
 */
#include "engine/ui/UiTarget.h"

namespace ember::test {

EMBER_REGISTER(UiTarget)

void UiTarget::describe(Reflect<UiTarget>& r) {
    r.method("ping", &UiTarget::ping)
        .method("pauseGame", &UiTarget::pauseGame)
        .method("setVolume", &UiTarget::setVolume)
        .method("setMuted", &UiTarget::setMuted)
        .method("openPage", &UiTarget::openPage);
}

}  // namespace ember::test
