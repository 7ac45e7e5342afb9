/*
 * Plays the game by what its panels show. Each poll goes to frontEnd for the menus or to gamePlay
 * for a mission, and then hands_ applies the resulting clicks and skill actions to the input.
 * gamePlay takes a new manager object as a new mission, records its end once through ended_, and
 * clicks on to the next step. Results gather in missions_ until finish sums them up and quits the
 * application. Two clocks run side by side: `now` is unscaled and paces looks and clicks, while
 * the world's game time measures missions.
 */
#include "autoplay/Bot.h"

#include <algorithm>
#include <cstdio>

#include "autoplay/Sight.h"
#include "autoplay/Skills.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace ember::autoplay {
namespace {

constexpr int kMissions = 15;
constexpr double kLookEvery = 0.1;      // unscaled seconds between looks at the panels
constexpr double kReaction = 0.3;       // unscaled seconds from one click to the next, at least
constexpr double kFreeTimeout = 180;    // game seconds an objective of free mode may take
constexpr int kHeroPresses = 6;         // turns of hero selection before taking hero 1
constexpr double kFrontEndTimeout = 120;  // unscaled seconds on one screen before giving up
// Game seconds a mission runs before the bot moves: a player takes in the scene first, and
// the game seats him in the mission's car half a second in.
constexpr double kSettle = 1.0;

// Text beyond 159 characters is cut off. The arguments go straight to snprintf, so their types
// must match the format, and a std::string has to be passed as a C string.
std::string format(const char* f, auto... args) {
    char b[160];
    std::snprintf(b, sizeof b, f, args...);
    return b;
}

}  // namespace

Bot::Bot(World& world, Plan plan, std::uint64_t seed, Report report)
    : world_(world), plan_(plan), report_(std::move(report)), rng_(seed) {
    plan_.attempts = std::max(1, plan_.attempts);
    // Level selection reads nextMission_, so a single-level plan takes the same way through the
    // menus as the career does.
    if (plan_.kind == Plan::Kind::Level) nextMission_ = plan_.level;
}

Bot::~Bot() = default;

void Bot::say(const std::string& line) {
    Log::info(line);
    if (report_) report_(line);
}

// Attempts at one mission share an entry, so a win at the third try still counts as won. The
// second test matters when nothing was played: 0 wins of 0 missions are equal, but 0 is below the
// 1 wanted.
bool Bot::succeeded() const {
    const long won = std::count_if(missions_.begin(), missions_.end(), [](const Mission& m) { return m.won; });
    const long wanted = plan_.kind == Plan::Kind::Career ? kMissions : 1;
    return won == static_cast<long>(missions_.size()) && won >= wanted;
}

// Returns true when the click was made; callers use that to stop for this look. Despite its name,
// lastClick_ holds the earliest time for the next click: one made at 10.0 sets it between 10.3 and
// 10.5.
bool Bot::tryClick(std::string_view path, double now) {
    if (now < lastClick_ || !clickable(world_, path)) return false;
    hands_.click(path);
    // A player's hand needs a moment between two clicks.
    lastClick_ = now + kReaction + std::uniform_real_distribution<double>(0, 0.2)(rng_);
    Log::info("autoplay: click " + std::string(path));
    return true;
}

void Bot::poll(Input& input, double now) {
    if (!finished_) {
        const std::string& scene = world_.system<SceneManager>().activeScene();
        if (scene != scene_) {
            scene_ = scene;
            sceneSince_ = now;
        }
        // The limit applies to one screen at a time, as a change of scene restarts sceneSince_. A
        // mission is exempt because gamePlay has its own limit in game time.
        if (scene != "GamePlay" && now - sceneSince_ > kFrontEndTimeout) {
            say("autoplay: stuck on the screen \"" + scene + "\"");
            finish();
        } else if (scene == "GamePlay")
            gamePlay(now);
        else if (now >= nextLook_)
            frontEnd(now);
        // Moved on after both branches have compared it. gamePlay is called every frame so that
        // skills can act, yet it must still see when a look at the panels is due.
        if (now >= nextLook_) nextLook_ = now + kLookEvery;
    }
    // Comes last, so that the hands pass on what this same call has decided.
    hands_.apply(world_, input);
}

