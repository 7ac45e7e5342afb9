#pragma once
// A small gameplay scene of level 1 (tests/gameplay/fixtures, no navigation mesh) into which
// tests copy the game's enemy templates, with a flame particle source (tagged "Fire") and a
// melee volume (named "hitBox") to touch them with.

#include <string>

#include "engine/kits/character/HeroController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayScene.h"

namespace ember::test {

struct EnemyScene {
    explicit EnemyScene(const SceneOptions& options = atLevel(1)) : s(options) {
        fire.setTag("Fire");
        hitBox.addComponent<BoxCollider>()->setTrigger(true);
        s.frame();  // the hero is placed; the enemies copied from now on start at once
    }
    GameObject& copy(const std::string& kind, const Vector3& at, float yaw = 0) {
        return s.world.instantiate(templates.get(kind), at, Quaternion::euler(0, yaw, 0));
    }
    template <class T>
    T& enemy(const std::string& kind, const Vector3& at, float yaw = 0) {
        return *copy(kind, at, yaw).getComponent<T>();
    }
    GameObject& heroObject() { return *s.gpm->player; }
    HeroController& hero() { return *heroObject().getComponent<HeroController>(); }
    Vector3 heroAt() { return heroObject().transform().position(); }
    // The hero `metres` in front of `enemy`, facing it.
    void heroBefore(const Component& enemy, float metres) { heroBefore(enemy.transform(), metres); }
    void heroBefore(const Transform& t, float metres) {
        Transform& h = heroObject().transform();
        h.setPosition(t.position() + t.forward() * metres);
        h.lookAt(t.position());
    }
    Collider& hit() { return *hitBox.getComponent<BoxCollider>(); }

    GameplayScene s;
    TemplateLibrary& templates = s.world.system<SceneManager>().templates();
    GameObject& fire = s.world.createObject("FlameParticles");
    GameObject& hitBox = s.world.createObject("hitBox");
};

}  // namespace ember::test
