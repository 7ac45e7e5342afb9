/*
 * Registers the drawn elements' shared base and its two reflected fields.
 */
#include "engine/ui/Graphic.h"

namespace ember {

EMBER_REGISTER(Graphic)

void Graphic::describe(Reflect<Graphic>& r) {
    r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace ember
