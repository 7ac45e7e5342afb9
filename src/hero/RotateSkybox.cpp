/*
 * Computes the sky's angle from total time rather than adding steps: 10 s at 1.2 gives 12 degrees.
 */
#include "hero/RotateSkybox.h"

#include "engine/render/RenderSettings.h"

namespace ember {

EMBER_REGISTER(RotateSkybox)

void RotateSkybox::describe(Reflect<RotateSkybox>& r) {
    r.field("rotationSpeed", &RotateSkybox::rotationSpeed);
}

void RotateSkybox::update() {
    RenderSettings::skybox(world()).setFloat("_Rotation", time().time() * rotationSpeed);
}

}  // namespace ember
