#pragma once
// What changes while an animator plays its controller: the current state and its time, a
// cross-fade from the previous state, and the curves bound to what they drive. Curves are
// bound once, when the player starts: each to a channel (an object's position, a component's
// colour, ...) that later frames write through a pointer, never looking a name up again.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace ember {

class Animator;
class Component;
class GameObject;
class Transform;

class AnimatorPlayer {
  public:
    // Starts in the state the animator was told to play, else the controller's default.
    AnimatorPlayer(Animator& animator, std::shared_ptr<const AnimatorController> controller);

    // One frame of dt seconds of the animator's time: time passes (not on the first frame),
    // one transition may fire, and the clips are sampled and written.
    void step(float dt);
    void play(int state);

    int state() const { return state_; }
    float normalizedTime() const;
    bool inTransition() const { return from_ >= 0; }

  private:
    using Value = std::array<float, 4>;
    enum class ChannelKind : std::uint8_t {
        Position,
        Rotation,
        Scale,
        Active,
        Float,
        Vector2,
        Vector3,
        Color
    };
    struct Channel {
        ChannelKind kind = ChannelKind::Float;
        std::int8_t axis = -1;  // one axis of a position or scale; -1 all three
        Ref<Object> life;       // what is written; writes stop once it is gone
        Transform* transform = nullptr;
        GameObject* object = nullptr;
        void* address = nullptr;  // a field's value: float, Vector2, Vector3 or Color by kind
        // A field with a setter: the component, and the whole field handed to the setter
        // after each write, so that what the setter keeps in step follows.
        Component* component = nullptr;
        const FieldAccess* access = nullptr;
        Value base{};             // the value when the current cross-fade began
    };
    struct ParameterSlot {
        bool* flag = nullptr;  // bools and triggers
        float* number = nullptr;
        int* integer = nullptr;
    };

    void bind();
    int bindCurve(const AnimationClip& clip, const AnimationCurve& curve);
    bool holds(const AnimatorTransition& t) const;
    void fire(const AnimatorTransition& t);
    void enter(int state);
    int clipOf(int state) const {
        return controller_->states[static_cast<std::size_t>(state)].clip;
    }
    void sampleClip(int clip, float time, std::uint8_t mark);
    void apply();

    Value sampleValue(const Channel& c, const AnimationCurve& curve, float time) const;
    static Value read(const Channel& c);
    static void write(const Channel& c, const Value& v);

    Animator& animator_;
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParameterSlot> parameters_;
    std::vector<Channel> channels_;
    std::vector<std::vector<int>> curveChannels_;  // per clip, per curve: a channel or -1
    // Per channel, refilled each frame: the sampled value and which states sampled it.
    std::vector<Value> sampled_[2];
    std::vector<std::uint8_t> marks_;

    int state_ = 0;
    float time_ = 0;  // seconds into the state's clip (state speed applied)
    int from_ = -1;   // the state faded out of, -1 when no cross-fade runs
    float fromTime_ = 0;
    float fade_ = 0, fadeLength_ = 0;
    bool started_ = false;
};

}  // namespace ember
