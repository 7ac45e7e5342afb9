#pragma once
// The background music: the first object that carries it survives every scene load and
// keeps playing as its scene data set it up; copies in scenes visited later remove
// themselves at once, before they make a sound.

#include "engine/core/Behaviour.h"

namespace ember {

class BgSoundController : public Behaviour {
    EMBER_COMPONENT(BgSoundController, Behaviour)

  public:
    inline static Ref<BgSoundController> instance;
    static BgSoundController* Instance() { return instance.get(); }

    void awake() override;
};

}  // namespace ember
