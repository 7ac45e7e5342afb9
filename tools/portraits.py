#!/usr/bin/env python3
"""Portraits of the enemies and townspeople for the README (docs/enemies/<Kind>.png): each
template stands alone on a plain ground before a camera, drawn by the real program in a
window on a virtual display (xvfb-run), 480 x 320.

    python3 tools/portraits.py [build/release/embercity [KIND...]]

Nothing of the repository is changed but the pictures: the scene is written into a copy of
the assets in a temporary folder."""

import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(REPOSITORY, "docs", "enemies")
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


def main(argv):
    program = os.path.abspath(argv[1] if len(argv) > 1 else
                              os.path.join(REPOSITORY, "build", "release", "embercity"))
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        assets = os.path.join(tmp, "assets")
        shutil.copytree(os.path.join(REPOSITORY, "assets"), assets)
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        with open(os.path.join(data, "window.json"), "w") as f:
            json.dump({"width": SIZE[0], "height": SIZE[1]}, f)
        for kind in argv[2:] or PORTRAITS:
            with open(os.path.join(assets, "scenes", "Portrait.json"), "w") as f:
                json.dump(scene(kind), f)
            shot = os.path.join(OUT, kind + ".png")
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", program,
                            "--assets", assets, "--data-dir", data, "--scene", "Portrait",
                            "--seconds", "1", "--screenshot", shot],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            print(shot)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
