// The grappling skill on the committed scene's hotel: mission 14's gorillas guard its roof.

#include "autoplay/DriveSkill.h"
#include "autoplay/GrappleSkill.h"

#include <gtest/gtest.h>

#include "autoplay/DriveMission.h"
#include "engine/kits/character/HeroController.h"

namespace ember::testing {
namespace {

std::vector<std::unique_ptr<autoplay::Skill>> grappling() {
    std::vector<std::unique_ptr<autoplay::Skill>> s;
    s.push_back(autoplay::makeGrappleSkill());
    return s;
}

class GrappleSkillMission : public DriveMission {
  protected:
    // The roof: the top of the hotel's highest solid part under the gorillas.
    float roof() { return find("Levels/Level14/RobotGorilla1").transform().position().y; }
};

TEST_F(GrappleSkillMission, BringsTheHeroUpTheHotelOntoItsRoofAndStops) {
    for (std::uint64_t seed : {1u, 5u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameObject* hero = nullptr;
        auto onRoof = [&] {
            hero = autoplay::heroOf(gpm());
            auto* c = hero ? hero->getComponent<HeroController>() : nullptr;
            return c && c->isGrounded() && hero->transform().position().y > roof() - 0.5f;
        };
        ASSERT_TRUE(play(14, seed, grappling(), 40, onRoof)) << "not on the roof in 40 s";
        EXPECT_FALSE(lost());
        // Up there it leaves the hero to the others: he stands.
        run(2);
        EXPECT_NEAR(hero->transform().position().y, roof(), 0.3f);
        EXPECT_FALSE(lost());
    }
}

TEST_F(GrappleSkillMission, ADestinationOnTheRoofIsDrivenTowardsLeftOnFootAndReachedByTheHook) {
    // Mission 2's destination moved onto the hotel's roof, just behind its front edge.
    std::vector<std::unique_ptr<autoplay::Skill>> skills;
    skills.push_back(autoplay::makeGrappleSkill());
    skills.push_back(autoplay::makeDriveSkill());
    load(1, 2, 1, 3);
    const float roofTop = roof();
    find("Levels/Level2/Finish").transform().setPosition({-30, roofTop + 2, -42});
    world->system<Input>().addSource(std::make_shared<SkillInput>(*world, std::move(skills)));
    bool seated = false, leftTheCar = false;
    for (int i = 0; i < 60 * 80 && !won() && !lost(); ++i) {
        world->frame(kFrame);
        if (GameObject* hero = autoplay::heroOf(gpm())) {
            seated |= autoplay::seatedVehicle(*hero) != nullptr;
            leftTheCar |= seated && !autoplay::seatedVehicle(*hero);
        }
    }
    EXPECT_TRUE(leftTheCar) << "drove all the way, or never drove";
    EXPECT_TRUE(won());
}

TEST_F(GrappleSkillMission, LeavesEnemiesOnTheStreetAlone) {
    float highest = 0;
    play(1, 1, grappling(), 10, [&] {
        if (GameObject* hero = autoplay::heroOf(gpm()))
            highest = std::max(highest, hero->transform().position().y);
        return false;
    });
    EXPECT_LT(highest, 1.f) << "the hook flew him up with nothing up there";
}

}  // namespace
}  // namespace ember::testing
