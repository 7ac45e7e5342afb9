#pragma once
// On a hero model: shows the model parts or the skin of the chosen hero.

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace ember {

class LoadPlayer : public Behaviour {
    EMBER_COMPONENT(LoadPlayer, Behaviour)

  public:
    Material firstSkin, secondSkin, thirdSkin, fourthSkin, fifthSkin;  // heroes 1..5
    // Our models are sets of simple shapes, one material each: the model's material list
    // is its renderers in hierarchy order, and this is the index of the one that is skinned.
    int MaterialLayerNumber = 0;
    Ref<GameObject> firstObj, secondObj, thirdSObj, fourthObj;  // parts of heroes 1..4
    bool isMaterial = false;  // skin the model rather than switch its parts

    void start() override;

    void loadMaterial();
    void loadObject();
};

}  // namespace ember
