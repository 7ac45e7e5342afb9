#pragma once
// Animator parameters (bool, trigger, float, integer), playback speed, IK goals and, when
// it names a controller (assets/animations, AnimationLoader.h), the controller's states and
// clips. Characters are simple shapes that the renderer poses from the parameters; they need
// no controller, and an animator without one only keeps its values.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

struct AnimatorController;
class AnimatorPlayer;

// What an Animator's "controller" field holds: the name in scene data and that controller,
// loaded while the field is read, so a scene naming a missing or bad one does not load.
struct ControllerAsset {
    std::string name;
    std::shared_ptr<const AnimatorController> controller;
};

template <>
struct FieldCodec<ControllerAsset> {
    static std::string name() { return "animation controller name"; }
    static void read(const nlohmann::json& j, ControllerAsset& v, ReferenceResolver&);
    static nlohmann::json write(const ControllerAsset& v) { return v.name; }
    static void copy(ControllerAsset& d, const ControllerAsset& s, const ReferenceRemap&) { d = s; }
};

enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand, Count };

class Animator : public Component {
    EMBER_COMPONENT(Animator, Component)

public:
    Animator();
    ~Animator() override;

    void onEnable() override;
    void onDisable() override;

    void setBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool getBool(std::string_view name) const;
    // A trigger stays set until the state machine consumes it (resetTrigger or consumeTrigger).
    void setTrigger(std::string_view name) { triggers_[std::string(name)] = true; }
    void resetTrigger(std::string_view name) { triggers_[std::string(name)] = false; }
    bool getTrigger(std::string_view name) const;
    bool consumeTrigger(std::string_view name);
    void setFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value) { ints_[std::string(name)] = value; }
    int getInteger(std::string_view name) const;

    // Jumps to a state of the controller at once, cutting any cross-fade (an unknown state is
    // refused with a log line). Without a controller the name is only kept.
    void play(std::string_view state);
    // The current state's name ("" before a controller has started and nothing was played).
    const std::string& state() const { return state_; }

    float speed = 1;  // scales playback, >= 0
    // Plays on real time, so it animates while the game is paused (menus); otherwise a paused
    // game freezes it: no time passes and no transition fires.
    bool unscaledTime = false;

    const AnimatorController* controller() const { return controller_.controller.get(); }
    // Plays another controller from its default state; null: none.
    void setController(std::shared_ptr<const AnimatorController> controller);
    // How far the current state is through its clip: 1 = one play, counting on through loops.
    float normalizedTime() const;
    bool inTransition() const;

    // Inverse kinematics, set during onAnimatorIK.
    void setIKPosition(IKGoal goal, const Vector3& position) { goal_(goal).position = position; }
    void setIKRotation(IKGoal goal, const Quaternion& rotation) { goal_(goal).rotation = rotation; }
    void setIKPositionWeight(IKGoal goal, float weight);
    void setIKRotationWeight(IKGoal goal, float weight);
    Vector3 getIKPosition(IKGoal goal) const { return goals_[index(goal)].position; }
    Quaternion getIKRotation(IKGoal goal) const { return goals_[index(goal)].rotation; }
    float getIKPositionWeight(IKGoal goal) const { return goals_[index(goal)].positionWeight; }
    float getIKRotationWeight(IKGoal goal) const { return goals_[index(goal)].rotationWeight; }
    void setLookAtPosition(const Vector3& p) { lookAt_ = p; }
    void setLookAtWeight(float w) { lookAtWeight_ = w; }
    Vector3 lookAtPosition() const { return lookAt_; }
    float lookAtWeight() const { return lookAtWeight_; }

    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    friend class AnimatorPlayer;
    friend class AnimationSystem;
    // One frame of the controller; dt in seconds of this animator's time.
    void animate(float dt);

    struct Goal {
        Vector3 position = Vector3::zero();
        Quaternion rotation = Quaternion::identity();
        float positionWeight = 0, rotationWeight = 0;
    };
    static std::size_t index(IKGoal g) { return static_cast<std::size_t>(g); }
    Goal& goal_(IKGoal g) { return goals_[index(g)]; }

    std::map<std::string, bool, std::less<>> bools_, triggers_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::string state_;
    ControllerAsset controller_;
    std::unique_ptr<AnimatorPlayer> player_;  // made when the controller first plays
    Goal goals_[static_cast<std::size_t>(IKGoal::Count)];
    Vector3 lookAt_ = Vector3::zero();
    float lookAtWeight_ = 0;
};

}  // namespace ember
