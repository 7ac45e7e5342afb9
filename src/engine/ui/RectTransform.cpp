/*
 * Turns anchors, pivot and offsets into screen rectangles. rectOf climbs from an object to its
 * topmost canvas, then comes back down, passing each rectangle and the running scale through
 * layout, which builds on rectIn. Nothing is cached, so each query walks the parents again.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/ui/Canvas.h"

namespace ember {

EMBER_REGISTER(RectTransform)

void RectTransform::describe(Reflect<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

// With the default anchors, pivot and sizeDelta, a 1920x1080 parent at 0,0 and scale 2, both
// anchors fall on (960, 540), the size is 200x200 and the corner lands at (860, 440).
Rect RectTransform::rectIn(const Rect& parent, float scale) const {
    const Vector2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    const Vector2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    const Vector2 size = (hi - lo) + sizeDelta * scale;
    const Vector2 anchorPoint{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    const Vector2 pivotAt = anchorPoint + anchoredPosition * scale;
    return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

Rect RectTransform::layout(const Rect& parent, float& scale) const {
    const Rect r = rectIn(parent, scale);
    const float own = transform().localScale().x;
    if (own == 1) return r;
    // Changed only after rectIn has used the incoming scale: an element's own scale must not count
    // twice in its own rectangle, only carry on to its children.
    scale *= own;
    const Vector2 pivotAt{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
    const float w = r.width * own, h = r.height * own;
    return {pivotAt.x - w * pivot.x, pivotAt.y - h * pivot.y, w, h};
}

std::optional<Rect> RectTransform::rectOf(const GameObject& object) {
    // The chain from the object up to the topmost canvas, then down again.
    std::vector<const GameObject*> chain;
    const Canvas* root = nullptr;
    std::size_t rootIndex = 0;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        if (const Canvas* c = t->gameObject().getComponent<Canvas>()) {
            root = c;
            rootIndex = chain.size() - 1;
        }
    }
    if (!root) return std::nullopt;
    Rect rect = root->screenRect();
    float scale = root->scaleFactor();
    // Starts just below the root, whose rectangle is the whole screen whatever its own
    // RectTransform says. Objects without a RectTransform leave both rect and scale as they were.
    for (std::size_t i = rootIndex; i-- > 0;)
        if (const RectTransform* rt = chain[i]->getComponent<RectTransform>())
            rect = rt->layout(rect, scale);
    return rect;
}

}  // namespace ember
