#pragma once
// Calls described methods of the components on its own object when the object starts, in
// order: how scene data starts behaviours that no code calls (a robot's patrol, a crouch
// cycle). In data: {"type": "StartCalls", "calls": [{"component": "RobotController",
// "method": "patrol"}]}.

#include <vector>

#include "engine/core/Component.h"
#include "engine/kits/MethodCall.h"

namespace ember {

class StartCalls : public Component {
    EMBER_COMPONENT(StartCalls, Component)

  public:
    std::vector<MethodCall> calls;

    void start() override;
};

}  // namespace ember
