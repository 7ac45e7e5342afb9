#pragma once
// Turns a world's canvases into a UiDrawList, in the interface system's draw order:
// images (tinted, filled horizontally, vertically or radially), raw images, texts, and the
// looks of buttons (normal, hover, pressed, not interactable) as tints of the button's own
// graphic. Inside a slider, filled images show the slider's value (health bars). The
// keyboard's focus (UiNavigation) is a light frame round its button, drawn last.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/UiDrawList.h"

namespace ember {

class Button;
class GameObject;
class Graphic;
class World;

struct UiPointer {
    bool present = false;  // over the window
    Vector2 position;      // screen pixels, origin bottom-left
    bool held = false;
};

// A round control drawn over the interface (touch joystick, buttons), screen pixels.
struct UiDisc {
    Vector2 centre;
    float radius = 0;
    Color color;
    bool ring = false;
    std::string label;  // centred; empty for none
};

enum class ButtonLook { Normal, Hover, Pressed, Disabled };

class UiPainter {
  public:
    explicit UiPainter(const FontAtlas& font) : font_(font) {}

    void paint(World& world, const UiPointer& pointer, UiDrawList& out);

    // Round shapes and labels drawn over the interface (touch controls), screen pixels.
    void paintDiscs(const std::vector<UiDisc>& discs, UiDrawList& out) const;

    static ButtonLook lookOf(const Button& button, const Button* underPointer, bool held);
    static Color tint(const Color& color, ButtonLook look);

  private:
    void paintTree(const GameObject& o, const Rect& parent, float scale, float sliderFill);
    void paintGraphic(const Graphic& g, const Rect& r, float scale, float sliderFill,
                      const Color& color);
    void paintFocus(const Button& button);

    const FontAtlas& font_;
    UiDrawList* out_ = nullptr;
    const Button* hovered_ = nullptr;
    bool held_ = false;
};

}  // namespace ember
