/*
 * Fills the briefing box from a fixed table by career level and times its showing. After 4.5
 * seconds scaleDown sets the animator's shrink flag, and hideDialog switches the object off 1.2
 * seconds later, so a full showing lasts 5.7 seconds. showMission differs from the other ways of
 * showing the box: it queues no timer of its own.
 */
#include "gameplay/DialogScript.h"

#include <array>

#include "engine/animation/Animator.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(DialogScript)

void DialogScript::describe(Reflect<DialogScript>& r) {
    r.field("dialogText", &DialogScript::dialogText)
        .field("gpm", &DialogScript::gpm)
        .method("showDialog", &DialogScript::showDialog)
        .method("showMission", &DialogScript::showMission)
        .method("scaleDown", &DialogScript::scaleDown)
        .method("hideDialog", &DialogScript::hideDialog);
}

namespace {

constexpr float kShowSeconds = 4.5f;
// The shrink animation has to fit into this time, because the object is switched off when it ends.
constexpr float kShrinkSeconds = 1.2f;

constexpr std::array<std::string_view, 15> kBriefings = {
    "Some Punk is disturbing the Public, Stop Him!",
    "Reach Your Destination",
    "Stop A Punk Causing Destruction!",
    "Reach Your Destination",
    "Stop 2 Gang Members",
    "Stop 2 Alien Robots!",
    "Drive Car and Reach Destination!",
    "Stop Two Punks and Ice Monster In VozaZuriz",
    "Some Punks Around The City Beat Up Your Friend, Teach them A Good Lesson!",
    "An Angry Robot Gorilla has Escaped the Science Lab, Stop It!",
    "Some Terrorists are Looting a Bank, Stop Them!",
    "Monster Spiders are Wreaking Havoc on the Public, Stop Them!",
    "Some Terrorists have attacked the Police Station stop Them!",
    "Some Angry Robot Gorillas have attacked the Grand Hotel on Roof! Stop Them",
    "Monster Spiders are Wreaking Havoc on the Public, Stop Them!",
};

constexpr int kDrivingLevel = 7;

}  // namespace

std::string_view DialogScript::briefingFor(int level) {
    // Levels count from 1 and the table from 0: level 7 reads index 6, while 0 or 16 gives an
    // empty view, which start takes as no text to set. The views point at string literals, so they
    // stay valid.
    if (level < 1 || level > static_cast<int>(kBriefings.size())) return {};
    return kBriefings[static_cast<std::size_t>(level - 1)];
}

void DialogScript::start() {
    const int level = GameConstants::activeLevel;
    const std::string_view briefing = briefingFor(level);
    if (!briefing.empty() && dialogText) dialogText->setText(std::string(briefing));
    // The driving level begins with its arrows off; GamePlayManager::enterCar switches the first
    // three on.
    if (level == kDrivingLevel && gpm)
        for (auto& a : gpm->arrow)
            if (a) a->setActive(false);
    invoke("scaleDown", kShowSeconds);
}

void DialogScript::showDialog(const std::string& txtToShow) {
    if (dialogText) dialogText->setText(txtToShow);
    gameObject().setActive(true);
    setComplete(false);
    invoke("scaleDown", kShowSeconds);
}

void DialogScript::showAgain() {
    // Steps still pending from the earlier showing are dropped first; otherwise the older timer
    // would shrink or hide the box before the new 4.5 seconds are over.
    cancelInvoke("scaleDown");
    cancelInvoke("hideDialog");
    gameObject().setActive(true);
    setComplete(false);
    invoke("scaleDown", kShowSeconds);
}

void DialogScript::showMission(const std::string& txt) {
    if (dialogText) dialogText->setText(txt);
    gameObject().setActive(true);
}

void DialogScript::scaleDown() {
    setComplete(true);
    invoke("hideDialog", kShrinkSeconds);
}

void DialogScript::hideDialog() {
    gameObject().setActive(false);
}

void DialogScript::setComplete(bool value) {
    if (auto* anim = gameObject().getComponentInChildren<Animator>(true))
        anim->setBool("complete", value);
}

}  // namespace ember
