#pragma once
// Puts a sky material into its scene: while enabled, its material is the world's sky
// material (RenderSettings::skybox), so writes to the sky land in this field.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace ember {

class Skybox : public Component {
    EMBER_COMPONENT(Skybox, Component)

  public:
    Material material = RenderSettings::defaultSky();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace ember
