#pragma once
// A career mission of the committed scene played by skills alone: each frame an input
// source asks them in order, lets the first that wants to act do so through its hands, and
// reports them as input; the tutorial's OK is clicked as a player would once it shows.

#include <functional>
#include <memory>
#include <vector>

#include "app/CommittedGamePlayScene.h"
#include "autoplay/DriveSight.h"
#include "autoplay/Hands.h"
#include "autoplay/Skill.h"
#include "engine/input/Input.h"
#include "gameplay/GamePlayManager.h"

namespace ember::testing {

class SkillInput : public InputSource {
  public:
    SkillInput(World& world, std::vector<std::unique_ptr<autoplay::Skill>> skills)
        : world_(world), skills_(std::move(skills)) {}

    void poll(Input& input, double now) override {
        const double dt = last_ < 0 ? 1.0 / 60 : std::max(1e-4, now - last_);
        last_ = now;
        if (GameObject* ok = world_.find("Canvas/Tutorial/OkButton"); ok && ok->activeInHierarchy())
            hands_.click("Canvas/Tutorial/OkButton");
        for (auto& s : skills_)
            if (s->wants(world_)) {
                s->act(world_, hands_, dt);
                break;
            }
        hands_.apply(world_, input);
    }

  private:
    World& world_;
    std::vector<std::unique_ptr<autoplay::Skill>> skills_;
    autoplay::Hands hands_;
    double last_ = -1;
};

class DriveMission : public CommittedGamePlayScene {
  protected:
    // Loads career mission `level` and plays it with `skills` until `done` or `limit` seconds
    // of game time; whether `done` came.
    bool play(int level, std::uint64_t seed, std::vector<std::unique_ptr<autoplay::Skill>> skills,
              double limit, const std::function<bool()>& done) {
        load(1, level, 1, seed);
        world->system<Input>().addSource(std::make_shared<SkillInput>(*world, std::move(skills)));
        for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
            world->frame(kFrame);
            if (done()) {
                seconds = i * kFrame;
                return true;
            }
        }
        return false;
    }
    GamePlayManager& gpm() { return *autoplay::gameplayOf(*world); }
    bool won() { return gpm().levelCompletePanel->activeInHierarchy(); }
    bool lost() { return gpm().levelFailPanel->activeInHierarchy(); }

    double seconds = 0;  // game time the last play took
};

}  // namespace ember::testing
