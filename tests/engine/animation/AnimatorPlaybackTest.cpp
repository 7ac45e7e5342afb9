// Controllers playing: curves between keys, held and looping clips, transitions on
// triggers and exit time, cross-fades, active flags and colour channels, paused time.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationLoader.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace ember::test {
namespace {

// The controller takes its name from the file name given here without the extension, so the log
// message checked further down says "Test". Bad JSON or a refused controller throws and fails the
// calling test.
std::shared_ptr<const AnimatorController> controllerFrom(const char* text) {
    return AnimationLoader::load(nlohmann::json::parse(text), "Test.json");
}

// Door carries the animator and Panel is its child, so a curve without a path moves the door and
// the path "Panel" reaches the child. Each member is built from those above it, so their order
// matters.
class AnimatorPlayback : public ::testing::Test {
  protected:
    // Quarter seconds add up exactly in floats.
    void run(float seconds) {
        // Rounds to whole quarter-second frames: 1.25 gives 5 and 0.75 gives 3. A length between
        // quarters would run for a different time than asked.
        for (int i = 0; i < static_cast<int>(seconds * 4 + 0.5f); ++i) world.frame(0.25);
    }
    // The new controller begins in its default state, and the next frame samples that state's clip
    // at time 0. A test that runs n frames from here has therefore played n - 1 of them.
    Animator& animate(const char* controller) {
        animator->setController(controllerFrom(controller));
        return *animator;
    }
    float x() const { return door.transform().localPosition().x; }

    World world;
    GameObject& door = world.createObject("Door");
    GameObject& panel = world.createObject("Panel", &door.transform());
    Animator* animator = door.addComponent<Animator>();
};

// An ease belongs to the key it leads to. At 1.5 the InQuad key gives 10 + 10 * 0.5 * 0.5 = 12.5,
// and the Step key at 3 holds 20 right up to 2.99. Times outside the keys give the nearest end
// value: -1 gives 0 and 9 gives 30.
TEST(AnimationCurve, LinearEasedAndSteppedKeys) {
    auto c = controllerFrom(R"({"clips": {"C": {"curves": [{"property": "position.x", "keys": [
        {"time": 0, "value": 0}, {"time": 1, "value": 10}, {"time": 2, "value": 20, "ease": "InQuad"},
        {"time": 3, "value": 30, "ease": "Step"}]}]}},
        "states": {"S": {"clip": "C"}}, "defaultState": "S"})");
    const AnimationCurve& curve = c->clips[0].curves[0];
    struct Case {
        float time, value;
    } cases[] = {{-1, 0}, {0.5f, 5}, {1.5f, 12.5f}, {2.5f, 20}, {2.99f, 20}, {3, 30}, {9, 30}};
    for (const Case& k : cases) {
        // No case expects -1, so a sample that writes nothing is noticed.
        float v = -1;
        curve.sample(k.time, &v);
        EXPECT_FLOAT_EQ(v, k.value) << "at " << k.time;
    }
    EXPECT_FLOAT_EQ(c->clips[0].length, 3);
}

TEST_F(AnimatorPlayback, AClipHoldsItsLastKeyOrLoops) {
    for (bool loop : {false, true}) {
        animate((std::string(R"({"clips": {"C": {"loop": )") + (loop ? "true" : "false") +
                 R"(, "curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]},
                    {"time": 1, "value": [4, 0, 0]}]}]}},
                    "states": {"S": {"clip": "C"}}, "defaultState": "S"})")
                    .c_str());
        run(1.25f + 0.25f);  // the first frame starts the clip at 0
        // Six frames put the clip at 1.25. Held, it stays on the last key at 4; looped, it has
        // wrapped to 0.25, and 4 * 0.25 = 1.
        EXPECT_FLOAT_EQ(x(), loop ? 1 : 4) << (loop ? "loop" : "hold");
        // The normalised time is not wrapped or clamped: it reads 1.25 for the held clip as well
        // as for the looped one.
        EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.25f);
    }
}

