/*
 * Runs the screen where the player browses heroes, unlocks them and moves on. Browsing steps
 * currentCharacter round 1 to 3, and showCharacter then switches models, powers and the lock
 * widgets to match, reading the stored unlocks each time. A locked hero leads to a panel, and a
 * rewarded video reports back through testReward or fail. The ways to mode and level selection
 * store the hero in GameConstants::activeCharacter before the scene changes.
 */
#include "frontend/CharacterSelection.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "frontend/FrontEndCommon.h"
#include "services/AdCalls.h"
#include "services/MavoAdHandler.h"
#include "state/GameConstants.h"

namespace ember {
namespace {
// Heroes are numbered from 1 to this value, while the characters and powersImg lists start at 0.
constexpr int kHeroes = 3;
}  // namespace

EMBER_REGISTER(CharacterSelection)

void CharacterSelection::describe(Reflect<CharacterSelection>& r) {
    using C = CharacterSelection;
    // Scene data refers to fields and methods by these strings, so they must stay in step with it.
    // "mode" is also the name toModeSelection passes to invoke.
    r.field("btnSound", &C::btnSound)
        .field("loading", &C::loading)
        .field("characters", &C::characters)
        .field("lockImg", &C::lockImg)
        .field("dialogTxt", &C::dialogTxt)
        .field("selectBtn", &C::selectBtn)
        .field("unlockBtn", &C::unlockBtn)
        .field("confirmationPanel", &C::confirmationPanel)
        .field("completionPanel", &C::completionPanel)
        .field("powersImg", &C::powersImg)
        .field("currentCharacter", &C::currentCharacter)
        .method("nextCar", &C::nextCar)
        .method("prevCar", &C::prevCar)
        .method("unlockCharacter", &C::unlockCharacter)
        .method("toggleConfirmationPanel", &C::toggleConfirmationPanel)
        .method("toggleCompletionPanel", &C::toggleCompletionPanel)
        .method("ShowRewardedAd", &C::ShowRewardedAd)
        .method("testReward", &C::testReward)
        .method("fail", &C::fail)
        .method("toModeSelection", &C::toModeSelection)
        .method("mode", &C::mode)
        .method("toLevelSelection", &C::toLevelSelection)
        .method("toMainMenu", &C::toMainMenu);
}

void CharacterSelection::start() {
    GameConstants::activeScene = 3;
    // nextCar steps before it shows, so a currentCharacter of 0 in the scene data opens on hero 1,
    // and one of 3 wraps round to hero 1 as well.
    nextCar();
}

void CharacterSelection::nextCar() {
    frontend::play(btnSound);
    currentCharacter += 1;
    // From hero 3 the step gives 4, which wraps to 1; prevCar goes from 1 to 0 and wraps to 3.
    if (currentCharacter >= kHeroes + 1) currentCharacter = 1;
    showCharacter("next");
}

void CharacterSelection::prevCar() {
    frontend::play(btnSound);
    currentCharacter -= 1;
    if (currentCharacter == 0) currentCharacter = kHeroes;
    showCharacter("prev");
}

void CharacterSelection::showCharacter(const char* word) {
    const int k = currentCharacter;
    const bool known = k >= 1 && k <= kHeroes;
    // An unknown number cannot arise from browsing; it shows hero 1's model, unlocked.
    const std::size_t shown = known ? static_cast<std::size_t>(k - 1) : 0;
    // The loop runs over the list's own length, so a list shorter than the number of heroes leaves
    // no model showing for the missing ones.
    for (std::size_t i = 0; i < characters.size(); ++i)
        frontend::setActive(characters[i], i == shown);
    if (known)
        for (std::size_t i = 0; i < powersImg.size(); ++i)
            frontend::setActive(powersImg[i], i == shown);
    if (!known || k == 1) {
        showLocked(false);
    } else {
        // The keys run one behind the hero numbers: hero 2 is stored under car1 and hero 3 under
        // car2. Only a stored 1 unlocks; a key not yet written reads as 0, so the hero starts
        // locked. Hero 1 has no key and is open from the start.
        const std::string_view key = k == 2 ? GameConstants::car1 : GameConstants::car2;
        showLocked(frontend::settings(*this).getInt(key, 0) != 1);
    }
    std::string line = word;
    line += ' ';
    line += known ? std::to_string(k) : std::string("def");
    Log::info(line);
}

void CharacterSelection::showLocked(bool locked) {
    frontend::setActive(lockImg, locked);
    frontend::setActive(selectBtn, !locked);
    frontend::setActive(unlockBtn, locked);
}

void CharacterSelection::unlockCharacter() {
    // Hero 3 opens the completion panel and hero 2 the confirmation panel; hero 1 is never locked,
    // so nothing happens for it.
    if (currentCharacter == 3)
        toggleCompletionPanel(true);
    else if (currentCharacter == 2)
        toggleConfirmationPanel(true);
}

void CharacterSelection::toggleConfirmationPanel(bool val) {
    // The lock image gives way to the panel while it is open and returns when it closes.
    frontend::setActive(lockImg, !val);
    frontend::setActive(confirmationPanel, val);
}

void CharacterSelection::toggleCompletionPanel(bool val) {
    frontend::setActive(lockImg, !val);
    frontend::setActive(completionPanel, val);
}

void CharacterSelection::ShowRewardedAd() {
    frontend::play(btnSound);
    // Without a controller there is no video to be had: say so rather than leave the
    // player waiting.
    if (!AdCalls::instance) {
        fail();
        return;
    }
    // The video can outlast this screen. The callbacks hold a Ref and test it, where a plain this
    // could point at a destroyed component.
    Ref<CharacterSelection> self = this;
    AdCalls::instance->ShowRewardedAd(
        [self] {
            if (self) self->testReward();
        },
        [self] {
            if (self) self->fail();
        });
}

// A video unlocks hero 2, whichever hero the panel was opened for.
void CharacterSelection::testReward() {
    // Stored under the key showCharacter reads for hero 2, so the unlock still holds when the
    // player browses away and back. The widgets are then set directly, because
    // toggleConfirmationPanel(false) would bring the lock image back.
    frontend::storeAndFlush(*this, GameConstants::car1, 1);
    frontend::setActive(lockImg, false);
    frontend::setActive(confirmationPanel, false);
    frontend::setActive(unlockBtn, false);
    frontend::setActive(selectBtn, true);
}

void CharacterSelection::fail() {
    // Only the text changes; the panel stays as it is, and a scene without dialogTxt shows no
    // message.
    if (dialogTxt) dialogTxt->setText(kNoReward);
}

// Takes the hero shown, locked or not: the screen offers Select for unlocked heroes only.
void CharacterSelection::toModeSelection() {
    frontend::play(btnSound);
    GameConstants::activeCharacter = currentCharacter;
    frontend::setActive(loading, true);
    // The scene change waits so that the loading object is seen first. The models are hidden
    // meanwhile, and the ad shown here is taken down again in mode.
    invoke("mode", frontend::kSceneChangeDelay);
    for (const Ref<GameObject>& c : characters) frontend::setActive(c, false);
    MavoAdHandler::showMREC();
}

void CharacterSelection::mode() {
    frontend::loadScene(*this, frontend::kModeSelection);
    MavoAdHandler::hideMREC();
}

void CharacterSelection::toLevelSelection() {
    // The hero is stored here as in toModeSelection, but the scene changes without the loading
    // object or the delay.
    GameConstants::activeCharacter = currentCharacter;
    frontend::play(btnSound);
    frontend::loadScene(*this, frontend::kLevelSelection);
}

// Leaves activeCharacter as it was, so browsing alone does not change the chosen hero.
void CharacterSelection::toMainMenu() {
    frontend::play(btnSound);
    frontend::loadScene(*this, frontend::kMainMenu);
}

}  // namespace ember
