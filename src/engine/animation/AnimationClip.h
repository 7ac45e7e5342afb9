#pragma once
// Clips: keyframed curves on an animated object or objects under it. A curve drives one
// property: the local position, rotation or scale, the active flag, or a described number,
// vector or colour field of a component (whole, or one channel of it). Loaded by
// AnimationLoader; never changed afterwards, so animators share them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Ease.h"

namespace ember {

struct FieldInfo;
class TypeInfo;

enum class CurveProperty : std::uint8_t { Position, Rotation, Scale, Active, Field };

// How the stretch from the previous key to a key goes.
struct KeyShape {
    bool step = false;  // hold the previous key's value, then jump at this key's time
    Ease ease = Ease::Linear;
};

struct AnimationCurve {
    std::string path;  // from the animated object, "A/B"; "" for itself
    CurveProperty property = CurveProperty::Position;
    const TypeInfo* component = nullptr;  // Field: the component class
    const FieldInfo* field = nullptr;     // Field: its described field
    int channel = -1;           // one channel (x/r = 0, y/g = 1, z/b = 2, a = 3), or -1 for all
    int width = 1;              // floats per key value: 1, 2, 3 (rotation: Euler degrees) or 4
    std::vector<float> times;   // seconds, increasing
    std::vector<float> values;  // width floats per key
    std::vector<KeyShape> shapes;

    // The curve's value at a time (held before the first and after the last key).
    void sample(float time, float* out) const;
    // "path: property" for messages.
    std::string label() const;
};

struct AnimationClip {
    std::string name;
    float length = 0;   // seconds; the last key's time unless the data says otherwise
    bool loop = false;  // otherwise the clip holds its last key
    std::vector<AnimationCurve> curves;

    // Where in the clip a state that has played it for `time` seconds is.
    float clipTime(float time) const;
};

}  // namespace ember
