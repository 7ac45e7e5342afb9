// SDL events, as the window hands them over, turned into the game's buttons, keys, axes and
// pointer, one frame at a time.

#include "engine/platform/DeviceInput.h"

#include "engine/input/ControlBindings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace ember {
namespace {

// The tests run on the game's own default bindings, so editing that file can change what they
// expect, such as E pressing button A.
const std::filesystem::path kDefaults = std::filesystem::path(EMBER_SOURCE_DIR) / "assets/config/bindings.json";

// Sets only the scancode, the key's physical place; the layout-dependent key symbol stays zero.
SDL_Event keyEvent(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}
// Positions are in window units with the origin at the top left, as SDL reports them. A which of
// SDL_TOUCH_MOUSEID marks a click that SDL made up from a touch.
SDL_Event mouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// dx and dy are the movement since the last event; a negative dy is upwards.
SDL_Event mouseMotion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}
// pad is an SDL instance id. The tests pick any number, since no real pad is opened for these
// events.
SDL_Event padButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
SDL_Event padAxis(SDL_JoystickID pad, SDL_GameControllerAxis a, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(a);
    // Scales -1..1 to SDL's 16-bit range: 0.6 becomes 19660.
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}
SDL_Event padRemoved(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal SDL puts the instance id here, the same number that button and axis events
    // carry.
    e.cdevice.which = pad;
    return e;
}
// Screen pixels, origin bottom-left, on the 1920x1080 test screen.
SDL_Event finger(Uint32 type, SDL_FingerID id, Vector2 p) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = p.x / 1920;
    // SDL gives touches as fractions of the window measured from the top, so y is turned over: 700
    // of 1080 pixels up becomes about 0.352.
    e.tfinger.y = 1 - p.y / 1080;
    return e;
}

// Feeds made-up events straight into DeviceInput, with no window or SDL queue between. What send()
// delivers shows in input only after the next frame(), while state read from devices itself can
// change at once.
class Devices : public ::testing::Test {
  protected:
    Devices() : devices(std::make_shared<DeviceInput>(InputBindings::fromFile(kDefaults))) {
        // The first size is in window units, the second in pixels. Here they are equal, so one
        // unit is one pixel.
        devices->setScreen({1920, 1080}, {1920, 1080});
        input.addSource(devices);
    }
    void send(const SDL_Event& e) { devices->handleEvent(e); }
    void frame() {
        // Look axes are movement divided by time, so the expected values below rest on this step
        // of 0.02 s.
        t += 0.02;
        input.beginFrame(t);
    }
    std::shared_ptr<DeviceInput> devices;
    Input input;
    double t = 0;
};

TEST_F(Devices, KeysPressButtonsAndKeysFrameByFrame) {
    send(keyEvent(SDL_SCANCODE_E, true));
    frame();
    EXPECT_TRUE(input.getButtonDown("A"));
    EXPECT_TRUE(input.getKeyDown(Key::E));
    send(keyEvent(SDL_SCANCODE_E, true, /*repeat*/ true));
    frame();
    EXPECT_FALSE(input.getButtonDown("A")) << "key repeat is no new press";
    EXPECT_TRUE(input.getButton("A"));
    send(keyEvent(SDL_SCANCODE_E, false));
    frame();
    EXPECT_TRUE(input.getButtonUp("A"));
    EXPECT_FALSE(input.getButton("A"));

    // A tap between two frames is still seen going down and up.
    send(keyEvent(SDL_SCANCODE_ESCAPE, true));
    send(keyEvent(SDL_SCANCODE_ESCAPE, false));
    frame();
    EXPECT_TRUE(input.getKeyDown(Key::Escape));
    EXPECT_TRUE(input.getKeyUp(Key::Escape));
}

// E and the pad's X button are both bound to A. Letting go of one must not release the button
// while the other still holds it.
TEST_F(Devices, AButtonHeldByTwoDevicesStaysDownUntilBothLetGo) {
    send(keyEvent(SDL_SCANCODE_E, true));
    send(padButton(4, SDL_CONTROLLER_BUTTON_X, true));
    frame();
    send(keyEvent(SDL_SCANCODE_E, false));
    frame();
    EXPECT_TRUE(input.getButton("A"));
    EXPECT_FALSE(input.getButtonUp("A"));
    send(padButton(4, SDL_CONTROLLER_BUTTON_X, false));
    frame();
    EXPECT_TRUE(input.getButtonUp("A"));
}

