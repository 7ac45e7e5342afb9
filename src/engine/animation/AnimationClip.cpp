/*
 * Evaluates animation curves at a moment and names them for display. clipTime() brings a running
 * time into the clip's length; sample() then finds the two keys around a time and blends every
 * channel between them.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include "engine/core/TypeInfo.h"
#include "engine/math/MathUtil.h"

namespace ember {

// Needs at least one key, times in ascending order, width floats per key in values, and room for
// width floats in out.
void AnimationCurve::sample(float time, float* out) const {
    const std::size_t w = static_cast<std::size_t>(width);
    // The first key after `time`; keys are few, so a binary search beats anything cached.
    const auto next = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) -
                                               times.begin());
    // With keys at 0, 1 and 2 s, time 1.5 gives next = 2 and a starts at key 1. Before the first
    // key or from the last one on, that key's value is held.
    const float* a = &values[(next == 0 ? 0 : next - 1) * w];
    if (next == 0 || next == times.size()) {
        std::copy(a, a + w, out);
        return;
    }
    // The shape stored with a key governs the stretch that leads up to it, not the one after it.
    const KeyShape& shape = shapes[next];
    if (shape.step) {
        std::copy(a, a + w, out);
        return;
    }
    const float* b = a + w;
    // Never zero: the search puts time at or after the earlier key and strictly before the later
    // one.
    const float span = times[next] - times[next - 1];
    const float k = applyEase(shape.ease, (time - times[next - 1]) / span);
    for (std::size_t i = 0; i < w; ++i) out[i] = a[i] + (b[i] - a[i]) * k;
}

std::string AnimationCurve::label() const {
    static const char* const kChannels[] = {".x", ".y", ".z", ".w"};
    static const char* const kColour[] = {".r", ".g", ".b", ".a"};
    std::string p = path.empty() ? "(itself)" : path;
    switch (property) {
        case CurveProperty::Position:
            p += ": position";
            break;
        case CurveProperty::Rotation:
            p += ": rotation";
            break;
        case CurveProperty::Scale:
            p += ": scale";
            break;
        case CurveProperty::Active:
            // An on/off curve has no channels, so it returns before a suffix could be added.
            return p + ": active";
        case CurveProperty::Field:
            p += ": " + component->name() + "." + field->name;
            break;
    }
    // A negative channel stands for the whole value and gets no suffix.
    if (channel >= 0) {
        const bool colour =
            property == CurveProperty::Field && field->access.kind == FieldValueKind::Color;
        p += (colour ? kColour : kChannels)[channel];
    }
    return p;
}

float AnimationClip::clipTime(float time) const {
    // Keeps a clip without length from being wrapped by zero.
    if (length <= 0) return 0;
    // With length 2, time 5 becomes 1 in a looping clip and 2 in one that holds its end.
    return loop ? math::repeat(time, length) : std::min(time, length);
}

}  // namespace ember
