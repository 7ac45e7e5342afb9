#pragma once
// A behaviour that counts the contact callbacks it receives and remembers who the other side
// was; optional reactions (destroy or deactivate) exercise callbacks that change the scene.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collision.h"

namespace ember::test {

class ContactProbe : public Behaviour {
    EMBER_COMPONENT(ContactProbe, Behaviour)

  public:
    int enters = 0, stays = 0, exits = 0, collisions = 0, particles = 0;
    std::vector<std::string> others;  // object names, in order of the callbacks
    Collision lastCollision;
    // Outlives the probe: "name:event:other" lines.
    std::vector<std::string>* journal = nullptr;
    // Reactions.
    bool destroySelfOnContact = false;
    Ref<GameObject> deactivateOnContact;

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onParticleCollision(GameObject& other) override;

  private:
    void react();
    void note(const char* event, const std::string& other);
};

}  // namespace ember::test
