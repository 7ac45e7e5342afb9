#pragma once
// The root of an interface tree. Its rectangle is the whole screen; sizes and offsets of
// the rectangles below it are in reference pixels (1920x1080) and scale with the screen.
// The scale factor blends the width and height ratios logarithmically: matchWidthOrHeight
// 0 follows the width, 1 the height, 0.5 (the default) lies between, so a wider or taller
// screen than the reference neither crops nor shrinks the layout much.
// A canvas under another canvas is an ordinary rectangle of it: only root canvases sort.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace ember {

class Canvas : public Component {
    EMBER_COMPONENT(Canvas, Component)

  public:
    // Higher draws later, on top of lower ones.
    int sortOrder = 0;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;

    // From the world's interface system (see UiSystem::setScreenSize).
    Vector2 screenSize() const;
    float scaleFactor() const;
    Rect screenRect() const;
    // True when no canvas lies above this one.
    bool isRootCanvas() const;

    // Hands the frame's pointer presses and navigation keys to the interface system (once
    // per frame).
    void update() override;
};

}  // namespace ember
