#pragma once
// The rectangle of an interface element relative to its parent's rectangle. Anchors are
// fractions of the parent rectangle; the pivot is a fraction of this one; anchoredPosition
// moves the pivot away from its anchor point and sizeDelta is the size beyond the anchors'
// span, both in reference pixels (scaled by the canvas's scale factor). The transform's
// scale (its x, taken as uniform) grows or shrinks the rectangle about its pivot and
// everything laid out inside it, texts included; its rotation plays no part. An object
// without a RectTransform below a canvas covers its parent's rectangle.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace ember {

class RectTransform : public Component {
    EMBER_COMPONENT(RectTransform, Component)

  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // This rectangle inside the given parent rectangle at the given canvas scale, before the
    // transform's scale.
    Rect rectIn(const Rect& parent, float scale) const;
    // The rectangle as laid out: rectIn, then the transform's scale about the pivot; `scale`
    // becomes the scale of what lies inside it.
    Rect layout(const Rect& parent, float& scale) const;

    // In screen pixels, through the parents up to the root canvas; empty outside a canvas.
    std::optional<Rect> screenRect() const { return rectOf(gameObject()); }
    static std::optional<Rect> rectOf(const GameObject& object);
};

}  // namespace ember
