#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; Back and Elastic
// overshoot in between).

namespace ember {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    OutBounce,
    OutElastic,
};

float applyEase(Ease ease, float t);

}  // namespace ember