TEST_F(Devices, KeyAxesAndFocusLoss) {
    send(keyEvent(SDL_SCANCODE_W, true));
    send(keyEvent(SDL_SCANCODE_A, true));
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1);
    // W and Up together count as +1, not +2, and S as -1, which makes 0. Adding up every held key
    // would leave the axis at 1.
    send(keyEvent(SDL_SCANCODE_S, true));
    send(keyEvent(SDL_SCANCODE_UP, true));
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0) << "opposite keys cancel; two forward keys are one";

    // Four keys are still down here and no key-up event is sent for them, so the focus loss alone
    // has to release them.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(lost);
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0);
    EXPECT_TRUE(input.getKeyUp(Key::W)) << "keys let go elsewhere never come back up";
}

TEST_F(Devices, MouseIsThePointerAndTurnsTheCameraOnlyWhileHeld) {
    devices->setScreen({960, 540}, {1920, 1080});  // a high-density screen
    send(mouseMotion(100, 40, 30, 0));
    frame();
    // Two pixels to a unit: x is 100 * 2 = 200, and y is 1080 - 40 * 2 = 1000 because the game
    // measures from the bottom.
    EXPECT_EQ(input.pointerPosition(), (Vector2{200, 1000}));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0) << "motion without a button does not look";

    send(mouseButton(SDL_BUTTON_RIGHT, true, 100, 40));
    send(mouseMotion(112, 34, 12, -6));
    frame();
    EXPECT_FALSE(input.pointerDown()) << "only the left button clicks";
    // 12 units in 0.02 s is 600 a second; the default look rate makes 1200 a full axis.
    EXPECT_NEAR(input.getAxis("Mouse X"), 0.5f, 1e-4);
    // 6 units in 0.02 s is 300 a second, a quarter of 1200. SDL's upward motion is negative, so
    // the sign is turned.
    EXPECT_NEAR(input.getAxis("Mouse Y"), 0.25f, 1e-4) << "moving up looks up";
    EXPECT_NEAR(input.getAxis("Camera X"), 0.5f, 1e-4);
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0) << "no motion this frame";
    send(mouseButton(SDL_BUTTON_RIGHT, false, 112, 34));

    // Touches posing as the mouse are left to the touch controls.
    send(mouseButton(SDL_BUTTON_LEFT, true, 10, 10, SDL_TOUCH_MOUSEID));
    frame();
    EXPECT_FALSE(input.pointerDown());

    // The left button over an interface control clicks it without firing.
    devices->setInterfaceHitTest([](Vector2 p) { return p.x < 100; });
    // This is pixel (20, 1060), and 20 is below the 100 the hit test asks for, so the press
    // belongs to the interface.
    send(mouseButton(SDL_BUTTON_LEFT, true, 10, 10));
    frame();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointerPosition(), (Vector2{20, 1060}));
    EXPECT_FALSE(input.getButton("Fire1"));
    send(mouseButton(SDL_BUTTON_LEFT, false, 10, 10));
    // 300 units is pixel 600, outside the interface, so the same button now fires.
    send(mouseButton(SDL_BUTTON_LEFT, true, 300, 10));
    frame();
    EXPECT_TRUE(input.getButtonDown("Fire1"));
}

