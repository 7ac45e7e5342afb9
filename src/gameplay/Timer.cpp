/*
 * Counts the mission time down each frame, splits it into minutes and seconds, and calls GameOver
 * on the GamePlayManager once a second or less is left. start() takes the limit from the active
 * level and hands it to startTimer(), which sets the count going. update() and the updateClock
 * routine both write through writeClock(), and `stop` ends the work of both.
 */
#include "gameplay/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(Timer)

void Timer::describe(Reflect<Timer>& r) {
    r.field("timeLeft", &Timer::timeLeft)
        .field("stop", &Timer::stop)
        .field("gpm", &Timer::gpm)
        .field("minutes", &Timer::minutes)
        .field("seconds", &Timer::seconds)
        .field("text", &Timer::text)
        .method("startTimer", &Timer::startTimer)
        .method("updateClock", &Timer::updateClock);
}

float Timer::timeLimitFor(int level) {
    if (level >= 1 && level <= 3) return 90;
    if (level >= 4 && level <= 6) return 120;
    if (level >= 7 && level <= 8) return 180;
    if (level >= 9 && level <= 11) return 210;
    if (level >= 12 && level <= 13) return 240;
    return 300;
}

std::string Timer::clockText(float m, float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f:%02.0f", std::round(m), std::round(s));
    return buf;
}

void Timer::start() {
    startTimer(timeLimitFor(GameConstants::activeLevel));
}

void Timer::startTimer(float from) {
    stop = false;
    timeLeft = from;
    // stop has to be cleared first, since update() returns at once while it is set. The call shows
    // the new time without waiting for the next frame.
    update();
    // One refresher at a time; a restart must not leave the old one running beside it.
    stopRoutine("updateClock");
    startRoutine("updateClock");
}

void Timer::update() {
    if (stop) return;
    timeLeft -= time().deltaTime();
    minutes = std::floor(timeLeft / 60);
    // With 119.7 s left the remainder is 59.7, which would round up and read 1:60; the cap makes
    // it 1:59.
    seconds = std::min(std::fmod(timeLeft, 60.0f), 59.0f);
    // Just below zero, floor already gives -1, so this marks the end of the count.
    if (minutes < 0) {
        stop = true;
        minutes = 0;
        seconds = 0;
    }
    writeClock();
    if (timeLeft <= 1) {
        Log::info("7");
        if (gpm) gpm->GameOver();
    }
}

void Timer::writeClock() {
    if (!text) return;
    // The clock is written every frame but changes once a second.
    const float m = std::round(minutes), s = std::round(seconds);
    if (m != shownMinutes_ || s != shownSeconds_) {
        shownMinutes_ = m;
        shownSeconds_ = s;
        shown_ = clockText(minutes, seconds);
    }
    if (text->text != shown_) text->setText(shown_);
}

Routine Timer::updateClock() {
    while (!stop) {
        writeClock();
        co_await waitSeconds(0.2);
    }
}

}  // namespace ember
