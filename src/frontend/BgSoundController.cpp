#include "frontend/BgSoundController.h"

namespace ember {

EMBER_REGISTER(BgSoundController)

void BgSoundController::describe(Reflect<BgSoundController>&) {}

void BgSoundController::awake() {
    if (instance && instance.get() != this) {
        // Gone at the end of the frame; silent and out of every lookup until then.
        gameObject().setActive(false);
        destroy(gameObject());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(gameObject());
}

}  // namespace ember
