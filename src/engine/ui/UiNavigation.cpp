/*
 * Keeps one button focused and lets held directions, Tab, Return and Escape act on it or on a
 * cancel button. Everything rests on one test: a raycast at a button's centre must come back to
 * that same button, so covered buttons drop out without any bookkeeping. Moving, stepping and
 * submitting first go through focused(), which replaces a focus that has become unreachable. step
 * runs once a frame and carries the held direction and the time of its next repeat from one frame
 * to the next.
 */
#include "engine/ui/UiNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace ember {
namespace {

void collect(const GameObject& o, std::vector<Button*>& out) {
    if (!o.activeInHierarchy()) return;
    if (Button* b = o.getComponent<Button>()) out.push_back(b);
    for (const Transform* child : o.transform().children()) collect(child->gameObject(), out);
}

std::optional<Vector2> centreOf(const Button& b) {
    const std::optional<Rect> r = RectTransform::rectOf(b.gameObject());
    if (!r) return std::nullopt;
    return r->center();
}

// From the point `from` to the rectangle `to`: how far its centre lies along the direction,
// and how far the rectangle lies off to the side (0 when the direction's line crosses it,
// so a wide button straight below counts as straight below).
std::pair<float, float> along(NavDirection dir, Vector2 from, const Rect& to) {
    const Vector2 d = to.center() - from;
    const bool vertical = dir == NavDirection::Up || dir == NavDirection::Down;
    const float c = vertical ? from.x : from.y;
    const float lo = vertical ? to.x : to.y;
    const float hi = lo + (vertical ? to.width : to.height);
    // At most one of the two differences is positive. Going Up from x = 100 to a rectangle
    // spanning 150 to 250 gives max(0, 50, -150) = 50; one spanning 50 to 250 gives 0.
    const float across = std::max({0.0f, lo - c, c - hi});
    switch (dir) {
        case NavDirection::Up:
            return {d.y, across};
        case NavDirection::Down:
            return {-d.y, across};
        case NavDirection::Right:
            return {d.x, across};
        case NavDirection::Left:
            return {-d.x, across};
    }
    return {0, 0};
}

}  // namespace

bool UiNavigation::isReachable(const Button& b) const {
    // The cheap tests come first because the raycast below walks the canvases, and reachable()
    // pays for one per candidate.
    if (!b.navigable || !b.canClick() || b.isBeingDestroyed()) return false;
    const std::optional<Vector2> c = centreOf(b);
    return c && ui_.raycast(*c).button == &b;
}

std::vector<Button*> UiNavigation::reachable() const {
    std::vector<Button*> all;
    for (Canvas* c : ui_.canvasesInDrawOrder()) collect(c->gameObject(), all);
    std::vector<Button*> out;
    for (Button* b : all)
        if (isReachable(*b)) out.push_back(b);
    return out;
}

Button* UiNavigation::focused() {
    if (Button* f = focused_.get(); f && isReachable(*f)) return f;
    const std::vector<Button*> all = reachable();
    // The list holds reachable buttons only, so its front needs no second test; an empty list
    // clears the focus.
    focused_ = all.empty() ? nullptr : all.front();
    return focused_.get();
}

Button* UiNavigation::current() const {
    Button* f = focused_.get();
    return f && isReachable(*f) ? f : nullptr;
}

bool UiNavigation::focus(Button& button) {
    if (!isReachable(button)) return false;
    focused_ = &button;
    return true;
}

