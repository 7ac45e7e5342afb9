#pragma once
// The flashing light bar of an emergency vehicle: four steps of 0.1 s, started at once and
// repeated for the vehicle's life, each switching the four light groups of `siren`.

#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class SirenScript : public Behaviour {
    EMBER_COMPONENT(SirenScript, Behaviour)

  public:
    std::vector<Ref<GameObject>> siren;  // 4 light groups

    void start() override;

    void first();
    void second();
    void third();
    void fourth();

  private:
    void lights(bool a, bool b, bool c, bool d);
};

}  // namespace ember
