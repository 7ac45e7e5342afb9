#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; Back and Elastic
// overshoot in between). Tweens and animation clips share them; data names them as the
// enumerators are spelt ("InOutSine").

#include <optional>
#include <string>
#include <string_view>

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

std::optional<Ease> easeFromName(std::string_view name);
// Every name easeFromName knows, comma separated, for error messages.
std::string easeNames();

}  // namespace ember
