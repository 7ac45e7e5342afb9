#pragma once
// The rectangle of an interface element relative to its parent's rectangle. Anchors are
// fractions of the parent rectangle; the pivot is a fraction of this one; anchoredPosition
// moves the pivot away from its anchor point and sizeDelta is the size beyond the anchors'
// span, both in reference pixels (scaled by the canvas's scale factor). The transform's
// rotation and scale play no part. An object without a RectTransform below a canvas
// covers its parent's rectangle.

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

    // This rectangle inside the given parent rectangle at the given canvas scale.
    Rect rectIn(const Rect& parent, float scale) const;

    // In screen pixels, through the parents up to the root canvas; empty outside a canvas.
    std::optional<Rect> screenRect() const { return rectOf(gameObject()); }
    static std::optional<Rect> rectOf(const GameObject& object);
};

}  // namespace ember
