#pragma once
// The game's analytics events: one static operation per event shape, formatted here and
// handed at once to the process-wide analytics client. Keeps no state.

#include <string_view>

namespace ember {

class Analytics {
  public:
    Analytics() = delete;

    static void initialize(bool val);
    // Design event "screenName:" + screenName.
    static void LogScreen(std::string_view screenName);
    // Design event category:name:value, the value as the float's shortest text (7, 2.5).
    static void LogEvent(std::string_view eventCategory, std::string_view eventName, float value);
    // Progression event first, then the design event under "CareerMode" or "FreeMode",
    // whichever GameConstants::activeMode says at the call.
    static void LogLevelStart(int levelNo);
    static void LogLevelComplete(int levelNo);
    static void LogLevelFail(int levelNo);
    static void rewardedVideoFailed(std::string_view scene, int value);
    static void rewardGivenToUser(std::string_view scene, int value);
    static void GameOver();

    // The minutes-played band of m minutes, e.g. "MinutesPlayed:GreaterThanFour" for
    // 4 < m <= 5; empty for m <= 0 (nothing is sent).
    static std::string_view minutesPlayedBand(float minutes);
    // Logs "min: " and the minutes for `seconds` of game time, then sends
    // GamePlay:<band>:1 when there is a band.
    static void logMinutesPlayed(float seconds);
};

}  // namespace ember
