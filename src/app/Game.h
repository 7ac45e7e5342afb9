#pragma once
// One run of the game: settings, assets, the first scene, the frame loop and the exit.

#include "app/CommandLine.h"

namespace ember::app {

// Returns the process exit status: 0 after a normal quit, 2 for bad input (flags,
// scene data, settings files), 1 for other failures.
int runGame(const Options& options);

}  // namespace ember::app
