/*
 * Evaluates easing curves and translates between their enumerators and their names. The name
 * lookup and the listing read the same table, so an error message lists just what the lookup
 * accepts. A new curve needs an enumerator, a row in that table and a case in applyEase.
 */
#include "engine/math/Ease.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace ember {

namespace {

struct EaseName {
    Ease ease;
    const char* name;
};
constexpr EaseName kEaseNames[] = {
    {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},       {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},       {Ease::InOutSine, "InOutSine"},
    {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::OutBounce, "OutBounce"},   {Ease::OutElastic, "OutElastic"},
};

// Four parabolas with n = d * d, so the first reaches 1 at t = 1/d. Each later arc is shifted to
// its own lowest point: the second bottoms out at 0.75 when t = 1.5/d. At t = 1 the last gives
// 0.015625 + 0.984375 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}

}  // namespace

float applyEase(Ease ease, float t) {
    using math::kPi;
    t = math::clamp01(t);
    constexpr float back = 1.70158f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * kPi)) / 2;
        // Dips below zero first: t = 0.5 gives about -0.088.
        case Ease::InBack:
            return t * t * ((back + 1) * t - back);
        // InBack mirrored, 1 - InBack(1 - t), so t = 0.5 gives about 1.088.
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((back + 1) * u + back);
        }
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::OutElastic:
            // The ends are returned as they are because the formula misses 1 slightly: at t = 1 it
            // gives about 1.0005.
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    // Reached only by a value that matches no case; it then acts as Linear.
    return t;
}

// The match is exact and case-sensitive.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const EaseName& e : kEaseNames)
        if (name == e.name) return e.ease;
    return std::nullopt;
}

std::string easeNames() {
    std::string out;
    for (const EaseName& e : kEaseNames) out += (out.empty() ? "" : ", ") + std::string(e.name);
    return out;
}

}  // namespace ember
