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

Rect RectTransform::rectIn(const Rect& parent, float scale) const {
    const Vector2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    const Vector2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    const Vector2 size = (hi - lo) + sizeDelta * scale;
    const Vector2 anchorPoint{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    const Vector2 pivotAt = anchorPoint + anchoredPosition * scale;
    return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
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
    const float scale = root->scaleFactor();
    for (std::size_t i = rootIndex; i-- > 0;)
        if (const RectTransform* rt = chain[i]->getComponent<RectTransform>())
            rect = rt->rectIn(rect, scale);
    return rect;
}

}  // namespace ember
