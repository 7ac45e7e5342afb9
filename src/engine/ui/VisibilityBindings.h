#pragma once
// Calls bindings as its object is shown and hidden: what an interface element does on
// coming and going (the crawl joystick switches the hero's crawling pose on when it shows).
// Shown: enabled on an active object; hidden: the reverse, also when it is removed (though not
// towards targets removed with it, as in a scene unloading). In data:
//   {"type": "VisibilityBindings", "onShow": [BINDING, ...], "onHide": [BINDING, ...]}
// with bindings as buttons have them (UiBinding.h).

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiBinding.h"

namespace ember {

class VisibilityBindings : public Component {
    EMBER_COMPONENT(VisibilityBindings, Component)

  public:
    std::vector<UiBinding> onShow;
    std::vector<UiBinding> onHide;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace ember
