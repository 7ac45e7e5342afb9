#pragma once
// The mission countdown on screen; when it runs out the mission fails.

#include <string>

#include "engine/core/Behaviour.h"

namespace ember {

class GamePlayManager;
class Text;

class Timer : public Behaviour {
    EMBER_COMPONENT(Timer, Behaviour)

  public:
    float timeLeft = 300;  // seconds
    bool stop = false;
    Ref<GamePlayManager> gpm;
    float minutes = 0;
    float seconds = 0;
    Ref<Text> text;

    // The limit of a career level; levels outside the table get the longest.
    static float timeLimitFor(int level);
    // "{0:0}:{1:00}" with both values rounded to whole numbers.
    static std::string clockText(float minutes, float seconds);

    void start() override;
    void update() override;

    void startTimer(float from);

  private:
    void writeClock();
    Routine updateClock();

    // What the clock last wrote, so that an unchanged clock is not formatted again.
    float shownMinutes_ = -1, shownSeconds_ = -1;
    std::string shown_;
};

}  // namespace ember
