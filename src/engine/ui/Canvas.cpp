/*
 * Supplies a canvas's screen rectangle and scale factor, both computed on each call from the
 * interface system's current screen size, so nothing here goes stale on a resize.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace ember {

EMBER_REGISTER(Canvas)

void Canvas::describe(Reflect<Canvas>& r) {
    r.field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

Vector2 Canvas::screenSize() const {
    const Screen& s = world().system<UiSystem>().screen();
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

// Blending logarithms makes a doubled and a halved ratio cancel out. At 3840x1080 against
// 1920x1080 the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41. A reference side of
// zero or less gives 1 and avoids the division.
float Canvas::scaleFactor() const {
    const Vector2 screen = screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Rect Canvas::screenRect() const {
    const Vector2 s = screenSize();
    return {0, 0, s.x, s.y};
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::update() {
    world().system<UiSystem>().processInput();
}

}  // namespace ember