TEST_F(Devices, ContinuousLookFollowsTheToggleKeyAndEndsWithEscape) {
    frame();
    send(keyEvent(SDL_SCANCODE_TAB, true));
    send(keyEvent(SDL_SCANCODE_TAB, false));
    // The toggle works as the event is handled, without waiting for a frame.
    EXPECT_TRUE(devices->keyboardMouse().continuousLook());
    // No button is held here: continuous look turns the camera by motion alone. 24 units in 0.02 s
    // is 1200 a second, a full axis to the left.
    send(mouseMotion(0, 0, -24, 0));
    frame();
    EXPECT_NEAR(input.getAxis("Mouse X"), -1, 1e-4);
    send(mouseButton(SDL_BUTTON_LEFT, true, 0, 0));
    frame();
    EXPECT_TRUE(input.getButtonDown("Fire1"));
    EXPECT_FALSE(input.pointerDown()) << "the captured cursor clicks nothing";
    send(mouseButton(SDL_BUTTON_LEFT, false, 0, 0));
    send(keyEvent(SDL_SCANCODE_ESCAPE, true));
    EXPECT_FALSE(devices->keyboardMouse().continuousLook());
    send(keyEvent(SDL_SCANCODE_ESCAPE, false));

    // With a menu up Tab is the menu's and the cursor stays free.
    devices->setMenuOpen([] { return true; });
    // The open menu stops Tab from switching the look on, but the key itself still reaches the
    // game, as the last check shows.
    send(keyEvent(SDL_SCANCODE_TAB, true));
    send(keyEvent(SDL_SCANCODE_TAB, false));
    EXPECT_FALSE(devices->keyboardMouse().continuousLook());
    frame();
    EXPECT_TRUE(input.getKeyDown(Key::Tab));
}

TEST_F(Devices, GamepadSticksTriggersKeysAndUnplugging) {
    send(padAxis(2, SDL_CONTROLLER_AXIS_LEFTX, 0.15f));
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0) << "inside the dead zone";
    send(padAxis(2, SDL_CONTROLLER_AXIS_LEFTX, 0.6f));
    // SDL counts stick forward as negative, so Vertical comes out positive. The stick's length is
    // sqrt(0.36 + 0.64) = 1, and at full tilt the dead zone's rescaling leaves both parts
    // unchanged.
    send(padAxis(2, SDL_CONTROLLER_AXIS_LEFTY, -0.8f));  // forward and right, full tilt
    frame();
    EXPECT_NEAR(input.getAxis("Vertical"), 0.8f, 1e-3);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.6f, 1e-3);

    // The trigger fires past half way and lets go only clearly below it.
    send(padAxis(2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.55f));
    frame();
    EXPECT_TRUE(input.getButtonDown("Fire1"));
    // 0.45 is below the point where the trigger fired, yet the button holds. With a single
    // threshold a finger resting near half way would make it flicker.
    send(padAxis(2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.45f));
    frame();
    EXPECT_TRUE(input.getButton("Fire1"));
    send(padAxis(2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.3f));
    frame();
    EXPECT_TRUE(input.getButtonUp("Fire1"));

    send(padButton(2, SDL_CONTROLLER_BUTTON_START, true));
    send(padButton(2, SDL_CONTROLLER_BUTTON_A, true));
    frame();
    EXPECT_TRUE(input.getKeyDown(Key::Escape)) << "start is the back key";
    EXPECT_TRUE(input.getKey(Key::Space));

    // The stick is still tilted and A still pressed, and no event lets go of them first.
    send(padRemoved(2));
    frame();
    EXPECT_TRUE(input.getKeyUp(Key::Space)) << "a pad pulled out lets go of what it held";
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
    EXPECT_EQ(devices->gamepads().connected(), 0);
}

// The menus read the arrow keys, Return and Escape (UiNavigation.h); a pad presses them.
TEST_F(Devices, AGamepadDrivesTheMenusThroughTheirKeys) {
    // A pad button can press more than one key: A gives Return here and Space in the test above.
    const std::pair<SDL_GameControllerButton, Key> cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
        {SDL_CONTROLLER_BUTTON_A, Key::Return},         {SDL_CONTROLLER_BUTTON_B, Key::Escape}};
    for (auto [button, key] : cases) {
        SCOPED_TRACE(std::string(keyName(key)));
        send(padButton(3, button, true));
        frame();
        EXPECT_TRUE(input.getKeyDown(key));
        // Each button is let go before the next, so every pass starts with nothing held.
        send(padButton(3, button, false));
        frame();
        EXPECT_TRUE(input.getKeyUp(key));
    }
}

