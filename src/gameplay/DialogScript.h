#pragma once
// The mission briefing box: shows the level's goal at the start, then shrinks away. The
// box's animator, in a child object, has the bool "complete" (true plays the shrink).

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace ember {

class GamePlayManager;
class Text;

class DialogScript : public Behaviour {
    EMBER_COMPONENT(DialogScript, Behaviour)

  public:
    Ref<Text> dialogText;
    Ref<GamePlayManager> gpm;

    // The briefing of a career level; empty outside 1..15.
    static std::string_view briefingFor(int level);

    void start() override;

    void showDialog(const std::string& txtToShow);
    void showMission(const std::string& txt);
    void scaleDown();
    void hideDialog();
    // Shows the box again with its text for the whole showing time, as at a mission's start
    // (after an intro cut-scene, whose black fade the first showing ran under).
    void showAgain();

  private:
    void setComplete(bool value);
};

}  // namespace ember
