"""The tests' gameplay fixture, an assets folder of its own (tests/gameplay/fixtures, read
by tests/gameplay/GameplayScene): "GamePlay" is a small mission scene made of the real
scene's play() on a flat ground instead of the city, its levels with their starting points
only (no gunmen, no finish zones; tests bring what they need). It has no sky, whose
rotation would overwrite the one the manager sets. "MainMenu" is an empty stand-in, so
that scene changes can be seen. Its templates folder is a link to assets/templates.

Everything sits under one inactive root, "Scene", so that a test can fill in what it needs
before anything wakes; the test then activates it. A scene change that loads this
"GamePlay" again leaves it inactive. The ground is no navigation input: building a mesh
for every test scene would cost more than the rest of the scene, and no test needs one.
"""

from . import city, gameplay
from .common import obj, scene_path

FIXTURE = "tests/gameplay/fixtures"
GROUND_SIZE = 120  # reaches past where the tests put the hero (up to 40 m out)
# Each level's start on its own place and heading, on a line across the ground away from
# where the tests set things up (the origin, z = 40 and x = 100).
LEVELS = [{"start": (3 * n - 24, 10, 20 * n)} for n in range(1, gameplay.LEVEL_COUNT + 1)]


def scene():
    return {"name": "GamePlay",
            "objects": [obj("Scene", active=False,
                            children=[city.ground(GROUND_SIZE, navigation=False),
                                      *gameplay.play(LEVELS, {})])]}


def files():
    return {scene_path("GamePlay", FIXTURE): scene(),
            scene_path("MainMenu", FIXTURE): {"name": "MainMenu", "objects": []}}
