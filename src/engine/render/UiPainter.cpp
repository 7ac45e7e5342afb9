/*
 * Walks the canvases depth first and appends their quads to a draw list. paint stores the list,
 * the hovered button and the held state in members, paintTree lays out each object within its
 * parent's rectangle before going on to its children, and paintGraphic turns one graphic into
 * quads. The private methods write through out_, which is set only while paint runs; paintDiscs
 * takes its own list and can be called on its own.
 */
#include "engine/render/UiPainter.h"

#include <algorithm>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace ember {
namespace {
constexpr float kFocusWidth = 6;  // reference pixels
constexpr Color kFocusColour{1, 0.88f, 0.4f, 1};
}  // namespace

// Disabled is tested first, so a button that can't be clicked shows neither hover nor press. A
// null underPointer leaves clickable buttons Normal.
ButtonLook UiPainter::lookOf(const Button& button, const Button* underPointer, bool held) {
    if (!button.canClick()) return ButtonLook::Disabled;
    if (&button != underPointer) return ButtonLook::Normal;
    return held ? ButtonLook::Pressed : ButtonLook::Hover;
}

Color UiPainter::tint(const Color& c, ButtonLook look) {
    switch (look) {
        // A quarter of the way to white with alpha kept: a channel of 0.4 becomes 0.55.
        case ButtonLook::Hover: return Color::lerp(c, Color{1, 1, 1, c.a}, 0.25f);
        case ButtonLook::Pressed: return Color{c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
        case ButtonLook::Disabled: {
            // The mean of the channels at 80 percent: (1, 0.5, 0) gives 0.5 * 0.8 = 0.4 for each.
            const float grey = (c.r + c.g + c.b) / 3 * 0.8f;
            return Color{grey, grey, grey, c.a * 0.5f};
        }
        case ButtonLook::Normal: break;
    }
    return c;
}

void UiPainter::paintDiscs(const std::vector<UiDisc>& discs, UiDrawList& out) const {
    for (const UiDisc& d : discs) {
        const Rect r{d.centre.x - d.radius, d.centre.y - d.radius, d.radius * 2, d.radius * 2};
        out.flat(r, d.color, d.ring ? UiFill::Ring : UiFill::Disc);
        if (d.label.empty()) continue;
        const float size = d.radius * 0.6f;
        // Twice the disc's width, so a label has room past the rim: radius 50 gives text of size
        // 30 in a box 200 by 60.
        const Rect box{d.centre.x - d.radius * 2, d.centre.y - size, d.radius * 4, size * 2};
        for (const FontAtlas::PlacedGlyph& p : font_.layout(d.label, size, box, TextAlignment::MiddleCenter))
            out.quad(p.rect, Color{1, 1, 1, d.color.a}, {p.u0, p.v1}, {p.u1, p.v0});
    }
}

void UiPainter::paint(World& world, const UiPointer& pointer, UiDrawList& out) {
    out_ = &out;
    UiSystem& ui = world.system<UiSystem>();
    hovered_ = pointer.present ? ui.raycast(pointer.position).button : nullptr;
    held_ = pointer.held;
    for (const Canvas* c : ui.canvasesInDrawOrder()) {
        const Rect screen = c->screenRect();
        const float scale = c->scaleFactor();
        // Graphics on the canvas object itself fill the whole screen rectangle and get no button
        // tint. The -1 says that no slider lies above.
        for (const auto& comp : c->gameObject().components())
            if (const auto* g = dynamic_cast<const Graphic*>(comp.get()))
                if (g->isActiveAndEnabled()) paintGraphic(*g, screen, scale, -1, g->color);
        for (const Transform* child : c->transform().children())
            paintTree(child->gameObject(), screen, scale, -1);
    }
    if (const Button* f = ui.navigation().current()) paintFocus(*f);
    // Dropped so that no pointer to the caller's list outlives the call.
    out_ = nullptr;
}

// A frame round the focused button; it is reachable, so nothing covers it.
void UiPainter::paintFocus(const Button& button) {
    const std::optional<Rect> r = RectTransform::rectOf(button.gameObject());
    const Canvas* canvas = nullptr;
    // Climbs past nested canvases to the root one, whose scale factor sizes the frame.
    for (const Transform* t = &button.transform(); t && !canvas; t = t->parent())
        if (const Canvas* c = t->gameObject().getComponent<Canvas>(); c && c->isRootCanvas()) canvas = c;
    if (!r || !canvas) return;
    // Never thinner than 2 pixels: at scale 0.25 the width would be 1.5, so 2 is used.
    const float w = std::max(2.0f, kFocusWidth * canvas->scaleFactor());
    const Vector2 solid = font_.solidUv();
    const Rect o{r->x - w, r->y - w, r->width + 2 * w, r->height + 2 * w};
    // The strips overlap at the corners, which doesn't show because the colour is opaque.
    for (const Rect& edge : {Rect{o.x, o.y, o.width, w}, Rect{o.x, o.y + o.height - w, o.width, w},
                             Rect{o.x, o.y, w, o.height}, Rect{o.x + o.width - w, o.y, w, o.height}})
        out_->quad(edge, kFocusColour, solid, solid);
}

void UiPainter::paintTree(const GameObject& o, const Rect& parent, float scale, float sliderFill) {
    // An inactive object ends the walk here, so nothing below it is laid out or drawn.
    if (!o.activeInHierarchy()) return;
    const RectTransform* rt = o.getComponent<RectTransform>();
    // An object without a RectTransform hands its parent's rectangle on unchanged.
    const Rect rect = rt ? rt->layout(parent, scale) : parent;
    // Replaces the value passed down for this object and its subtree, so the nearest enabled
    // slider wins.
    if (const Slider* s = o.getComponent<Slider>(); s && s->isActiveAndEnabled())
        sliderFill = s->normalizedValue();
    const Button* button = o.getComponent<Button>();
    bool tinted = false;
    for (const auto& comp : o.components()) {
        const auto* g = dynamic_cast<const Graphic*>(comp.get());
        // Skipped before the tint is given out, so the tint goes to the first graphic that is
        // painted.
        if (!g || !g->isActiveAndEnabled() || g->isBeingDestroyed()) continue;
        Color color = g->color;
        // A button's looks show on its first graphic, as a tint of that graphic's colour.
        if (button && button->isActiveAndEnabled() && !tinted) {
            color = tint(color, lookOf(*button, hovered_, held_));
            tinted = true;
        }
        paintGraphic(*g, rect, scale, sliderFill, color);
    }
    for (const Transform* child : o.transform().children())
        paintTree(child->gameObject(), rect, scale, sliderFill);
}

void UiPainter::paintGraphic(const Graphic& g, const Rect& r, float scale, float sliderFill,
                             const Color& color) {
    if (const auto* text = dynamic_cast<const Text*>(&g)) {
        const float size = static_cast<float>(text->fontSize) * scale;
        for (const FontAtlas::PlacedGlyph& p : font_.layout(text->text, size, r, text->alignment))
            // The atlas runs top-down, screen y runs up: the glyph's bottom is its v1.
            out_->quad(p.rect, color, {p.u0, p.v1}, {p.u1, p.v0});
        return;
    }
    if (const auto* raw = dynamic_cast<const RawImage*>(&g)) {
        const auto& tex = raw->runtimeTexture();
        // Without a valid texture the rectangle shows the plain colour instead.
        if (tex && tex->valid())
            out_->quad(r, color, {0, 0}, {1, 1}, tex);  // rows bottom-up, as the screen
        else
            out_->flat(r, color);
        return;
    }
    const auto* image = dynamic_cast<const Image*>(&g);
    if (!image) return;
    float amount = image->fillAmount();
    // Zero is a real slider value, so only a negative one means no slider. Images without a fill
    // method stay whole inside a slider.
    if (sliderFill >= 0 && image->fillMethod != FillMethod::None) amount = sliderFill;
    switch (image->fillMethod) {
        case FillMethod::None: out_->flat(r, color); break;
        // Horizontal and vertical fills shrink the rectangle from its left or bottom edge, so
        // width 200 at 0.25 draws 50. The radial fill keeps the rectangle and passes the amount on
        // with the vertices.
        case FillMethod::Horizontal: out_->flat({r.x, r.y, r.width * amount, r.height}, color); break;
        case FillMethod::Vertical: out_->flat({r.x, r.y, r.width, r.height * amount}, color); break;
        case FillMethod::Radial360: out_->flat(r, color, UiFill::Radial, amount); break;
    }
}

}  // namespace ember
