/*
 * Reflects only the texture name; the run-time texture is left out.
 */
#include "engine/ui/RawImage.h"

namespace ember {

EMBER_REGISTER(RawImage)

void RawImage::describe(Reflect<RawImage>& r) {
    r.field("texture", &RawImage::texture);
}

}  // namespace ember
