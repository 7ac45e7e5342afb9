/*
 * Turns game moments into event strings and hands them to the one process-wide analytics client.
 * Design events share a single format, built by LogEvent, and the level and minutes-played
 * operations go through it. Level events also send a progression event first. The initialize step
 * starts the client, then copies the collector settings into a delivery description for the
 * sender, so ServiceSettings has to be filled before it runs.
 */
#include "services/Analytics.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "engine/kits/analytics/AnalyticsSender.h"
#include "services/ServiceSettings.h"
#include "state/GameConstants.h"

namespace ember {
namespace {

// Every operation reaches the client through here, so none of them holds a reference of its own.
AnalyticsClient& client() {
    return AnalyticsClient::instance();
}

// Shortest text that reads back as the same float: 1 -> "1", 2.5 -> "2.5", 1000000 ->
// "1000000"; an exponent only for very large or small magnitudes.
std::string floatText(float value) {
    const float magnitude = std::fabs(value);
    // Zero is named separately because it lies below the 1e-5 floor and would otherwise take the
    // exponent-capable form. NaN fails both tests and takes that form too.
    const bool plain = value == 0 || (magnitude >= 1e-5f && magnitude < 1e15f);
    char buf[64];
    auto [end, ec] = plain ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                           : std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the string is cut at the returned end. A failed
    // conversion gives empty text.
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// The mode is read at each call, and any value of activeMode other than 1 counts as free mode. The
// view points at a literal, so it stays valid.
std::string_view modeName() {
    return GameConstants::activeMode == 1 ? "CareerMode" : "FreeMode";
}

// Shared by the three level operations. Starting level 7 in career mode sends the progression
// GamePlay, Level, 7 and then the design event "CareerMode:LevelStart:7".
void level(ProgressionStatus status, std::string_view eventName, int levelNo) {
    client().progression(status, "GamePlay", "Level", levelNo);
    Analytics::LogEvent(modeName(), eventName, static_cast<float>(levelNo));
}

}  // namespace

void Analytics::initialize(bool /*val*/) {
    client().initialize();
    // Delivery starts with the client, where the build names a collector.
    const AnalyticsSettings& s = ServiceSettings::analytics;
    // Without a collector address or a current world the client is already initialized, but no
    // sender is started.
    if (s.collector.empty() || !World::hasCurrent()) return;
    AnalyticsDelivery d;
    d.collector = s.collector;
    d.headers.emplace_back("X-Game-Key", s.gameKey);
    // The authorization header is left out altogether when no secret is set, rather than sent with
    // an empty token.
    if (!ServiceSettings::analyticsSecret.empty())
        d.headers.emplace_back("Authorization", "Bearer " + ServiceSettings::analyticsSecret);
    d.timeoutSeconds = s.timeoutSeconds;
    d.firstRetrySeconds = s.firstRetrySeconds;
    d.maxRetrySeconds = s.maxRetrySeconds;
    d.batchEvents = s.batchEvents;
    d.batchDelaySeconds = s.batchDelaySeconds;
    AnalyticsSender::start(World::current(), std::move(d));
}

void Analytics::LogScreen(std::string_view screenName) {
    client().design("screenName:" + std::string(screenName));
}

void Analytics::LogEvent(std::string_view eventCategory, std::string_view eventName, float value) {
    std::string id(eventCategory);
    id += ':';
    id += eventName;
    id += ':';
    id += floatText(value);
    client().design(id);
}

void Analytics::LogLevelStart(int levelNo) {
    level(ProgressionStatus::Start, "LevelStart", levelNo);
}

void Analytics::LogLevelComplete(int levelNo) {
    level(ProgressionStatus::Complete, "LevelComplete", levelNo);
}

void Analytics::LogLevelFail(int levelNo) {
    level(ProgressionStatus::Fail, "LevelFail", levelNo);
}

void Analytics::rewardedVideoFailed(std::string_view scene, int value) {
    client().ad(AdAction::FailedShow, AdType::RewardedVideo, scene, std::to_string(value));
}

void Analytics::rewardGivenToUser(std::string_view scene, int value) {
    client().ad(AdAction::RewardReceived, AdType::RewardedVideo, scene, std::to_string(value));
}

void Analytics::GameOver() {
    client().endSession();
}

// The thresholds are tested from the highest down, so the first match is the tightest band.
// Exactly 5 minutes fails the first test and lands in GreaterThanFour.
std::string_view Analytics::minutesPlayedBand(float minutes) {
    if (minutes > 5) return "MinutesPlayed:GreaterThanFive";
    if (minutes > 4) return "MinutesPlayed:GreaterThanFour";
    if (minutes > 3) return "MinutesPlayed:GreaterThanThree";
    if (minutes > 2) return "MinutesPlayed:GreaterThanTwo";
    if (minutes > 1) return "MinutesPlayed:GreaterThanOne";
    if (minutes > 0) return "MinutesPlayed:GreaterThanZero";
    return {};
}

void Analytics::logMinutesPlayed(float seconds) {
    const float minutes = seconds / 60;
    Log::info("min: " + floatText(minutes));
    const std::string_view band = minutesPlayedBand(minutes);
    // The band already holds a colon, so the event has four parts: 270 seconds is 4.5 minutes and
    // gives "GamePlay:MinutesPlayed:GreaterThanFour:1".
    if (!band.empty()) LogEvent("GamePlay", band, 1);
}

}  // namespace ember
