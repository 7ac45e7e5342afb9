#pragma once
// What a described field accepts beyond its type, checked when data is read:
//     r.field("radius", &SphereCollider::radius_, &SphereCollider::setRadius, atLeast(0))
// A value that fails is refused with "must be <limits>, got <value>".

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace ember {

template <class V>
struct FieldCheck {
    std::function<bool(const V&)> accepts;  // empty: every value of the type
    std::string limits;                     // "0..1", "> 0": shown in messages and the type
};

// Limits of a number, or of each coordinate of a vector.
struct NumberLimits {
    double lo, hi;
    bool loExcluded = false;
    std::string text;

    bool contains(double v) const { return (loExcluded ? v > lo : v >= lo) && v <= hi; }

    template <class V>
    operator FieldCheck<V>() const {
        const NumberLimits l = *this;
        if constexpr (std::is_arithmetic_v<V>) {
            return {[l](const V& v) { return l.contains(static_cast<double>(v)); }, text};
        } else if constexpr (std::is_same_v<V, Vector3>) {
            return {[l](const Vector3& v) {
                        return l.contains(v.x) && l.contains(v.y) && l.contains(v.z);
                    },
                    "each " + text};
        } else {
            static_assert(std::is_same_v<V, Vector2>, "number limits fit numbers and vectors");
            return {[l](const Vector2& v) { return l.contains(v.x) && l.contains(v.y); },
                    "each " + text};
        }
    }
};

namespace detail {
inline std::string limitText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace detail

inline NumberLimits within(double lo, double hi) {
    return {lo, hi, false, detail::limitText(lo) + ".." + detail::limitText(hi)};
}
inline NumberLimits atLeast(double lo) {
    return {lo, 1e300, false, ">= " + detail::limitText(lo)};
}
inline NumberLimits above(double lo) {
    return {lo, 1e300, true, "> " + detail::limitText(lo)};
}

}  // namespace ember