// Wired as a windowed run wires them: the devices offer each press to the capture and
// follow every change of the bindings.
TEST_F(Devices, ACapturedPressRebindsAndTheNewControlIsUsedAtOnce) {
    ControlBindings controls;
    controls.configure(devices->bindings(), {}, devices->bindings());
    // The result tells the devices whether the capture took the press; a taken press is kept from
    // the game. The lambda refers to the local controls, which is gone before devices is, so no
    // event may be sent after the test body.
    devices->setCapture([&](ControlDevice d, std::string_view c) { return controls.offer(d, c); });
    controls.onChanged([&](const InputBindings& b) { devices->setBindings(b); });

    controls.capture("Kick", ControlDevice::Keyboard);
    send(keyEvent(SDL_SCANCODE_T, true));
    frame();
    EXPECT_FALSE(input.getKeyDown(Key::T)) << "the press went to the capture only";
    // The release has to be swallowed too, or the game would see a key come up that never went
    // down.
    send(keyEvent(SDL_SCANCODE_T, false));
    frame();
    EXPECT_FALSE(input.getKeyUp(Key::T));

    send(keyEvent(SDL_SCANCODE_T, true));
    frame();
    EXPECT_TRUE(input.getButtonDown("Kick"));
    send(keyEvent(SDL_SCANCODE_T, false));
    // T is let go before G goes down, so nothing but G could hold Kick in this frame.
    send(keyEvent(SDL_SCANCODE_G, true));
    frame();
    EXPECT_FALSE(input.getButton("Kick")) << "G no longer kicks";
    send(keyEvent(SDL_SCANCODE_G, false));

    controls.capture("Kick", ControlDevice::Gamepad);
    send(padButton(2, SDL_CONTROLLER_BUTTON_Y, true));
    // Both halves of the captured press fall into one frame. Neither may show, although a tap
    // within one frame normally does.
    send(padButton(2, SDL_CONTROLLER_BUTTON_Y, false));
    frame();
    EXPECT_FALSE(input.getKeyDown(Key::F)) << "Y's own key is not pressed by the captured press";
    send(padButton(2, SDL_CONTROLLER_BUTTON_Y, true));
    frame();
    EXPECT_TRUE(input.getButtonDown("Kick"));
}

TEST(GamepadDeadZone, IsRadialAndRescaled) {
    struct Case {
        float x, y, expectX, expectY;
    };
    // The stick's length is rescaled and its direction kept. For (0.6, 0) the result is (0.6 -
    // 0.2) / 0.8 = 0.5. For (0.15, 0.15) the length is 0.212, which gives 0.015 in all or 0.0107
    // on each axis, where a test of each axis alone would give 0. A length above 1 is cut to 1.
    const Case cases[] = {
        {0.19f, 0.0f, 0, 0},      {0.15f, 0.15f, 0.0107f, 0.0107f},  // diagonal escapes sooner
        {0.6f, 0.0f, 0.5f, 0},    {1.0f, 0.0f, 1, 0},
        {1.0f, 1.0f, 0.7071f, 0.7071f},  // corners reach no more than full tilt
    };
    for (const Case& c : cases) {
        const auto v = Gamepads::deadZoned(c.x, c.y, 0.2f);
        EXPECT_NEAR(v[0], c.expectX, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(v[1], c.expectY, 1e-3) << c.x << "," << c.y;
    }
}

TEST_F(Devices, TouchJoystickButtonsAndCameraPad) {
    TouchControls& touch = devices->touch();
    EXPECT_FALSE(touch.visible()) << "hidden until the screen is touched";
    const Vector2 c = touch.joystickCenter();
    const float r = touch.joystickRadius();

    // The knob halfway right: past the 0.15 dead zone, rescaled.
    send(finger(SDL_FINGERDOWN, 1, c + Vector2{r * 0.5f, 0}));
    frame();
    EXPECT_TRUE(touch.visible());
    // This comes to about 0.41.
    EXPECT_NEAR(input.getAxis("Horizontal"), (0.5f - 0.15f) / 0.85f, 1e-4);
    EXPECT_FALSE(input.pointerHeld()) << "the joystick finger is no pointer";
    // Far outside the ring: full tilt, and the knob stays on the ring.
    send(finger(SDL_FINGERMOTION, 1, c + Vector2{0, r * 3}));
    frame();
    EXPECT_NEAR(input.getAxis("Vertical"), 1, 1e-4);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0, 1e-4);
    const auto shapes = touch.shapes();
    ASSERT_GE(shapes.size(), 2u);
    // The knob is the second shape in the list, so this check depends on the order in which
    // shapes() returns them.
    EXPECT_NEAR(shapes[1].center.y, c.y + r, 1e-3);

    // A button under a second finger, the pad under a third.
    const TouchButtonLayout& power = devices->bindings().touch.buttons.front();
    send(finger(SDL_FINGERDOWN, 2, touch.buttonCenter(power)));
    // This point lies on neither the joystick nor a button, so the finger turns the camera.
    send(finger(SDL_FINGERDOWN, 3, {1000, 700}));
    send(finger(SDL_FINGERMOTION, 3, {1020, 700}));
    frame();
    EXPECT_TRUE(input.getButtonDown(power.button));
    EXPECT_TRUE(input.pointerDown()) << "the pad finger is the pointer";
    EXPECT_NEAR(input.pointerPosition().x, 1020, 0.01);
    EXPECT_NEAR(input.pointerPosition().y, 700, 0.01);
    // 20 px in 0.02 s = 1000 px/s, the default look rate on a 1080-high screen.
    EXPECT_NEAR(input.getAxis("Mouse X"), 1, 1e-3);
    EXPECT_NEAR(input.getAxis("Camera X"), 1, 1e-3);

    // A tap where the interface has a control is only a click.
    devices->setInterfaceHitTest([](Vector2 p) { return p.x < 50; });
    send(finger(SDL_FINGERUP, 3, {1020, 700}));
    // x = 20 is inside the interface strip, so this finger becomes the new pointer without turning
    // the camera.
    send(finger(SDL_FINGERDOWN, 4, {20, 20}));
    frame();
    EXPECT_TRUE(input.pointerUp()) << "the pad finger let go";
    EXPECT_TRUE(input.pointerDown()) << "and the new finger pressed in the same frame";
    EXPECT_TRUE(input.pointerHeld());
    // Lets the press and release of the last frame pass, so that the later pointerUp can only come
    // from finger 4.
    frame();

    send(finger(SDL_FINGERUP, 1, c));
    send(finger(SDL_FINGERUP, 2, touch.buttonCenter(power)));
    send(finger(SDL_FINGERUP, 4, {20, 20}));
    frame();
    EXPECT_TRUE(input.getButtonUp(power.button));
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
    EXPECT_TRUE(input.pointerUp());

    // Any visible change here comes from the key event itself, as no frame follows it.
    send(keyEvent(SDL_SCANCODE_W, true));
    EXPECT_FALSE(touch.visible()) << "the keyboard takes over";
}

}  // namespace
}  // namespace ember

