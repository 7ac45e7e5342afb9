/*
 * Turns rectangles into pairs of triangles in one vertex list, with batches marking runs of it.
 * quad and flat choose the look, and add does the appending.
 */
#include "engine/render/UiDrawList.h"

namespace ember {

void UiDrawList::add(UiLook look, const Rect& r, const Color& color, Vector2 uv0, Vector2 uv1,
                     const std::shared_ptr<const Texture>& texture, UiFill fill, float amount) {
    // Empty or fully clear rectangles leave before the batch check, so they never split a batch.
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    // Only the last batch may grow, since joining an earlier one would change the draw order:
    // looks Flat, Flat, Glyphs, Flat make three batches.
    if (batches.empty() || batches.back().look != look || batches.back().texture != texture)
        batches.push_back({texture, look, vertices.size(), 0});
    const float f = static_cast<float>(fill);
    // uv0 is the picture's corner at the rectangle's bottom left.
    const UiVertex a{{r.x, r.y}, uv0, {0, 0}, color, f, amount};
    const UiVertex b{{r.x + r.width, r.y}, {uv1.x, uv0.y}, {1, 0}, color, f, amount};
    const UiVertex c{{r.x + r.width, r.y + r.height}, uv1, {1, 1}, color, f, amount};
    const UiVertex d{{r.x, r.y + r.height}, {uv0.x, uv1.y}, {0, 1}, color, f, amount};
    // Both triangles run counter-clockwise and share the diagonal from a to c.
    vertices.insert(vertices.end(), {a, b, c, a, c, d});
    batches.back().count += 6;
}

void UiDrawList::quad(const Rect& r, const Color& color, Vector2 uv0, Vector2 uv1,
                      const std::shared_ptr<const Texture>& texture) {
    add(texture ? UiLook::Picture : UiLook::Glyphs, r, color, uv0, uv1, texture, UiFill::Solid, 1);
}

void UiDrawList::flat(const Rect& r, const Color& color, UiFill fill, float amount) {
    // A fill shape is tested before opacity, because its cut-away parts must show what is beneath
    // even at alpha 1.
    const UiLook look = fill != UiFill::Solid ? UiLook::Shaped
                        : color.a >= 1          ? UiLook::Opaque
                                                : UiLook::Flat;
    add(look, r, color, {}, {}, nullptr, fill, amount);
}

}  // namespace ember
