#pragma once
// A behaviour that records what the engine calls on it, for lifecycle tests.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ember::test {

class Probe : public Behaviour {
    EMBER_COMPONENT(Probe, Behaviour)

public:
    // Shared by every probe of a test: "name:event".
    static std::vector<std::string>& events();

    std::string label = "probe";
    int counter = 0;
    Ref<GameObject> other;
    Ref<Probe> peer;
    std::vector<Ref<Transform>> points;

    void awake() override { record("awake"); }
    void onEnable() override { record("enable"); }
    void start() override { record("start"); }
    void fixedUpdate() override { record("fixed"); }
    void update() override { record("update"); }
    void lateUpdate() override { record("late"); }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }
    void onApplicationQuit() override { record("quit"); }

    void ping() { record("ping"); }
    void add(int n) { counter += n; }
    Routine waitTwice();

private:
    void record(const char* what) { events().push_back(label + ":" + what); }
};

// Only counts frames; used where a probe's event log would be noise.
class Counter : public Behaviour {
    EMBER_COMPONENT(Counter, Behaviour)

public:
    int updates = 0;
    void update() override { ++updates; }
};

// Keeps one instance alive across scene loads, as the game's managers do.
class Singleton : public Behaviour {
    EMBER_COMPONENT(Singleton, Behaviour)

public:
    static Ref<Singleton>& instance();
    void awake() override;
};

}  // namespace ember::test
