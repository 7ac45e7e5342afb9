#include "autoplay/Skills.h"

#include "autoplay/DriveSkill.h"
#include "autoplay/FightSkill.h"
#include "autoplay/GrappleSkill.h"
#include "autoplay/WalkSkill.h"

namespace ember::autoplay {

std::vector<std::unique_ptr<Skill>> makeSkills() {
    std::vector<std::unique_ptr<Skill>> skills;
    // Skills that want only in their own situation (seated, a target out of reach) go first.
    skills.push_back(makeDriveSkill());
    skills.push_back(makeGrappleSkill());
    skills.push_back(makeFightSkill());
    skills.push_back(makeWalkSkill());
    return skills;
}

}  // namespace ember::autoplay
