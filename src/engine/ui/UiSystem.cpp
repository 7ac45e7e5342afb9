/*
 * Finds what lies under a screen point and turns presses and releases there into button clicks.
 * raycast is the common core: it searches the canvases from the topmost down, and pointer input,
 * scripted clicks and keyboard navigation all judge reach by it. processInput is the frame's
 * entry; it remembers the pressed button until the release, then hands the same input to the
 * navigation.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace ember {
namespace {

bool isTarget(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()))
            if (g->raycastTarget && g->isActiveAndEnabled() && !g->isBeingDestroyed()) return true;
    return false;
}

// Depth first in draw order; the last hit found is the topmost.
void hitInTree(GameObject& o, const Rect& parentRect, float scale, Vector2 p, GameObject*& hit) {
    // An inactive object takes its whole subtree out of the search.
    if (!o.activeInHierarchy()) return;
    const RectTransform* rt = o.getComponent<RectTransform>();
    // An object without a RectTransform passes its parent's rectangle on, so its children lay out
    // as if it were not there.
    const Rect rect = rt ? rt->layout(parentRect, scale) : parentRect;
    if (rect.contains(p) && isTarget(o)) hit = &o;
    // Children are tried even when the point misses this object, so a child sticking out of its
    // parent can still be hit.
    for (const Transform* child : o.transform().children())
        hitInTree(child->gameObject(), rect, scale, p, hit);
}

// Nearest Button from the hit upwards; a Slider on the way takes the click itself.
Button* owningButton(const GameObject& hit) {
    for (const Transform* t = &hit.transform(); t; t = t->parent()) {
        // Button is tested before Slider, so an object carrying both yields its button, while a
        // slider nested inside a button keeps the click from that button.
        if (Button* b = t->gameObject().getComponent<Button>()) return b;
        if (t->gameObject().getComponent<Slider>()) return nullptr;
    }
    return nullptr;
}

// Also finds inactive objects, so a warning can say which it is.
GameObject* findAny(const World& world, std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    GameObject* inactive = nullptr;
    for (const auto& o : world.objects()) {
        if (o->isTemplate() || o->name() != first) continue;
        GameObject* found = o.get();
        if (slash != std::string_view::npos) {
            // A path with a slash starts at a root object; a bare name matches an object at any
            // depth.
            if (o->transform().parent()) continue;
            Transform* t = o->transform().find(path.substr(slash + 1));
            found = t ? &t->gameObject() : nullptr;
        }
        if (!found) continue;
        if (found->activeInHierarchy()) return found;
        // An active match returns at once; the first inactive one is kept in case no active one
        // turns up.
        if (!inactive) inactive = found;
    }
    return inactive;
}

}  // namespace

void UiSystem::setScreenSize(int width, int height) {
    screen_.width = std::max(1, width);
    screen_.height = std::max(1, height);
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (Canvas* c : world_.findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

UiSystem::Hit UiSystem::raycast(Vector2 p) const {
    const auto canvases = canvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas& c = **it;
        GameObject* hit = nullptr;
        // The canvas's own rectangle is the screen, whatever RectTransform it carries.
        const Rect screen = c.screenRect();
        // The canvas's own graphic is tested before its children, so whatever they hit replaces
        // it.
        if (screen.contains(p) && isTarget(c.gameObject())) hit = &c.gameObject();
        for (const Transform* child : c.transform().children())
            hitInTree(child->gameObject(), screen, c.scaleFactor(), p, hit);
        // The first canvas with a hit ends the search even when no button belongs to it, which is
        // how a plain panel blocks the canvases below.
        if (hit) return {hit, owningButton(*hit)};
    }
    return {};
}

bool UiSystem::clickAt(Vector2 p) {
    const Hit hit = raycast(p);
    if (!hit.button || !hit.button->canClick()) return false;
    hit.button->click();
    return true;
}

bool UiSystem::clickObject(std::string_view path) {
    const std::string name(path);
    GameObject* o = findAny(world_, path);
    if (!o) {
        Log::warning("click " + name + ": no such object");
        return false;
    }
    if (!o->activeInHierarchy()) {
        Log::warning("click " + name + ": the object is inactive");
        return false;
    }
    const std::optional<Rect> rect = RectTransform::rectOf(*o);
    if (!rect) {
        Log::warning("click " + name + ": the object is not on a canvas");
        return false;
    }
    // Worked out before the click, because clicking may rearrange the objects it is found from.
    Button* wanted = owningButton(*o);
    const Hit hit = raycast(rect->center());
    const bool clicked = hit.button && hit.button->canClick();
    // The click goes to whichever button is really there, as a player's would; hitting another one
    // than wanted still clicks it, then warns and returns false.
    if (clicked) hit.button->click();
    if (!hit.object) {
        Log::warning("click " + name + ": nothing under the pointer takes clicks there");
    } else if (hit.button != wanted || (!wanted && hit.object != o)) {
        Log::warning("click " + name + ": " + hit.object->path() + " received the click");
    } else if (!clicked) {
        Log::warning("click " + name + ": the button is not interactable");
    }
    return clicked && hit.button == wanted;
}

void UiSystem::processInput() {
    const long frame = world_.time().frameCount();
    // Several canvases may call this in one frame; without the guard a single release would click
    // repeatedly and the navigation would step more than once.
    if (frame == pointerFrame_) return;
    pointerFrame_ = frame;
    const Input& in = world_.system<Input>();
    if (in.pointerDown() || in.pointerUp()) {
        const Hit hit = raycast(in.pointerPosition());
        // Down is handled before up, so a press and release within one frame still make a click.
        if (in.pointerDown()) pressed_ = hit.button && hit.button->canClick() ? hit.button : nullptr;
        if (in.pointerUp()) {
            Button* b = pressed_.get();
            // A release uses up the press wherever it lands, so a later release cannot click the
            // old button.
            pressed_ = nullptr;
            // canClick is asked again because the button may have been disabled while it was held.
            if (b && b == hit.button && b->canClick()) b->click();
        }
    }
    navigation_.step(in, world_.time().unscaledTimeExact());
}

bool clickAt(World& world, Vector2 screenPoint) {
    return world.system<UiSystem>().clickAt(screenPoint);
}

bool clickObject(World& world, std::string_view path) {
    return world.system<UiSystem>().clickObject(path);
}

}  // namespace ember
