#pragma once
// Animator parameters (bool, trigger, float, integer), playback speed and IK goals. Models
// are simple shapes: the renderer poses them from these values; no clips are needed.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand, Count };

class Animator : public Component {
    EMBER_COMPONENT(Animator, Component)

public:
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

    // Starts a named state at once (the renderer shows it).
    void play(std::string_view state) { state_ = state; }
    const std::string& state() const { return state_; }

    float speed = 1;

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
    Goal goals_[static_cast<std::size_t>(IKGoal::Count)];
    Vector3 lookAt_ = Vector3::zero();
    float lookAtWeight_ = 0;
};

}  // namespace ember
