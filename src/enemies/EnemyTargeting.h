#pragma once
// What enemies do to the mission's objective arrows when they start.

#include <cstddef>
#include <limits>

namespace ember {

class GamePlayManager;
class Transform;

namespace enemy_targeting {

// The manager's objective arrows `first` to `last` (those it has) turn towards `enemy`, so
// that they end up on the enemy that started last.
void pointArrowsAt(GamePlayManager* gpm, Transform& enemy, std::size_t first = 0,
                   std::size_t last = std::numeric_limits<std::size_t>::max());

}  // namespace enemy_targeting
}  // namespace ember
