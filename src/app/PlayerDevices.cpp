/*
 * Joins a window to the world's input and sound: SDL events go through one DeviceInput object,
 * which the world takes as an input source, and the sound device becomes the audio output. The
 * constructor makes these links, and the destructor undoes the two that hold a bare device
 * pointer. During play, prepare passes on the window's sizes and overlay turns the touch shapes
 * into discs to draw.
 */
#include "app/PlayerDevices.h"

#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/ControlBindings.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/UiSystem.h"

namespace ember::app {

PlayerDevices::PlayerDevices(World& world, Window& window, InputBindings bindings)
    : window_(window) {
    input_ = std::make_shared<DeviceInput>(std::move(bindings));
    std::string error;
    if (!input_->openGamepads(error)) std::fprintf(stderr, "embercity: %s\n", error.c_str());
    // Interface buttons take the pointer themselves; the game's controls leave them be.
    input_->setInterfaceHitTest(
        [&world](Vector2 p) { return world.system<UiSystem>().raycast(p).button != nullptr; });
    // A screen with a focused button is a menu: Tab moves its focus.
    world.system<UiSystem>().navigation().setShown(true);
    input_->setMenuOpen([&world] { return world.system<UiSystem>().navigation().current() != nullptr; });
    // Sets the sizes before the event handler is added, so the devices know the screen when events
    // start to arrive.
    prepare();
    DeviceInput* devices = input_.get();
    handler_ = window_.addEventHandler([devices](const SDL_Event& e) { devices->handleEvent(e); });
    world.system<Input>().addSource(input_);
    // The options screen rebinds controls: it takes the next press, and the devices follow
    // every change.
    ControlBindings& controls = world.system<ControlBindings>();
    input_->setCapture([&controls](ControlDevice d, std::string_view c) { return controls.offer(d, c); });
    controlsListener_ = controls.onChanged([devices](const InputBindings& b) { devices->setBindings(b); });
    controls_ = &controls;

    sound_ = SdlAudioOutput::open(error);
    if (sound_) world.system<AudioSystem>().setOutput(sound_);
    else std::fprintf(stderr, "embercity: %s; the game runs silent\n", error.c_str());
}

// Both registrations end here, while input_ still lives: members are destroyed after this body.
// The window and the world's ControlBindings must therefore outlive this object.
PlayerDevices::~PlayerDevices() {
    controls_->removeListener(controlsListener_);
    window_.removeEventHandler(handler_);
}

void PlayerDevices::prepare() {
    // The two sizes can differ: on a high-density display a window 800 wide may have 1600 drawable
    // pixels across.
    input_->setScreen({static_cast<float>(window_.width()), static_cast<float>(window_.height())},
                      {static_cast<float>(window_.drawableWidth()),
                       static_cast<float>(window_.drawableHeight())});
}

std::vector<UiDisc> PlayerDevices::overlay() const {
    std::vector<UiDisc> out;
    for (const TouchShape& s : input_->touch().shapes())
        out.push_back({s.center, s.radius, s.color, s.kind == TouchShape::Kind::Ring, s.label});
    return out;
}

}  // namespace ember::app
