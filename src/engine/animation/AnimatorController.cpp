/*
 * Looks up a controller's states, parameters and clips by name, giving the vector index that the
 * rest of the animation code stores in place of the name.
 */
#include "engine/animation/AnimatorController.h"

namespace ember {

namespace {
template <class List>
int indexOf(const List& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    // Minus one means not found; of duplicate names the first wins.
    return -1;
}
}  // namespace

int AnimatorController::findState(std::string_view state) const {
    return indexOf(states, state);
}

int AnimatorController::findParameter(std::string_view parameter) const {
    return indexOf(parameters, parameter);
}

int AnimatorController::findClip(std::string_view clip) const {
    return indexOf(clips, clip);
}

}  // namespace ember
