#pragma once
// An on-screen joystick of the playing screen that can be shown and hidden: while its object
// is active it reports the player's stick (the axes `sourceX`, `sourceY`: the keys, the pad's
// stick or the touch joystick) as its own named axes `axisX`, `axisY`; hidden, its axes read
// 0. Two of them can share the one physical stick, only one shown at a time: the movement
// joystick and the grappling hook's crawl joystick. Its axes follow the stick one frame
// later (they are reported after the frame's updates).
// resetAxes() puts both axes to 0 and keeps them there until the stick has been let go, as
// a joystick whose knob is put back under a finger that has not lifted yet.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace ember {

class VirtualJoystick : public Component {
    EMBER_COMPONENT(VirtualJoystick, Component)

  public:
    // Where joysticks report in Input (axes from several sources add up).
    static constexpr int kAxisSource = 200;

    std::string axisX = "Mouse X1";
    std::string axisY = "Mouse Y1";
    std::string sourceX = "Horizontal";
    std::string sourceY = "Vertical";

    void resetAxes();
    bool held() const { return held_; }

    void update() override;
    void onDisable() override;

  private:
    void report(float x, float y);

    bool held_ = false;  // reset and the stick not let go yet
};

}  // namespace ember
