#pragma once
// A behaviour with one described method of each argument kind; records its calls.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ember::test {

class UiTarget : public Behaviour {
    EMBER_COMPONENT(UiTarget, Behaviour)

  public:
    std::vector<std::string> calls;

    void ping() { calls.push_back("ping"); }
    void pauseGame(int n) { calls.push_back("pauseGame " + std::to_string(n)); }
    void setVolume(float v) { calls.push_back("setVolume " + std::to_string(v)); }
    void setMuted(bool b) { calls.push_back(b ? "setMuted true" : "setMuted false"); }
    void openPage(const std::string& s) { calls.push_back("openPage " + s); }
};

}  // namespace ember::test
