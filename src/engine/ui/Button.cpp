#include "engine/ui/Button.h"

namespace ember {

EMBER_REGISTER(Button)

void Button::describe(Reflect<Button>& r) {
    r.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("navigable", &Button::navigable)
        .field("cancel", &Button::cancel)
        .method("click", &Button::click);
}

void Button::click() {
    if (!canClick()) return;
    // A handler may change the lists or destroy this button; work on copies.
    const std::vector<UiBinding> bindings = onClick;
    const auto listeners = listeners_;
    for (const UiBinding& b : bindings) b.invoke();
    for (const auto& l : listeners) l();
}

}  // namespace ember
