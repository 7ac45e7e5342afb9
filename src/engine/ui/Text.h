#pragma once
// A line or block of text. Not a pointer target by default, so labels on buttons let
// clicks through to the button.

#include <string>

#include "engine/core/EnumNames.h"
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
constexpr EnumNames<TextAlignment, 9> enumNames(TextAlignment) {
    using A = TextAlignment;
    return {{{{A::UpperLeft, "UpperLeft"},
              {A::UpperCenter, "UpperCenter"},
              {A::UpperRight, "UpperRight"},
              {A::MiddleLeft, "MiddleLeft"},
              {A::MiddleCenter, "MiddleCenter"},
              {A::MiddleRight, "MiddleRight"},
              {A::LowerLeft, "LowerLeft"},
              {A::LowerCenter, "LowerCenter"},
              {A::LowerRight, "LowerRight"}}}};
}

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
