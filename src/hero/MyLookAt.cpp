/*
 * Measures the distance to the target after each frame's updates, then either hides its object or
 * aims it and refreshes the label.
 */
#include "hero/MyLookAt.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"

namespace ember {

EMBER_REGISTER(MyLookAt)

void MyLookAt::describe(Reflect<MyLookAt>& r) {
    r.field("target", &MyLookAt::target)
        .field("distance", &MyLookAt::distance)
        .field("distTxt", &MyLookAt::distTxt);
}

// Halves go to the even number: 12.5 gives 12 and 13.5 gives 14. The value is whole before
// printing, so the format does no rounding of its own.
std::string MyLookAt::distanceText(float value) {
    char number[64];
    std::snprintf(number, sizeof number, "%.0f", static_cast<double>(math::roundHalfEven(value)));
    return std::string("Targets: ") + number + " M";
}

void MyLookAt::lateUpdate() {
    if (!target) return;
    const Vector3 targetPosition = target->position();
    distance = Vector3::distance(transform().position(), targetPosition);
    if (distance <= 2) {
        gameObject().setActive(false);
        return;
    }
    gameObject().setActive(true);
    transform().lookAt(targetPosition);
    if (!distTxt) return;
    const float shown = math::roundHalfEven(distance);
    // The stored value starts at -1, which no distance can equal, so the first pass makes the
    // text.
    if (shown != shownDistance_) {
        shownDistance_ = shown;
        shownText_ = distanceText(distance);
    }
    if (distTxt->text != shownText_) distTxt->setText(shownText_);
}

}  // namespace ember
