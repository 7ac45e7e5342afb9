#pragma once
// Where the engine's systems run in a frame. One frame:
//   FrameStart
//   per fixed step: behaviours' fixedUpdate, then BeforePhysics, Physics, AfterPhysics
//   behaviours' start and update, delayed calls, routines, then AfterUpdate
//   behaviours' lateUpdate, then Late
//   EndOfFrame
//   Render
// The slots below are the whole order in one table: a system runs where its slot says,
// never where the moment of its creation happened to put it. Steps of equal slots run in
// the order of their names.

#include <cstdint>

namespace ember {

enum class FramePhase : std::uint8_t {
    FrameStart,     // once a frame, before anything else
    BeforePhysics,  // each fixed step, after the behaviours' fixed updates
    Physics,        // each fixed step: the simulation and its contact callbacks
    AfterPhysics,   // each fixed step, after the contacts
    AfterUpdate,    // after updates, delayed calls and routines; before late updates
    Late,           // after late updates
    EndOfFrame,     // after everything the game does in the frame
    Render,         // last
    Count
};

const char* framePhaseName(FramePhase phase);

struct FrameSlot {
    FramePhase phase;
    int order;  // inside the phase, lower first
    const char* name;
};

namespace frame {
inline constexpr FrameSlot kInput{FramePhase::FrameStart, 0, "input"};
// After input, so a reply's callback sees the frame's buttons; before the behaviours.
inline constexpr FrameSlot kWebReplies{FramePhase::FrameStart, 10, "web replies"};
inline constexpr FrameSlot kVehicles{FramePhase::BeforePhysics, 0, "vehicles"};
inline constexpr FrameSlot kPhysics{FramePhase::Physics, 0, "physics"};
inline constexpr FrameSlot kRopes{FramePhase::AfterPhysics, 0, "ropes"};
// Clips are applied before late updates, so cameras that follow see this frame's pose.
inline constexpr FrameSlot kAnimation{FramePhase::AfterUpdate, 0, "animation"};
inline constexpr FrameSlot kAnimatorIK{FramePhase::Late, 0, "animator IK"};
inline constexpr FrameSlot kNavigation{FramePhase::Late, 10, "navigation"};
inline constexpr FrameSlot kTweens{FramePhase::Late, 20, "tweens"};
inline constexpr FrameSlot kDestroy{FramePhase::EndOfFrame, 0, "removal of destroyed objects"};
// After removal, so a load replaces a scene that has finished its frame.
inline constexpr FrameSlot kSceneLoad{FramePhase::EndOfFrame, 10, "scene load"};
}  // namespace frame

}  // namespace ember
