#pragma once
// A clickable element. The pointer reaches it through a raycast target on its object or
// below it (usually its Image). A click calls the bindings in order, then the listeners
// game code added at run time.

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
