#pragma once
// The bot that plays the game: an input source of the world's input, like a script, that
// each frame looks at the screen (Sight), clicks through the front end and the panels as a
// player would, lets the first of its skills that wants to act play the mission, and reports
// through its hands alone. It keeps the career's score: one line per mission, then the free
// mode's and a summary, and quits the game when the plan is played.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "autoplay/Hands.h"
#include "autoplay/Skill.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace ember {
class GameObject;
class World;
}  // namespace ember

namespace ember::autoplay {

struct Plan {
    enum class Kind { Career, Level };
    Kind kind = Kind::Career;
    int level = 1;             // Level: the mission, 1..15
    int hero = 1;              // chosen in hero selection when unlocked (Career)
    int attempts = 3;          // a mission is given up after this many failures, >= 1
    int freeObjectives = 3;    // Career: objectives reached in free mode after the missions
    double missionTimeout = 400;  // seconds of game time a mission may take before it is given up
};

class Bot : public InputSource {
  public:
    using Report = std::function<void(const std::string&)>;
    Bot(World& world, Plan plan, std::uint64_t seed, Report report);
    ~Bot() override;

    void poll(Input& input, double unscaledTime) override;

    bool finished() const { return finished_; }
    // The run ends before the plan is played (--seconds, an interrupt): the summary of what was.
    void stop();
    // Every mission played was won (and, for a career, all fifteen).
    bool succeeded() const;

  private:
    enum class Phase { Career, FreeMode, Done };
    struct Mission {
        int level = 0;
        int attempts = 0;
        bool won = false;
        double seconds = 0;  // game time: of the winning attempt, or of every failed one
    };

    void frontEnd(double now);
    void gamePlay(double now);
    void onMissionStart(double now);
    void onWon(double now);
    void onFailed(double now);
    bool tryClick(std::string_view path, double now);
    void finish();
    void say(const std::string& line);

    World& world_;
    Plan plan_;
    Report report_;
    Hands hands_;
    std::vector<std::unique_ptr<Skill>> skills_;
    const Skill* lastSkill_ = nullptr;
    std::mt19937_64 rng_;

    Phase phase_ = Phase::Career;
    int nextMission_ = 1;           // the mission the career plays next
    std::vector<Mission> missions_;
    Ref<GameObject> manager_;       // the gameplay manager of the mission in play
    double startedAt_ = 0;          // game time the mission in play began
    bool ended_ = false;            // the mission in play has shown its end panel
    bool givingUp_ = false;
    int heroPresses_ = 0;
    int freeReached_ = 0;
    double freeSeconds_ = 0;
    bool freeTriedOnce_ = false;
    double nextLook_ = 0;           // when the panels are looked at again (unscaled)
    std::string scene_;             // the scene in play, and since when (unscaled)
    double sceneSince_ = 0;
    double lastClick_ = -1e9;
    bool finished_ = false;
};

}  // namespace ember::autoplay
