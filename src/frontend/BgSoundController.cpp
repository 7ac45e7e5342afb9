#include "frontend/BgSoundController.h"

#include "engine/core/SingleInstance.h"

namespace ember {

EMBER_REGISTER(BgSoundController)

void BgSoundController::describe(Reflect<BgSoundController>&) {}

void BgSoundController::awake() {
    // A copy is gone at the end of the frame; silent and out of every lookup until then.
    if (!claimSingleInstance(instance, *this)) gameObject().setActive(false);
}

}  // namespace ember