bool UiNavigation::move(NavDirection direction) {
    Button* from = focused();
    if (!from) return false;
    // A reachable button has a centre, since isReachable demands one, so this optional and the
    // rectangles below are dereferenced without a test.
    const std::optional<Vector2> c = centreOf(*from);
    const Screen& s = ui_.screen();
    const float span = static_cast<float>(
        direction == NavDirection::Up || direction == NavDirection::Down ? s.height : s.width);
    // The nearest that way, sideways offsets counting double so that a button straight
    // ahead beats a closer one off to the side; past the edge, round to the far side.
    Button* best = nullptr;
    Button* wrapped = nullptr;
    float bestScore = std::numeric_limits<float>::max(), wrapScore = bestScore;
    for (Button* b : reachable()) {
        if (b == from) continue;
        const auto [ahead, across] = along(direction, *c, *RectTransform::rectOf(b->gameObject()));
        const float sideways = 2 * across;
        // A button must lie more than one unit ahead to count as that way; level ones and those
        // behind compete for the wrap instead.
        if (ahead > 1) {
            if (ahead + sideways < bestScore) {
                bestScore = ahead + sideways;
                best = b;
            }
        } else if (ahead + span + sideways < wrapScore) {
            wrapScore = ahead + span + sideways;
            wrapped = b;
        }
    }
    Button* to = best ? best : wrapped;
    if (!to) return false;
    focused_ = to;
    return true;
}

bool UiNavigation::next(bool backwards) {
    Button* from = focused();
    if (!from) return false;
    const std::vector<Button*> all = reachable();
    std::size_t i = 0;
    while (i < all.size() && all[i] != from) ++i;
    const std::size_t n = all.size();
    // from is reachable and so is in the list, which keeps n above zero. Adding n before
    // subtracting stops the unsigned index from going below zero: with i = 0 and n = 3, backwards
    // gives 2. A lone button leads to itself, which returns false.
    focused_ = all[backwards ? (i + n - 1) % n : (i + 1) % n];
    return focused_.get() != from;
}

bool UiNavigation::submit() {
    // With no valid focus this picks the first reachable button and clicks it in the same call.
    Button* b = focused();
    if (!b) return false;
    b->click();
    return true;
}

bool UiNavigation::cancel() {
    std::vector<Button*> all;
    for (Canvas* c : ui_.canvasesInDrawOrder()) collect(c->gameObject(), all);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Button& b = **it;
        // navigable is not asked for, so a cancel button kept out of arrow navigation still
        // answers Escape.
        if (!b.cancel || !b.canClick()) continue;
        const std::optional<Vector2> c = centreOf(b);
        if (!c || ui_.raycast(*c).button != &b) continue;
        b.click();
        return true;
    }
    return false;
}

void UiNavigation::step(const Input& in, double now) {
    if (shown_) focused();
    const float t = settings.axisThreshold;
    // Keys and axes together: an arrow key that also drives an axis moves once.
    float x = in.getAxis(settings.horizontalAxis), y = in.getAxis(settings.verticalAxis);
    // A key counts as a full deflection. With opposite keys held the later line wins: Left over
    // Right, Down over Up.
    if (in.getKey(Key::Right)) x = std::max(x, 1.0f);
    if (in.getKey(Key::Left)) x = std::min(x, -1.0f);
    if (in.getKey(Key::Up)) y = std::max(y, 1.0f);
    if (in.getKey(Key::Down)) y = std::min(y, -1.0f);
    int dir = -1;
    // Equal deflections go to the vertical, so a perfect diagonal gives one move and not two.
    if (std::fabs(y) > t && std::fabs(y) >= std::fabs(x))
        dir = static_cast<int>(y > 0 ? NavDirection::Up : NavDirection::Down);
    else if (std::fabs(x) > t)
        dir = static_cast<int>(x > 0 ? NavDirection::Right : NavDirection::Left);
    // A new direction moves at once and starts the long delay; letting go stores -1, so pressing
    // the same way again also moves at once. Held from 10.0 with the default settings, moves come
    // at about 10.0, 10.4 and 10.52. The next time is counted from now, so a slow frame yields one
    // move and no burst.
    if (dir != heldDirection_) {
        heldDirection_ = dir;
        nextRepeat_ = now + settings.repeatDelay;
        if (dir >= 0) move(static_cast<NavDirection>(dir));
    } else if (dir >= 0 && now >= nextRepeat_) {
        nextRepeat_ = now + settings.repeatInterval;
        move(static_cast<NavDirection>(dir));
    }
    if (in.getKeyDown(Key::Tab)) next(in.getKey(Key::LeftShift) || in.getKey(Key::RightShift));
    if (in.getKeyDown(Key::Return)) submit();
    if (in.getKeyDown(Key::Escape)) cancel();
}

}  // namespace ember
