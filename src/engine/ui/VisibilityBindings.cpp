#include "engine/ui/VisibilityBindings.h"

namespace ember {

EMBER_REGISTER(VisibilityBindings)

void VisibilityBindings::describe(Reflect<VisibilityBindings>& r) {
    r.field("onShow", &VisibilityBindings::onShow).field("onHide", &VisibilityBindings::onHide);
}

void VisibilityBindings::onEnable() {
    for (const UiBinding& b : onShow) b.invoke();
}

void VisibilityBindings::onDisable() {
    for (const UiBinding& b : onHide) {
        // Removed with its targets (a scene unloading): nothing left to tell.
        if (isBeingDestroyed() && (!b.target || b.target->isBeingDestroyed())) continue;
        b.invoke();
    }
}

}  // namespace ember
