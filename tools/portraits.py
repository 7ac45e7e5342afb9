#!/usr/bin/env python3
"""Portraits of the enemies and townspeople for the README (docs/enemies/<Kind>.png): each
template stands alone on a plain ground before a camera, drawn by the real program in a
window on a virtual display (the one in DISPLAY, else one of xvfb-run's), 480 x 320. The
line-ups of the figures (docs/looks/<Sheet>.png) stand the heroes, the people and the
enemies side by side, and one hero in each of his poses.

    python3 tools/portraits.py [build/release/embercity [KIND or SHEET...]]

Nothing of the repository is changed but the pictures: the scene is written into a copy of
the assets in a temporary folder."""

import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

from scenegen.gameplay import HEROES, hero_model

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(REPOSITORY, "docs", "enemies")
SHEETS_OUT = os.path.join(REPOSITORY, "docs", "looks")
SIZE = (480, 320)

# Kind: (eye, point looked at), metres, the figure standing at the origin facing the camera
# three quarters on.
PORTRAITS = {
    "Gunman": ((1.6, 1.7, -3.6), (0, 1.0, 0)),
    "ArmedGunman": ((1.6, 1.7, -3.6), (0, 1.0, 0)),
    "Brawler": ((1.6, 1.7, -3.6), (0, 1.0, 0)),
    "Townsperson": ((1.6, 1.7, -3.6), (0, 1.0, 0)),
    "IceMonster": ((2.4, 2.6, -5.6), (0, 1.5, 0)),
    "AlienRobot": ((3.4, 3.0, -7.4), (0, 1.8, 0)),
    "RobotGorilla": ((4.0, 3.0, -8.0), (0, 1.6, 0)),
    "Spider": ((5.5, 5.0, -10.0), (0, 1.0, 0)),
}


def look(eye, at):
    dx, dy, dz = (at[i] - eye[i] for i in range(3))
    return [math.degrees(math.atan2(-dy, math.hypot(dx, dz))), math.degrees(math.atan2(dx, dz)), 0]


def scene(kind):
    eye, at = PORTRAITS[kind]
    return {"name": "Portrait", "objects": [
        {"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [200, 1, 200]},
         "components": [{"type": "BoxCollider"},
                        {"type": "Renderer", "shape": "Box", "color": "#5a5a55"}]},
        {"name": "Camera", "tag": "MainCamera",
         "transform": {"position": list(eye), "rotation": look(eye, at)},
         "components": [{"type": "Camera", "fieldOfView": 40, "farClipPlane": 500}]},
        {"template": kind, "name": kind, "transform": {"rotation": [0, 200, 0]}},
    ]}


def ground():
    return {"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [200, 1, 200]},
            "components": [{"type": "BoxCollider"},
                           {"type": "Renderer", "shape": "Box", "color": "#5a5a55"}]}


def camera(eye, at, fov=40):
    return {"name": "Camera", "tag": "MainCamera",
            "transform": {"position": list(eye), "rotation": look(eye, at)},
            "components": [{"type": "Camera", "fieldOfView": fov, "farClipPlane": 500}]}


def hero(row, x, pose=None, yaw=180):
    """A hero's figure alone; `pose` names the animator's bool it holds (a controller of
    its own in the copied assets)."""
    animator = {"type": "Animator"}
    if pose:
        animator["controller"] = "Pose_" + pose
    return {"name": row["name"], "transform": {"position": [x, 0, 0], "rotation": [0, yaw, 0]},
            "components": [animator], "children": [hero_model(row)]}


def placed(kind, x, yaw=200):
    return {"template": kind, "name": kind,
            "transform": {"position": [x, 0, 0], "rotation": [0, yaw, 0]}}


POSES = ["walk", "run", "isClose", "fly", "crawl", "dead"]


# Sheet: (size, eye, point looked at, field of view, what stands there).
def sheets():
    people = ["Gunman", "ArmedGunman", "Brawler", "IceMonster"]
    townsfolk = [{**placed("Townsperson", 0), "name": f"Townsperson{k}"} for k in range(3)]
    lineup = ([hero(row, -8.25 + 1.5 * i, yaw=200) for i, row in enumerate(HEROES)]
              + [placed(kind, -3.3 + 1.8 * i) for i, kind in enumerate(people)]
              + [{**t, "transform": {"position": [4.5 + 1.4 * k, 0, 0], "rotation": [0, 200, 0]}}
                 for k, t in enumerate(townsfolk)])
    return {
        "heroes": ((800, 450), (0, 1.6, -5.2), (0, 1.0, 0), 40,
                   [hero(row, -1.4 + 1.4 * i, yaw=200) for i, row in enumerate(HEROES)]),
        "lineup": ((1280, 400), (0, 2.6, -13), (0, 1.2, 0), 32, lineup),
        "poses": ((1280, 400), (0, 2.0, -9), (0, 0.9, 0), 34,
                  [hero(HEROES[1], -5.5 + 2.2 * i, pose, yaw=235)
                   for i, pose in enumerate(POSES)]),
    }


def sheet_scene(objects, eye, at, fov):
    return {"name": "Portrait", "objects": [ground(), camera(eye, at, fov), *objects]}


def townspeople_figures(scene_data):
    """The sheet's townspeople in each of their looks, as the missions dress them."""
    from scenegen import enemies
    for k, o in enumerate(o for o in scene_data["objects"] if o.get("template") == "Townsperson"):
        o.pop("template")
        person = enemies.townsperson(o["name"], enemies.TOWNSPEOPLE_COLOURS[k + 3],
                                     enemies.TOWNSPEOPLE_FIGURES[k])
        o.update({key: v for key, v in person.items() if key not in ("name", "transform")})
    return scene_data


def run(program, assets, data, size, shot):
    with open(os.path.join(data, "window.json"), "w") as f:
        json.dump({"width": size[0], "height": size[1]}, f)
    command = [program, "--assets", assets, "--data-dir", data, "--scene", "Portrait",
               "--seconds", "1", "--screenshot", shot]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", *command]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print(shot)


def main(argv):
    program = os.path.abspath(argv[1] if len(argv) > 1 else
                              os.path.join(REPOSITORY, "build", "release", "embercity"))
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        assets = os.path.join(tmp, "assets")
        shutil.copytree(os.path.join(REPOSITORY, "assets"), assets)
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        for pose in POSES:
            with open(os.path.join(assets, "animations", f"Pose_{pose}.json"), "w") as f:
                json.dump({"parameters": {pose: {"kind": "bool", "default": True}},
                           "states": {"Hold": {}}, "defaultState": "Hold"}, f)
        os.makedirs(SHEETS_OUT, exist_ok=True)
        table = sheets()
        for name in argv[2:] or [*PORTRAITS, *table]:
            portrait = os.path.join(assets, "scenes", "Portrait.json")
            if name in table:
                size, eye, at, fov, objects = table[name]
                with open(portrait, "w") as f:
                    json.dump(townspeople_figures(sheet_scene(objects, eye, at, fov)), f)
                run(program, assets, data, size, os.path.join(SHEETS_OUT, name + ".png"))
            else:
                with open(portrait, "w") as f:
                    json.dump(scene(name), f)
                run(program, assets, data, SIZE, os.path.join(OUT, name + ".png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
