/*
 * Looks up a world's sky material afresh on each call, so a reference kept while a skybox is
 * enabled or disabled may no longer be the sky.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Skybox.h"

namespace ember {

Material& RenderSettings::skybox(World& world) {
    return world.system<RenderSettings>().skyboxMaterial();
}

Material& RenderSettings::skybox() {
    return skybox(World::current());
}

Material& RenderSettings::skyboxMaterial() {
    Skybox* s = activeSkybox();
    return s ? s->material : default_;
}

Material RenderSettings::defaultSky() {
    Material m;
    m.color = Color{0.5f, 0.5f, 0.5f};
    m.setFloat("_Rotation", 0);
    m.setFloat("_Exposure", 1);
    return m;
}

}  // namespace ember
