#pragma once
// Per-world render settings. The sky material belongs to the scene: it is the material of
// the scene's enabled Skybox component (the one enabled last, if several), so it comes and
// goes with the scene. Without one, a default material of the world stands in, so writes
// to the sky never fail.

#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace ember {

class Skybox;

class RenderSettings final : public WorldSystem {
  public:
    explicit RenderSettings(World&) {}

    // The sky material of the world.
    static Material& skybox(World& world);
    static Material& skybox();
    Material& skyboxMaterial();
    // The component whose material is the sky, or null while the default stands in.
    Skybox* activeSkybox() const { return skyboxes_.empty() ? nullptr : skyboxes_.back(); }

    // Grey, unrotated, exposure 1: what a sky starts as.
    static Material defaultSky();

  private:
    friend class Skybox;
    std::vector<Skybox*> skyboxes_;
    Material default_ = defaultSky();
};

}  // namespace ember
