/*
 * Registers the image's reflected data and keeps its fill fraction within 0 to 1.
 */
#include "engine/ui/Image.h"

#include "engine/math/MathUtil.h"

namespace ember {

EMBER_REGISTER(Image)

void Image::describe(Reflect<Image>& r) {
    r.field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount_, within(0, 1))
        .method("setFillAmount", &Image::setFillAmount);
}

// Clamped on reading too, since reflection is handed the raw member, not setFillAmount.
float Image::fillAmount() const {
    return math::clamp01(fillAmount_);
}

void Image::setFillAmount(float amount) {
    fillAmount_ = math::clamp01(amount);
}

}  // namespace ember