namespace ember {
namespace {

// A pad plugged in and pulled out while the game runs, through SDL's own game-controller
// layer, with a virtual pad standing in for the hardware.
TEST(GamepadHotPlug, APadPluggedInIsOpenedAndPullingItOutLetsGo) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto devices = std::make_shared<DeviceInput>(InputBindings::fromFile(kDefaults));
    std::string error;
    // A machine where SDL cannot open its controller layer skips the test instead of failing it.
    if (!devices->openGamepads(error)) GTEST_SKIP() << error;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // The virtual pad gets the full set of axes and buttons, so the SDL_CONTROLLER_ values used
    // below are valid indexes into it.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) GTEST_SKIP() << "no virtual pads: " << SDL_GetError();
    Input input;
    input.addSource(devices);
    double t = 0;
    // Unlike the fixture's frame(), this one empties SDL's real event queue first, so plugging in
    // and pulling out arrive the way they do in a running game.
    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) devices->handleEvent(e);
        input.beginFrame(t += 0.02);
    };
    // Attaching the pad queued an event; handling it here is what opens the pad.
    frame();
    EXPECT_EQ(devices->gamepads().connected(), 1);

    SDL_Joystick* pad = SDL_JoystickOpen(index);  // our side of the virtual hardware
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    // Setting virtual values changes only the simulated hardware. The update turns them into
    // events for the next poll.
    SDL_JoystickUpdate();
    frame();
    EXPECT_TRUE(input.getKeyDown(Key::Space));
    EXPECT_NEAR(input.getAxis("Vertical"), 1, 1e-3);

    // The pad goes away with A down and the stick forward, so the checks below show that
    // unplugging ends both.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    frame();
    EXPECT_EQ(devices->gamepads().connected(), 0);
    EXPECT_TRUE(input.getKeyUp(Key::Space));
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
}

}  // namespace
}  // namespace ember