void Bot::frontEnd(double now) {
    // A full-screen ad covers everything; a rewarded one is watched to the end.
    const std::string countdown = textOf(world_, "Ads/FullScreenAd/Countdown");
    // rfind from position 0 is a test for how the text starts. While it starts with "Reward in",
    // the close button is left alone.
    if (countdown.rfind("Reward in", 0) != 0 && tryClick("Ads/FullScreenAd/CloseButton", now)) return;
    const std::string& scene = world_.system<SceneManager>().activeScene();
    const bool play = phase_ != Phase::Done;
    if (scene == "MainMenu") {
        // Panels that may lie over the menu are closed before the play button is tried.
        if (tryClick("Canvas/PrivacyPanel/AcceptButton", now) || tryClick("Canvas/ExitPanel/NoButton", now) ||
            tryClick("Canvas/OptionsPanel/BackButton", now))
            return;
        if (play && tryClick("Canvas/PlayButton", now)) heroPresses_ = 0;
    } else if (scene == "VehicleSelection") {
        if (tryClick("Canvas/CompletionPanel/OkButton", now) || tryClick("Canvas/ConfirmationPanel/CloseButton", now))
            return;
        // Stays 0 when none of the three heroes is in view. That matches no wanted hero, so the
        // next button is pressed.
        int showing = 0;
        for (int h = 1; h <= 3 && !showing; ++h)
            if (shown(world_, "Heroes/Hero" + std::to_string(h))) showing = h;
        // A locked hero shows the unlock button instead of select: the player takes hero 1.
        const int want = heroPresses_ >= kHeroPresses ? 1 : plan_.hero;
        if (showing == want) {
            if (tryClick("Canvas/SelectButton", now)) return;
            if (want != 1 && shown(world_, "Canvas/UnlockButton")) {
                Log::info(format("autoplay: hero %d is locked; taking hero 1", plan_.hero));
                // Counts the turns as used up, which makes hero 1 the wanted one from the next
                // look on.
                heroPresses_ = kHeroPresses;
            }
            return;
        }
        // The count may pass the limit while turning on to hero 1; testing for equality logs the
        // message at the limit alone.
        if (tryClick("Canvas/NextHeroButton", now) && ++heroPresses_ == kHeroPresses)
            Log::info(format("autoplay: hero %d not found; taking hero 1", plan_.hero));
    } else if (scene == "ModeSelection") {
        if (tryClick("Canvas/LockedPanel/OkButton", now)) return;
        tryClick(phase_ == Phase::FreeMode ? "Canvas/FreeModeButton" : "Canvas/CareerButton", now);
    } else if (scene == "LevelSelection") {
        if (tryClick("Canvas/LevelLockedPanel/OkButton", now)) return;
        // Free mode has no level to choose here, so the bot goes back to the choice of modes.
        if (phase_ == Phase::FreeMode) {
            tryClick("Canvas/ModesButton", now);
            return;
        }
        // Missions 1 to 8 are on the first page and the rest on the second. For mission 9 the bot
        // turns to Page2 and, on a later look, clicks Canvas/Page2/Level9Button.
        const int page = nextMission_ <= 8 ? 1 : 2;
        if (!shown(world_, format("Canvas/Page%d", page)))
            tryClick(page == 2 ? "Canvas/NextPageButton" : "Canvas/PrevPageButton", now);
        else
            tryClick(format("Canvas/Page%d/Level%dButton", page, nextMission_), now);
    }
}

void Bot::onMissionStart(double) {
    ended_ = false;
    givingUp_ = false;
    startedAt_ = world_.time().timeExact();
    // Fresh skills carry nothing over from an earlier attempt. lastSkill_ points into the old
    // list, so it has to be cleared with it.
    skills_ = makeSkills();
    lastSkill_ = nullptr;
    if (GameConstants::activeMode == 2) {
        Log::info(format("autoplay: free mode, objective %d", freeReached_ + 1));
        return;
    }
    const int level = GameConstants::activeLevel;
    // Another try at a mission not yet won joins its entry; otherwise a new one is opened. Mission
    // 4 failed twice and then won is one entry with 3 attempts.
    if (missions_.empty() || missions_.back().level != level || missions_.back().won)
        missions_.push_back({level, 0, false, 0});
    ++missions_.back().attempts;
    Log::info(format("autoplay: mission %d, attempt %d", level, missions_.back().attempts));
}

void Bot::onWon(double) {
    ended_ = true;
    const double seconds = world_.time().timeExact() - startedAt_;
    if (GameConstants::activeMode == 2) {
        ++freeReached_;
        freeSeconds_ += seconds;
        Log::info(format("autoplay: free-mode objective reached in %.1f s", seconds));
        return;
    }
    // Relies on onMissionStart having added an entry, which it does outside free mode.
    Mission& m = missions_.back();
    m.won = true;
    // Replaces the time summed over failed attempts with that of the winning one.
    m.seconds = seconds;
    say(format("autoplay: mission %d won in %.1f s of game time, attempt %d", m.level, seconds, m.attempts));
    nextMission_ = m.level + 1;
}

void Bot::onFailed(double) {
    ended_ = true;
    if (GameConstants::activeMode == 2) {
        Log::info("autoplay: free mode failed");
        // Takes the flag before it is set: the first failure in free mode leaves givingUp_ false
        // and leads to a restart, and the second gives up, even if objectives were reached in
        // between.
        givingUp_ = freeTriedOnce_;
        freeTriedOnce_ = true;
        return;
    }
    Mission& m = missions_.back();
    m.seconds += world_.time().timeExact() - startedAt_;
    // With 3 attempts allowed, failures 1 and 2 return here with givingUp_ still false, and the
    // third goes on to give up.
    if (m.attempts < plan_.attempts) {
        Log::info(format("autoplay: mission %d failed, attempt %d; trying again", m.level, m.attempts));
        return;
    }
    say(format("autoplay: mission %d failed after %d attempts, %.1f s of game time", m.level, m.attempts,
               m.seconds));
    givingUp_ = true;
    nextMission_ = m.level + 1;
}

