#pragma once
// On the vehicles and pedestrians of the traffic (`vehicle`, `human`): removes its object
// when it is far from the player the traffic manager tracks and no camera sees it, and
// makes a traffic vehicle destructible. The hero's gun (explode), fire powers (damage),
// flames (particle collisions from "Fire") and body blows (a collision with "Player") count
// hits on one counter, each path destroying the vehicle when the counter stands at its own
// threshold; missiles and projectiles (explodeMissile) blow it up at once. A destroyed
// vehicle burns, stops, is removed a few seconds later and adds one to the run's count of
// destroyed cars, once per destruction. From its first hit on, a vehicle's `smoke` is lit
// and stays on until the vehicle is removed with it.
//
// The traffic manager's live count of its kind is lowered once, whichever way the object
// goes (the clean-up, destroyCar, or anything else that removes it).

#include "engine/core/Behaviour.h"

namespace ember {

class Renderer;
class TrafficManager;

class DestroyGameObject : public Behaviour {
    EMBER_COMPONENT(DestroyGameObject, Behaviour)

  public:
    float clearDistance = 150;
    Ref<GameObject> myRoot;  // what the clean-up removes
    Ref<Renderer> myBody;    // whose visibility the clean-up tests
    Ref<GameObject> explosion;
    Ref<GameObject> fire;
    Ref<GameObject> smoke;
    bool human = false;
    bool vehicle = false;
    int hitCount = 0;

    // Hit thresholds: the destruction comes when hitCount stands at one of these.
    static constexpr int kGunHits = 3;
    static constexpr int kBodyBlows = 3;
    static constexpr int kFireHits = 1;
    static constexpr int kFlameHits = 75;

    void explode();
    void explodeMissile();
    void damage();
    void destroyCar();

    void start() override;
    void update() override;
    void onParticleCollision(GameObject& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onDestroy() override;

  private:
    // One hit of a path with threshold `t`: true when it destroys.
    bool hit(int t);
    void blast();
    void smokeUp();
    void countedDestruction();
    void stopTraffic();
    void removeNow(GameObject& o);
    // Lowers the traffic manager's count of this object's kind, once.
    void release();
    TrafficManager* manager();
    Ref<TrafficManager> manager_;
    bool released_ = false;
};

}  // namespace ember
