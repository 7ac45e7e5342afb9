/*
 * Keeps a set of holders for each button and key and for the pointer, and queues an edge only when
 * a set goes from empty to one holder or back to empty. The devices press and release at event
 * time; flush() then replays the queue into Input in order. The held queries read the sets, so
 * they can be ahead of what Input has been told.
 */
#include "engine/platform/InputHolds.h"

namespace ember {

void InputHolds::pressButton(std::string_view button, Holder h) {
    auto it = buttons_.find(button);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(button), std::set<Holder>{}).first;
    // A repeated press by the same holder inserts nothing. If a key and then a pad button take one
    // button, only the key's press queues an edge.
    if (it->second.insert(h).second && it->second.size() == 1)
        edges_.push_back({Kind::Button, it->first, Key::Unknown, true});
}

void InputHolds::releaseButton(std::string_view button, Holder h) {
    auto it = buttons_.find(button);
    // erase() returns 0 for a holder without a hold, so a stray release queues nothing.
    if (it != buttons_.end() && it->second.erase(h) && it->second.empty())
        edges_.push_back({Kind::Button, it->first, Key::Unknown, false});
}

void InputHolds::pressKey(Key key, Holder h) {
    if (key == Key::Unknown) return;
    auto& holders = keys_[key];
    if (holders.insert(h).second && holders.size() == 1) edges_.push_back({Kind::Key, {}, key, true});
}

void InputHolds::releaseKey(Key key, Holder h) {
    auto it = keys_.find(key);
    if (it != keys_.end() && it->second.erase(h) && it->second.empty())
        edges_.push_back({Kind::Key, {}, key, false});
}

void InputHolds::pressPointer(Holder h) {
    if (pointer_.insert(h).second && pointer_.size() == 1)
        edges_.push_back({Kind::Pointer, {}, Key::Unknown, true});
}

void InputHolds::releasePointer(Holder h) {
    if (pointer_.erase(h) && pointer_.empty())
        edges_.push_back({Kind::Pointer, {}, Key::Unknown, false});
}

void InputHolds::releaseDevice(std::uint32_t device) {
    // Copies the matching holders first, since each release erases from the very set being walked.
    // The map entries themselves stay, so the outer loops remain valid.
    auto mine = [device](const std::set<Holder>& s) {
        std::vector<Holder> out;
        for (const Holder& h : s)
            if (h.device == device) out.push_back(h);
        return out;
    };
    for (auto& [name, holders] : buttons_)
        for (const Holder& h : mine(holders)) releaseButton(name, h);
    for (auto& [key, holders] : keys_)
        for (const Holder& h : mine(holders)) releaseKey(key, h);
    for (const Holder& h : mine(pointer_)) releasePointer(h);
}

bool InputHolds::buttonHeld(std::string_view button) const {
    auto it = buttons_.find(button);
    return it != buttons_.end() && !it->second.empty();
}

bool InputHolds::keyHeld(Key key) const {
    auto it = keys_.find(key);
    return it != keys_.end() && !it->second.empty();
}

void InputHolds::flush(Input& input) {
    // The position goes ahead of the edges, so queued presses find the pointer at its latest
    // place; positions in between are dropped.
    if (pointerMoved_) input.movePointer(pointerPosition_);
    pointerMoved_ = false;
    for (const Edge& e : edges_) {
        switch (e.kind) {
            case Kind::Button:
                e.down ? input.pressButton(e.button) : input.releaseButton(e.button);
                break;
            case Kind::Key:
                e.down ? input.pressKey(e.key) : input.releaseKey(e.key);
                break;
            case Kind::Pointer:
                e.down ? input.pressPointer() : input.releasePointer();
                break;
        }
    }
    edges_.clear();
}

}  // namespace ember
