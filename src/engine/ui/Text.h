#pragma once
// A line or block of text. Not a pointer target by default, so labels on buttons let
// clicks through to the button.

#include <string>

#include "engine/ui/Graphic.h"

namespace ember {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
    EMBER_COMPONENT(Text, Graphic)

  public:
    Text() {
        raycastTarget = false;
        color = Color{0.196f, 0.196f, 0.196f};
    }

    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;

    void setText(const std::string& value) { text = value; }
};

}  // namespace ember
