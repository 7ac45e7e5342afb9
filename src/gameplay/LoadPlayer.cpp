/*
 * Applies the chosen hero's look to a model once, at start. Depending on isMaterial it either
 * recolours one renderer or switches between four part objects, and both paths read the hero
 * number from GameConstants::activeCharacter.
 */
#include "gameplay/LoadPlayer.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/render/Renderer.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(LoadPlayer)

void LoadPlayer::describe(Reflect<LoadPlayer>& r) {
    r.field("firstSkin", &LoadPlayer::firstSkin)
        .field("secondSkin", &LoadPlayer::secondSkin)
        .field("thirdSkin", &LoadPlayer::thirdSkin)
        .field("fourthSkin", &LoadPlayer::fourthSkin)
        .field("fifthSkin", &LoadPlayer::fifthSkin)
        .field("MaterialLayerNumber", &LoadPlayer::MaterialLayerNumber)
        .field("firstObj", &LoadPlayer::firstObj)
        .field("secondObj", &LoadPlayer::secondObj)
        .field("thirdSObj", &LoadPlayer::thirdSObj)
        .field("fourthObj", &LoadPlayer::fourthObj)
        .field("isMaterial", &LoadPlayer::isMaterial)
        .method("loadMaterial", &LoadPlayer::loadMaterial)
        .method("loadObject", &LoadPlayer::loadObject);
}

void LoadPlayer::start() {
    if (isMaterial)
        loadMaterial();
    else
        loadObject();
}

void LoadPlayer::loadMaterial() {
    const int hero = GameConstants::activeCharacter;
    const std::array<const Material*, 5> skins = {&firstSkin, &secondSkin, &thirdSkin, &fourthSkin,
                                                  &fifthSkin};
    // A hero outside 1..5 keeps the colours the model came with.
    if (hero < 1 || hero > static_cast<int>(skins.size())) {
        Log::info("def mat");
        return;
    }
    // Inactive renderers are included so that MaterialLayerNumber counts the same slots whichever
    // parts are switched off.
    std::vector<Renderer*> slots = gameObject().getComponentsInChildren<Renderer>(true);
    if (MaterialLayerNumber < 0 || MaterialLayerNumber >= static_cast<int>(slots.size())) {
        Log::error("LoadPlayer on \"" + gameObject().name() + "\": MaterialLayerNumber " +
                   std::to_string(MaterialLayerNumber) + " but the model has " +
                   std::to_string(slots.size()) + " materials");
        return;
    }
    // Only the colour is copied, not the whole material. Hero 3, for example, takes the colour of
    // skins[2], thirdSkin.
    slots[static_cast<std::size_t>(MaterialLayerNumber)]->color =
        skins[static_cast<std::size_t>(hero - 1)]->color;
}

void LoadPlayer::loadObject() {
    const int hero = GameConstants::activeCharacter;
    // Hero 1 changes nothing, so his parts must already be set up correctly in the scene.
    if (hero == 1) return;
    if (hero < 1 || hero > 4) {
        Log::info("def obj");
        return;
    }
    const std::array<Ref<GameObject>, 4> parts = {firstObj, secondObj, thirdSObj, fourthObj};
    // Hero 3 turns index 2 on and 0, 1 and 3 off; unset parts are skipped.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i]) parts[i]->setActive(static_cast<int>(i) == hero - 1);
}

}  // namespace ember
