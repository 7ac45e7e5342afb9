#pragma once
// What both gunman kinds do to the mission's objective arrows when they start.

namespace ember {

class GamePlayManager;
class Transform;

namespace enemy_targeting {

// Every objective arrow of the manager turns towards `enemy`, so that the arrows end up on
// the enemy that started last.
void pointArrowsAt(GamePlayManager* gpm, Transform& enemy);

}  // namespace enemy_targeting
}  // namespace ember
