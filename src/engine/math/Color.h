/*
 * A small value type whose arithmetic works on the four channels alike and doesn't clamp, so
 * results can leave the nominal range until the caller limits them. Nearly all of it is constexpr,
 * which lets colours be built and blended at compile time.
 */
#pragma once
// Linear RGBA colour with float channels, nominally 0..1.

#include <optional>
#include <string_view>

#include "engine/math/MathUtil.h"

namespace ember {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque by default, so a default-constructed Color is black rather than clear.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Color yellow() { return {1.0f, 1.0f, 0.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Outside 0..1, t extrapolates: from black to white, t = 2 gives 2 in r, g and b, while alpha
    // stays 1.
    static constexpr Color lerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    static constexpr Color lerp(Color x, Color y, float t) {
        return lerpUnclamped(x, y, math::clamp01(t));
    }

    // "#RRGGBB" or "#RRGGBBAA", hex digits in either case; anything else gives nullopt.
    static std::optional<Color> fromHex(std::string_view hex);

    // Alpha is added and subtracted too: two opaque colours sum to alpha 2 and differ by alpha 0.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Tinting: channels multiply, alpha included.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha as well, so white() * 0.5f is half-transparent grey, not opaque grey.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Exact float comparison, without a tolerance.
    constexpr bool operator==(const Color&) const = default;
};

constexpr Color operator*(float s, Color c) {
    return c * s;
}
constexpr Color lerp(Color x, Color y, float t) {
    return Color::lerp(x, y, t);
}

}  // namespace ember
