#pragma once
// The world's interface: the screen size every canvas lays out against, pointer hits and
// clicks. Draw order: root canvases by sortOrder (equal ones in creation order), and inside
// a canvas in hierarchy order (depth first), later on top. A hit is the topmost active
// Graphic with raycastTarget under the point; from it the nearest Button above (itself
// included) takes the click if it can; a slider, a panel or a button that cannot be clicked
// swallows it.
// The pointer clicks on release: a button is clicked when the pointer went down and came
// up over it, so sliding off a button cancels, as players expect. The keyboard and gamepad
// use it through navigation() (UiNavigation.h).

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiNavigation.h"

namespace ember {

class Button;
class Canvas;

struct Screen {
    int width = 1920;
    int height = 1080;
};

class UiSystem : public WorldSystem {
  public:
    explicit UiSystem(World& world) : world_(world), navigation_(*this) {}

    const Screen& screen() const { return screen_; }
    // Sizes below one pixel are raised to one.
    void setScreenSize(int width, int height);

    struct Hit {
        GameObject* object = nullptr;  // the topmost raycast target, if any
        Button* button = nullptr;      // the button it belongs to, if any
    };
    Hit raycast(Vector2 screenPoint) const;
    // Root canvases that are active and enabled, first drawn first.
    std::vector<Canvas*> canvasesInDrawOrder() const;

    // A press and release at the point; true when a button took the click.
    bool clickAt(Vector2 screenPoint);
    // Clicks the centre of the object's rectangle as a player would; warns, naming the
    // path, when the object is missing or inactive or something else takes the click.
    bool clickObject(std::string_view path);

    UiNavigation& navigation() { return navigation_; }

    // The pointer's presses and the navigation keys of this frame; called by the canvases,
    // acts once a frame.
    void processInput();

  private:
    World& world_;
    UiNavigation navigation_;
    Screen screen_;
    long pointerFrame_ = -1;
    Ref<Button> pressed_;
};

bool clickAt(World& world, Vector2 screenPoint);
bool clickObject(World& world, std::string_view path);

}  // namespace ember
