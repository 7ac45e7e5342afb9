#pragma once
// A component with nothing of its own, to own requests and routines in the web tests.

#include "engine/core/Behaviour.h"

namespace ember::test {

class WebClient : public Behaviour {
    EMBER_COMPONENT(WebClient, Behaviour)
};

}  // namespace ember::test