void Bot::gamePlay(double now) {
    GamePlayManager* gpm = world_.findObjectOfType<GamePlayManager>();
    if (!gpm) return;
    // The manager's object identifies the mission in play, so onMissionStart runs once for each
    // new one and not every frame.
    if (&gpm->gameObject() != manager_.get()) {
        manager_ = &gpm->gameObject();
        onMissionStart(now);
    }
    const bool free = GameConstants::activeMode == 2;
    if (now >= nextLook_) {
        const std::string countdown = textOf(world_, "Ads/FullScreenAd/Countdown");
        if (countdown.rfind("Reward in", 0) != 0 && tryClick("Ads/FullScreenAd/CloseButton", now)) return;
        if (tryClick("Canvas/UnlockPanel/OkButton", now) || tryClick("Canvas/RateUsPanel/LaterButton", now) ||
            tryClick("Canvas/Tutorial/OkButton", now) || tryClick("Canvas/ModeTutorial/OkButton", now) ||
            tryClick("Canvas/ConfirmPanel/NoButton", now))
            return;
        // The end panel stays up over many looks; ended_ keeps a result from being counted twice.
        if (!ended_) {
            const double playing = world_.time().timeExact() - startedAt_;
            if (shown(world_, "Canvas/LevelCompletePanel"))
                onWon(now);
            else if (shown(world_, "Canvas/LevelFailPanel"))
                onFailed(now);
            else if (playing > (free ? kFreeTimeout : plan_.missionTimeout)) {
                // Unlike a failure, which may be tried again, running out of time ends the whole
                // plan.
                say(free ? std::string("autoplay: free mode: objective not reached in time")
                         : format("autoplay: mission %d given up after %.0f s of game time",
                                  GameConstants::activeLevel, playing));
                if (!free && !missions_.empty()) missions_.back().attempts = plan_.attempts;
                finish();
                return;
            }
        }
        if (ended_) {
            const bool won = shown(world_, "Canvas/LevelCompletePanel");
            // A failed level with attempts left passes this test and reaches the restart button
            // below.
            if (plan_.kind == Plan::Kind::Level && (won || givingUp_)) {
                finish();
            } else if (won && free) {
                if (freeReached_ >= plan_.freeObjectives) finish();
                else tryClick("Canvas/LevelCompletePanel/NextButton", now);
            } else if (won) {
                // Winning mission 15 sets nextMission_ to 16. The phase changes only once the
                // click is made, and mode selection then picks free mode.
                if (nextMission_ > kMissions) {
                    if (tryClick("Canvas/LevelCompletePanel/MainMenuButton", now)) phase_ = Phase::FreeMode;
                } else {
                    tryClick("Canvas/LevelCompletePanel/NextButton", now);
                }
            } else if (shown(world_, "Canvas/LevelFailPanel")) {
                if (!givingUp_) {
                    tryClick("Canvas/LevelFailPanel/RestartButton", now);
                } else if (free) {
                    finish();
                } else if (textOf(world_, "Canvas/LevelFailPanel/RewardText") == "No Reward At the Moment") {
                    // Skipping takes a rewarded video. When the panel offers none there is no way
                    // past the mission, so the plan stops.
                    say(format("autoplay: mission %d cannot be skipped; the career ends here", missions_.back().level));
                    finish();
                } else {
                    // A player who cannot win a mission skips it with a rewarded video.
                    tryClick("Canvas/LevelFailPanel/SkipButton", now);
                }
            }
            return;
        }
    }
    // Frames between two looks skip the block above, so ended_ is tested here as well to keep the
    // skills still once the mission is over.
    if (ended_ || world_.time().timeExact() - startedAt_ < kSettle) return;
    // The order of skills_ is their priority: the first that wants to act gets the frame and the
    // others wait. A skill's name is logged when it takes over, not on every frame.
    for (auto& skill : skills_) {
        if (!skill->wants(world_)) continue;
        if (skill.get() != lastSkill_) Log::info("autoplay: " + std::string(skill->name()));
        lastSkill_ = skill.get();
        skill->act(world_, hands_, world_.time().unscaledDeltaTime());
        return;
    }
    if (lastSkill_) Log::info("autoplay: waiting");
    lastSkill_ = nullptr;
}

void Bot::stop() {
    if (finished_) return;
    say("autoplay: stopped before the end of the plan");
    finish();
}

// Later calls do nothing, so the summary is given once. Quitting comes after the report lines.
void Bot::finish() {
    if (finished_) return;
    finished_ = true;
    phase_ = Phase::Done;
    const long won = std::count_if(missions_.begin(), missions_.end(), [](const Mission& m) { return m.won; });
    if (plan_.kind == Plan::Kind::Career)
        say(format("autoplay: free mode: %d of %d objectives reached in %.1f s of game time", freeReached_,
                   plan_.freeObjectives, freeSeconds_));
    say(format("autoplay: %ld of %d missions won", won, plan_.kind == Plan::Kind::Career ? kMissions : 1));
    world_.application().quit();
}

}  // namespace ember::autoplay
