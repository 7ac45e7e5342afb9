/*
 * Counts press and release reports per button, key and pointer, and turns them into frame state
 * when beginFrame() runs settle() on each. The getters for these ignore the counters, so a report
 * is invisible until the next beginFrame(); axis values and the pointer position change at once.
 * Buttons and axes come into being with their first press or value, and a name never reported
 * reads as up or 0. Nothing here locks, so reports, beginFrame() and reads belong on one thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>

namespace ember {
namespace {
// A key's enum value is its index here, so the order must follow Key entry for entry. A name left
// out shifts all those after it; one too many does not compile.
constexpr std::array<std::string_view, static_cast<int>(Key::Count)> kKeyNames = {
    "Unknown", "Escape", "Space", "Return", "Tab", "Backspace", "LeftShift", "RightShift",
    "LeftControl", "RightControl", "LeftAlt", "Up", "Down", "Left", "Right",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
}  // namespace

Input::Input(World& world) {
    // The step holds `this` and the world by reference, so this object must stay at its address
    // while the world runs the step.
    world.addFrameStep(frame::kInput,
                       [this, &world](float) { beginFrame(world.time().unscaledTimeExact()); });
}

Key keyFromName(std::string_view name) {
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return Key::Unknown;
}

std::string_view keyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

std::string keyNames() {
    std::string out;
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        out += (i > 1 ? ", " : "") + std::string(kKeyNames[i]);
    return out;
}

void Input::settle(ButtonState& b) {
    // A press and a release within one frame still count as down and up in that frame; a
    // release followed by a new press is an up, a down, and held.
    // A claim lasts until the frame after the release has been hidden.
    if (b.claimed && !b.held && !b.down && !b.latest) b.claimed = false;
    b.down = b.up = false;
    if (b.presses == 0 && b.releases == 0) return;
    // From up, a press and a release give down and up with `held` false. From held, a release and
    // a press give both with `held` true. A repeated press while held gives no edge, nor does a
    // release while up.
    b.down = b.presses > 0 && (!b.held || b.releases > 0);
    b.up = b.releases > 0 && (b.held || b.presses > 0);
    b.held = b.latest;
    b.presses = b.releases = 0;
}

void Input::beginFrame(double unscaledTime) {
    // Sources go first, so that what they report in poll() is settled into this same frame.
    for (auto& s : sources_) s->poll(*this, unscaledTime);
    for (auto& [_, b] : buttons_) settle(b);
    for (auto& k : keys_) settle(k);
    settle(pointerButton_);
}

const Input::ButtonState* Input::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool Input::getButton(std::string_view name) const {
    const ButtonState* b = button(name);
    return b && (b->held || b->down);
}
bool Input::getButtonDown(std::string_view name) const {
    const ButtonState* b = button(name);
    return b && b->down;
}
bool Input::getButtonUp(std::string_view name) const {
    const ButtonState* b = button(name);
    return b && b->up;
}

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0;
    float sum = 0;
    // Each source's last value stays until that source sets another: -1 from one and 0.5 from
    // another read as -0.5.
    for (auto& [_, v] : it->second) sum += v;
    return std::clamp(sum, -1.0f, 1.0f);
}

bool Input::getKey(Key key) const {
    const ButtonState& k = keys_[static_cast<int>(key)];
    return !k.claimed && (k.held || k.down);
}
bool Input::getKeyDown(Key key) const {
    const ButtonState& k = keys_[static_cast<int>(key)];
    return !k.claimed && k.down;
}
bool Input::getKeyUp(Key key) const {
    const ButtonState& k = keys_[static_cast<int>(key)];
    return !k.claimed && k.up;
}
void Input::claimKey(Key key) {
    if (key == Key::Unknown) return;
    ButtonState& k = keys_[static_cast<int>(key)];
    // An idle key is not claimed: the claim would swallow a press reported before the next
    // settle().
    if (k.held || k.down || k.latest) k.claimed = true;
}

void Input::pressButton(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
    ++it->second.presses;
    it->second.latest = true;
}

void Input::releaseButton(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return;
    ++it->second.releases;
    it->second.latest = false;
}

void Input::setAxis(std::string_view name, float value, int source) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), std::map<int, float>{}).first;
    it->second[source] = std::clamp(value, -1.0f, 1.0f);
}

void Input::pressKey(Key key) {
    if (key == Key::Unknown) return;
    ++keys_[static_cast<int>(key)].presses;
    keys_[static_cast<int>(key)].latest = true;
}
void Input::releaseKey(Key key) {
    if (key == Key::Unknown) return;
    ++keys_[static_cast<int>(key)].releases;
    keys_[static_cast<int>(key)].latest = false;
}
void Input::pressPointer() {
    ++pointerButton_.presses;
    pointerButton_.latest = true;
}
void Input::releasePointer() {
    ++pointerButton_.releases;
    pointerButton_.latest = false;
}

}  // namespace ember
