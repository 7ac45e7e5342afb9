#pragma once
// A controller: the parameters an animator's transitions read, the clips, and the states
// with their transitions. Loaded by AnimationLoader and shared, unchanged, by every
// animator that names it; what changes while it plays lives in AnimatorPlayer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace ember {

enum class ParameterKind : std::uint8_t { Bool, Trigger, Float, Int };

struct AnimatorParameter {
    std::string name;
    ParameterKind kind = ParameterKind::Bool;
    float number = 0;  // default of a float; of a bool (0 or 1) and an int, converted
};

enum class ConditionTest : std::uint8_t { IsTrue, IsFalse, IsSet, Greater, Less, Equals };

struct TransitionCondition {
    int parameter = 0;  // index into the controller's parameters
    ConditionTest test = ConditionTest::IsSet;
    float threshold = 0;  // Greater, Less, Equals (an int parameter compares as an int)
};

struct AnimatorTransition {
    int to = 0;                                   // state index
    std::vector<TransitionCondition> conditions;  // all must hold; triggers are consumed
    std::optional<float> exitTime;  // the source's normalised time (1 = one play of its clip)
    float duration = 0;             // cross-fade, seconds
};

struct AnimatorState {
    std::string name;
    int clip = -1;                                // index into clips; -1 plays nothing
    float speed = 1;                              // >= 0
    std::vector<AnimatorTransition> transitions;  // tried in order
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;  // tried before the current state's own
    int defaultState = 0;

    int findState(std::string_view state) const;
    int findParameter(std::string_view parameter) const;
    int findClip(std::string_view clip) const;
};

}  // namespace ember