TEST_F(AnimatorPlayback, TriggersAreConsumedWhenTheirTransitionFiresAndExitTimeEndsAState) {
    animate(R"({"parameters": {"open": {"kind": "trigger"}},
        "clips": {"Open": {"curves": [{"property": "position.x",
                  "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}]}},
        "states": {"Closed": {"transitions": [{"to": "Opening", "conditions": [{"parameter": "open"}]}]},
                   "Opening": {"clip": "Open", "transitions": [{"to": "Opened", "exitTime": 1}]},
                   "Opened": {}},
        "defaultState": "Closed"})");
    run(0.5f);
    EXPECT_EQ(animator->state(), "Closed");
    animator->setTrigger("open");
    // One frame takes the transition, uses up the trigger and starts "Opening" at time 0.
    run(0.25f);
    EXPECT_EQ(animator->state(), "Opening");
    EXPECT_FALSE(animator->getTrigger("open"));
    // Three more frames bring the clip to 0.75, just short of the exit time, with x at 2 * 0.75 =
    // 1.5.
    run(0.75f);
    EXPECT_EQ(animator->state(), "Opening");
    EXPECT_FLOAT_EQ(x(), 1.5f);
    // The frame that reaches the exit time still writes the clip's last value, so the door ends on
    // 2 and not on 1.75.
    run(0.25f);
    EXPECT_EQ(animator->state(), "Opened");
    EXPECT_FLOAT_EQ(x(), 2);  // a state without a clip leaves things where they are
    // Set where no transition reads it, a trigger waits.
    animator->setTrigger("open");
    run(0.5f);
    EXPECT_TRUE(animator->getTrigger("open"));
}

// Both conditions of the transition must hold. "level" starts at 2 and so already passes its test
// for greater than 1, which leaves "go" to decide when the fade begins.
TEST_F(AnimatorPlayback, CrossFadeBlendsNumbersAndSwitchesActiveFlagsAtTheStart) {
    panel.setActive(false);
    animate(R"({"parameters": {"go": {"kind": "bool"}, "level": {"kind": "int", "default": 2}},
        "clips": {"Left": {"curves": [{"property": "position.x", "keys": [{"time": 0, "value": 0}]},
                                      {"property": "scale", "keys": [{"time": 0, "value": [3, 3, 3]},
                                                                    {"time": 1, "value": [5, 5, 5]}]}]},
                  "Right": {"curves": [{"property": "position.x", "keys": [{"time": 0, "value": 8}]},
                                       {"path": "Panel", "property": "active", "keys": [{"time": 0, "value": true}]}]}},
        "states": {"A": {"clip": "Left", "transitions": [{"to": "B", "duration": 1, "conditions": [
                          {"parameter": "go", "is": true}, {"parameter": "level", "greater": 1}]}]},
                   "B": {"clip": "Right"}},
        "defaultState": "A"})");
    run(0.25f);
    EXPECT_FLOAT_EQ(door.transform().localScale().x, 3);
    animator->setBool("go", true);
    run(0.25f);  // the fade begins
    // The state named is the target from the first frame of the fade, while inTransition() tells
    // that the source still has a share. A flag has no halfway value, so the panel is switched on
    // at once.
    EXPECT_EQ(animator->state(), "B");
    EXPECT_TRUE(animator->inTransition());
    EXPECT_TRUE(panel.activeSelf());
    run(0.5f);
    // Half of the one-second fade is over, so x lies midway between 0 and 8.
    EXPECT_FLOAT_EQ(x(), 4);
    // What only the source animates blends towards where it was as the fade began: the
    // source is at 4.5 by now, halfway back to 3.
    EXPECT_FLOAT_EQ(door.transform().localScale().x, 3.75f);
    run(0.5f);
    EXPECT_FALSE(animator->inTransition());
    EXPECT_FLOAT_EQ(x(), 8);

    // play() jumps without a fade and changes the state before any frame runs.
    animator->play("A");
    EXPECT_EQ(animator->state(), "A");
    // A bool is not used up as a trigger is. Left true, it would start the fade to "B" again on
    // the next frame.
    animator->setBool("go", false);
    run(0.25f);
    EXPECT_FLOAT_EQ(x(), 0);
    LogCapture log;
    // An unknown state is logged, not thrown, and the current one goes on.
    animator->play("Nowhere");
    EXPECT_EQ(animator->state(), "A");
    EXPECT_TRUE(log.contains("Animator on Door: controller \"Test\" has no state \"Nowhere\""));
}

TEST_F(AnimatorPlayback, AClipSwitchesAChildOnAndFadesItsImageAlpha) {
    panel.setActive(false);
    Image* image = panel.addComponent<Image>();
    // The starting alpha is not a value that the checks expect, and red differs from green, so the
    // test shows both that alpha is written and that the other channels are left alone.
    image->color = Color::red();
    image->color.a = 0.3f;
    animate(R"({"clips": {"FadeIn": {"curves": [
            {"path": "Panel", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]},
            {"path": "Panel", "component": "Image", "property": "color.a",
             "keys": [{"time": 0.5, "value": 0}, {"time": 1.5, "value": 1}]},
            {"path": "Panel", "component": "Image", "property": "fillAmount",
             "keys": [{"time": 0, "value": 0.25}]}]}},
        "states": {"In": {"clip": "FadeIn"}}, "defaultState": "In"})");
    // At time 0 the flag is still false, yet the fill amount is already written: curves reach
    // components of an inactive child too. A single key holds for the whole clip.
    run(0.25f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    run(0.5f);
    EXPECT_TRUE(panel.activeSelf());
    // The clip is now at 1.0, midway between the alpha keys at 0.5 and 1.5.
    run(0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    EXPECT_EQ(image->color.r, 1);
    EXPECT_EQ(image->color.g, 0);
}

// x equals the clip time in this controller, so each position tells directly how long its animator
// has run.
TEST_F(AnimatorPlayback, PausedTimeFreezesScaledAnimatorsOnly) {
    const char* slide = R"({"parameters": {"stop": {"kind": "trigger"}},
        "clips": {"Slide": {"loop": true, "curves": [{"property": "position.x",
                  "keys": [{"time": 0, "value": 0}, {"time": 4, "value": 4}]}]}},
        "states": {"Run": {"clip": "Slide", "transitions": [{"to": "Still", "conditions": [{"parameter": "stop"}]}]},
                   "Still": {}},
        "defaultState": "Run"})";
    GameObject& menu = world.createObject("Menu");
    Animator* menuAnimator = menu.addComponent<Animator>();
    menuAnimator->unscaledTime = true;
    menuAnimator->setController(controllerFrom(slide));
    animate(slide);
    run(0.5f);
    world.time().setTimeScale(0);
    animator->setTrigger("stop");
    // Four paused frames. The door stays at 0.25 and leaves its trigger waiting; the menu goes on
    // from 0.25 to 1.25. The trigger was set on the door's animator alone, so the menu keeps
    // sliding although both use the same controller text.
    run(1);
    EXPECT_FLOAT_EQ(x(), 0.25f);
    EXPECT_EQ(animator->state(), "Run");
    EXPECT_FLOAT_EQ(menu.transform().localPosition().x, 1.25f);
    world.time().setTimeScale(1);
    // The first frame with time running again takes the waiting trigger.
    run(0.25f);
    EXPECT_EQ(animator->state(), "Still");
}

}  // namespace
}  // namespace ember::test
