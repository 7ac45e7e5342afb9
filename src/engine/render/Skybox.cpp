/*
 * Enters a skybox in its world's render settings while it is enabled.
 */
#include "engine/render/Skybox.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"

namespace ember {

EMBER_REGISTER(Skybox)

void Skybox::describe(Reflect<Skybox>& r) {
    r.field("material", &Skybox::material);
}

void Skybox::onEnable() {
    auto& list = world().system<RenderSettings>().skyboxes_;
    // Erased first, so enabling again moves it to the back, where activeSkybox looks, without a
    // duplicate.
    std::erase(list, this);
    list.push_back(this);
}

void Skybox::onDisable() {
    if (RenderSettings* rs = world().findSystem<RenderSettings>()) std::erase(rs->skyboxes_, this);
}

}  // namespace ember
