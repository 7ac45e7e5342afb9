#pragma once
// Strict loading of animation controllers: assets/animations/NAME.json, one file a
// controller with its clips. An unknown key, a wrong value type, an unknown state, clip or
// parameter, a curve on a field that its component does not describe or of the wrong kind,
// or a bad path is a LoadError naming the file, the state or clip, and the field. A file:
//   {"parameters": {"open": {"kind": "trigger"}, "start": {"kind": "bool", "default": false},
//                   "speed": {"kind": "float", "default": 0}, "stage": {"kind": "int"}},
//    "clips": {"Open": {"loop": false, "length": 1.5, "curves": [CURVE, ...]}},
//    "states": {"Closed": {},
//               "Opening": {"clip": "Open", "speed": 1, "transitions": [TRANSITION, ...]}},
//    "anyState": [TRANSITION, ...],
//    "defaultState": "Closed"}
// A clip loops or holds its last key; its length is the last key's time unless given.
// CURVE:
//   {"path": "Door", "property": "rotation", "ease": "Linear",
//    "keys": [{"time": 0, "value": [0, 0, 0]},
//             {"time": 1.5, "value": [0, 90, 0], "ease": "OutQuad"}]}
//   "path": the object from the animated one, "A/B" ("" or left out: itself).
//   "property": "position", "scale" ([x, y, z]) or one axis "position.x" (a number);
//   "rotation" (Euler degrees, eased angle by angle, so 0 to 360 turns once round); "active"
//   (true/false, always stepped). With "component": "Image", a described field of that
//   component: a number ("fillAmount"), a vector, a colour ([r, g, b, a] or "#rrggbb"), or one
//   channel of a colour or vector, "color.a" (.r .g .b .a; .x .y .z): a number.
//   Key "time": seconds, increasing. Key "ease": how the stretch from the previous key goes:
//   "Step" (hold, then jump at this key), "Linear" or an ease of math/Ease.h ("InOutSine");
//   the curve's "ease" is its keys' default, "Linear" when left out.
// TRANSITION:
//   {"to": "Closed", "conditions": [CONDITION, ...], "exitTime": 1, "duration": 0.25}
//   Fires when every condition holds and, with "exitTime", once the source state's
//   normalised time reaches it (1 = one play of its clip, counting on through loops; a state
//   without a clip is at 1 at once). It needs conditions or an exit time. Any-state
//   transitions are tried first and never lead to the current state itself; then the current
//   state's, in order. "duration" (seconds, default 0) cross-fades: numbers, vectors, colours
//   and rotations blend from the source to the destination, a property that only one of the
//   two animates blends with the value it had when the fade began, and active flags follow
//   the destination from the fade's first frame. No transition fires during a fade.
// CONDITION (over the declared parameters):
//   {"parameter": "open"}                 a trigger is set (consumed when the transition fires)
//   {"parameter": "start", "is": true}    a bool
//   {"parameter": "speed", "greater": 0.5}, "less", "equals"   a float or an int

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/animation/AnimatorController.h"

namespace ember {

class AnimationLoader {
  public:
    // The controller in parsed data; errors name fileLabel. Its name is the label's stem.
    static std::shared_ptr<const AnimatorController> load(const nlohmann::json& data,
                                                          const std::string& fileLabel);
    static std::shared_ptr<const AnimatorController> loadFile(const std::filesystem::path& file);
};

}  // namespace ember
