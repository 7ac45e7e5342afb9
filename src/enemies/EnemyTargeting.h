#pragma once
// What every kind of enemy does to the mission: points its objective arrows when it starts,
// and asks whether its death still counts as a kill.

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

// A kill counts only while the hero lives: a mission he lost cannot be won by a blow that
// landed after his death.
bool killCounts(const GamePlayManager* gpm);

}  // namespace enemy_targeting
}  // namespace ember
