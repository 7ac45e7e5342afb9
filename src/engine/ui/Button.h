#pragma once
// A clickable element. The pointer reaches it through a raycast target on its object or
// below it (usually its Image). A click calls the bindings in order, then the listeners
// game code added at run time. The keyboard and gamepad reach it too (UiNavigation.h)
// unless it is not `navigable`; the back key clicks the topmost `cancel` button.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UiBinding.h"

namespace ember {

class Button : public Component {
    EMBER_COMPONENT(Button, Component)

  public:
    bool interactable = true;
    std::vector<UiBinding> onClick;
    // Reached by arrows, Tab and the gamepad (off for in-game controls that have keys of
    // their own).
    bool navigable = true;
    // Clicked by the back key (Escape, gamepad B) while it can be clicked where it is.
    bool cancel = false;

    // Interactable, enabled and on an active object.
    bool canClick() const { return interactable && isActiveAndEnabled(); }
    // Does nothing unless canClick().
    void click();

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace ember
