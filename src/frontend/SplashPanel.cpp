/*
 * Runs a routine from start that waits three seconds and then loads the next scene; the routine is
 * started by name, so describe must register that same name.
 */
#include "frontend/SplashPanel.h"

#include "engine/scene/SceneManager.h"

namespace ember {
namespace {
constexpr double kSplashSeconds = 3;  // of game time
constexpr int kNextScene = 1;         // build index
}  // namespace

EMBER_REGISTER(SplashPanel)

void SplashPanel::describe(Reflect<SplashPanel>& r) {
    r.method("changeScene", &SplashPanel::changeScene);
}

void SplashPanel::start() {
    startRoutine("changeScene");
}

Routine SplashPanel::changeScene() {
    co_await waitSeconds(kSplashSeconds);
    world().system<SceneManager>().loadScene(kNextScene);
}

}  // namespace ember
