/*
 * Looks up the object's own renderer on enable and sets its main colour to a random table entry;
 * without a renderer nothing is coloured.
 */
#include "hero/ChangeColor.h"

#include <array>

#include "engine/render/Renderer.h"

namespace ember {

EMBER_REGISTER(ChangeColor)

void ChangeColor::describe(Reflect<ChangeColor>& r) {
    r.method("randomColor", &ChangeColor::randomColor);
}

namespace {
constexpr std::array<Color, 4> kColors = {
    Color{0, 0, 1, 1},
    Color{1, 0, 0, 1},
    Color{0, 1, 0, 1},
    Color{1, 235.0f / 255, 4.0f / 255, 1},
};
}  // namespace

void ChangeColor::onEnable() {
    mat = getComponent<Renderer>();
    randomColor();
}

void ChangeColor::randomColor() {
    // The 4 goes with the size of kColors, so change both together.
    const Color& c = kColors[static_cast<std::size_t>(random().range(0, 4))];
    if (mat) mat->setColor(Material::kMainColor, c);
}

}  // namespace ember
