#!/usr/bin/env python3
"""Writes the gameplay scene "GamePlay" and the templates it uses.

Regenerate after editing the tables below (from the repository root):
    python3 tools/scenegen/gameplay.py            # writes assets/scenes/GamePlay.json and
                                                  # assets/templates/<its templates>.json
    python3 tools/scenegen/gameplay.py --out DIR  # the same files under DIR instead
    python3 tools/scenegen/gameplay.py --check assets   # 1 when the files there differ

The generated files are committed; a ctest case runs --check so that they cannot drift from
this script. Python 3 standard library only, and deterministic: no clock, no random module.

World axes: +X east, +Y up, +Z north; the ground's top is y = 0. The interface is laid out
at the 1920x1080 reference size, origin bottom-left.
"""

import argparse
import filecmp
import json
import os
import sys
import tempfile

# --------------------------------------------------------------------------------------
# The city: a grid of square blocks between streets. One character a block, north row
# first: a digit is the height class of the block's four buildings (storeys of 4 m times
# 2 to 4, varied per lot), T one tower over the whole block, W the lake, G the park and
# P an open plaza.
CITY_MAP = [
    "36T2G4",
    "528474",
    "2T5P63",
    "463W52",
    "7P3524",
    "25T364",
]
BLOCK_PITCH = 60.0  # block plus one street
STREET_WIDTH = 12.0
SIDEWALK = 2.0
GROUND_SIZE = 440.0
LOT_GAP = 4.0
BUILDING_COLOURS = [
    "#8c8c94", "#a39482", "#6f7d8c", "#b5a99a", "#7a6a5f", "#94a3a8", "#5f6670", "#c2b8a3",
]
GROUND_COLOUR = "#5a5a55"
STREET_COLOUR = "#2e2e33"
WATER_COLOUR = "#2f6fa8"
GRASS_COLOUR = "#4f8f3a"
PLAZA_COLOUR = "#9a968c"

ROWS = len(CITY_MAP)
COLS = len(CITY_MAP[0])
CITY_HALF = ROWS * BLOCK_PITCH / 2  # from the centre to the middle of an outer street


def block_centre(row, col):
    """Centre of block (row, col); row 0 is the northern row."""
    x = -CITY_HALF + BLOCK_PITCH * (col + 0.5)
    z = CITY_HALF - BLOCK_PITCH * (row + 0.5)
    return x, z


def street_line(i):
    """Centre line of the i-th street (0..ROWS), both directions use the same offsets."""
    return -CITY_HALF + BLOCK_PITCH * i


# --------------------------------------------------------------------------------------
# Heroes. The chosen one is activated by the gameplay manager; all start at the city's
# centre crossing, where free mode leaves them.
HEROES = [
    {"name": "Hero1", "colour": "#c0392b", "power": "FireBurst"},
    {"name": "Hero2", "colour": "#2c3e50", "power": "FireFromAbove"},
    {"name": "Hero3", "colour": "#8e44ad", "power": "Meteorites"},
]
# The contact power reaches enemies within this sphere around the hero's chest. It stays
# clear of the ground, so that only what stands beside the hero is in contact; an enemy
# that stops at its navigation distance (1.2 m) is well inside.
POWER_REACH_CENTRE = (0, 1.5, 0)
POWER_REACH_RADIUS = 1.4
HERO_SPAWN = (0.0, 0.0, 0.0)
HERO_HEALTH = 100

# --------------------------------------------------------------------------------------
# Career levels: the hero's start (on a street, x, z and heading in degrees, 0 = north)
# and, for the missions won by reaching a destination, the Finish zone's centre.
# Level 2's destination lies straight ahead of its start along an empty street, so that
# walking forward reaches it.
LEVELS = [
    {"start": (60, -20, 0)},
    {"start": (0, -165, 0), "finish": (0, -135)},
    {"start": (-60, 40, 180)},
    {"start": (-180, -150, 0), "finish": (-120, 165)},
    {"start": (120, 90, 270)},
    {"start": (-120, -60, 90)},
    {"start": (180, -165, 0), "finish": (-60, 60)},
    {"start": (60, 150, 180)},
    {"start": (-60, -150, 0)},
    {"start": (120, -90, 270)},
    {"start": (0, 100, 180)},
    {"start": (-150, 120, 90)},
    {"start": (150, 0, 270)},
    {"start": (-30, -60, 90)},
    {"start": (90, 60, 270)},
]
FINISH_ZONE_SIZE = (8.0, 4.0, 8.0)
INTRO_LEVELS = range(9, 16)

# Gunmen of the fighting missions, as many as each mission's kill count asks for: (kind,
# x, z, heading). "Gunman" is the basic kind (tag "Enemy2"), "ArmedGunman" the kind with
# a gun (tag "Enemy3"). They stand on streets out of reach of their detection spheres from
# the starting point, so a hero who stays put is left alone.
GUNMEN = {
    1: [("Gunman", 60, 12, 180)],
    3: [("Gunman", -60, 5, 0)],
    5: [("Gunman", 120, 55, 0), ("Gunman", 150, 120, 270)],
    11: [("ArmedGunman", 0, 70, 0), ("ArmedGunman", -4, 66, 0), ("ArmedGunman", 4, 66, 0)],
    13: [("ArmedGunman", 118, 0, 90), ("ArmedGunman", 113, 4, 90),
         ("ArmedGunman", 113, -4, 90), ("ArmedGunman", 108, 0, 90)],
}
GUNMAN_DETECTION_RADIUS = 10.0
GUNMAN_GUN_DAMAGE = 10

# Free-mode objectives, each at a street crossing (column, row of street lines), none at
# the heroes' spawn crossing.
OBJECTIVES = [
    (1, 1), (3, 1), (5, 1), (0, 2), (2, 3), (4, 2), (6, 3), (1, 4),
    (5, 4), (0, 5), (3, 5), (6, 6), (2, 6), (4, 0),
]

# --------------------------------------------------------------------------------------
# The interface. Rectangles are (anchor, x, y, width, height): the anchor names the
# corner or edge of the parent the rectangle is pinned to (also its pivot); x, y move it
# from there in reference pixels.
ANCHORS = {
    "bottom-left": (0, 0), "bottom": (0.5, 0), "bottom-right": (1, 0),
    "left": (0, 0.5), "center": (0.5, 0.5), "right": (1, 0.5),
    "top-left": (0, 1), "top": (0.5, 1), "top-right": (1, 1),
}
SCREEN = (1920, 1080)
PANEL_DIM = [0, 0, 0, 0.6]
WINDOW_COLOUR = "#20242c"
BUTTON_COLOUR = "#e67e22"
TEXT_COLOUR = "#ffffff"

GPM = {"ref": "gpm"}

# Modal panels of the gameplay manager, in draw order (later on top). Each has a title, an
# optional message and buttons: (object name, label, rect, operation, argument). Every
# panel starts hidden; the manager shows it.
PANELS = [
    {"name": "PausePanel", "field": "pausePanel", "title": "Paused",
     "buttons": [
         ("ResumeButton", "Resume", ("center", -300, -120, 260, 110), "resumeGame", None),
         ("RestartButton", "Restart", ("center", 0, -120, 260, 110), "restartGame", None),
         ("MainMenuButton", "Main Menu", ("center", 300, -120, 260, 110), "toMainMenu", None),
     ]},
    {"name": "LevelFailPanel", "field": "levelFailPanel", "title": "Mission Failed",
     "texts": [("RewardText", "Watch a video to skip this mission", ("center", 0, 40, 760, 60),
                "rewardText")],
     "buttons": [
         ("RestartButton", "Retry", ("center", -300, -120, 260, 110), "restartGame", None),
         ("SkipButton", "Skip Mission", ("center", 0, -120, 260, 110), "ShowRewardedAd", None),
         ("MainMenuButton", "Main Menu", ("center", 300, -120, 260, 110), "toggleConfirmPanel",
          True),
     ]},
    {"name": "LevelCompletePanel", "field": "levelCompletePanel", "title": "Mission Complete",
     "buttons": [
         ("RestartButton", "Replay", ("center", -300, -120, 260, 110), "restartGame", None),
         ("NextButton", "Next", ("center", 0, -120, 260, 110), "restartGameWithAd", None,
          "nextBtn"),
         ("MainMenuButton", "Main Menu", ("center", 300, -120, 260, 110), "toMainMenuWithAd",
          None),
     ]},
    {"name": "ConfirmPanel", "field": "confirmPanel", "title": "Leave the mission?",
     "buttons": [
         ("YesButton", "Yes", ("center", -160, -120, 260, 110), "toMainMenu", None),
         ("NoButton", "No", ("center", 160, -120, 260, 110), "toggleConfirmPanel", False),
     ]},
    {"name": "UnlockPanel", "field": "unlockPanel", "title": "New hero unlocked!",
     "buttons": [
         ("OkButton", "OK", ("center", 0, -120, 260, 110), "toggleUnlockPanel", False),
     ]},
    {"name": "RateUsPanel", "field": "rateUsPanel", "title": "Enjoying the game?",
     "buttons": [
         ("RateButton", "Rate Us", ("center", -160, -120, 260, 110), "RateUs", None),
         ("LaterButton", "Later", ("center", 160, -120, 260, 110), "toggleRatePanel", False),
     ]},
]

# Buttons of the playing screen: (object name, label, rect, operation, argument, manager
# field holding the object, active at start). The power buttons show one per hero.
HUD_BUTTONS = [
    ("PauseButton", "II", ("top-right", -30, -30, 120, 120), "pauseGame", None, None, True),
    ("HadukinButton", "Fireball", ("bottom-right", -60, 260, 200, 200), "toggleHadukin", True,
     "haduKinBtn", False),
    ("FireFromAboveButton", "Fire Rain", ("bottom-right", -60, 260, 200, 200), None, None,
     "fireFromAboveBtn", False),
    ("MeteoritesButton", "Meteors", ("bottom-right", -60, 260, 200, 200), None, None,
     "meteoritesBtn", False),
    ("FlameButton", "Flame", ("bottom-right", -300, 60, 180, 180), "toggleFlameThrower", True,
     None, True),
    ("FlameOffButton", "Stop", ("bottom-right", -300, 260, 180, 120), "toggleFlameThrower", False,
     None, True),
    ("ExitCarButton", "Get Out", ("top-right", -30, -200, 200, 110), None, None, "exitCarBtn",
     False),
]
# Only one of these shows at a time, so they may share a place.
SAME_PLACE = {"HadukinButton", "FireFromAboveButton", "MeteoritesButton"}

BRIEFING_TEXT = "Reach Your Destination"


# ======================================================================================
# Scene-building helpers.

def num(v):
    """Numbers as short as they are exact enough: 3 decimals, integers without a point."""
    r = round(float(v), 3)
    return int(r) if r == int(r) else r


def vec(*vs):
    return [num(v) for v in vs]


def obj(name, *, id=None, tag=None, layer=None, active=None, pos=None, rot=None, scale=None,
        components=None, children=None):
    o = {"name": name}
    if id is not None:
        o["id"] = id
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = vec(*pos)
    if rot is not None:
        t["rotation"] = vec(*rot)
    if scale is not None:
        t["scale"] = vec(*scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    c.update(fields)
    return c


def ref(id):
    return {"ref": id}


def solid_box(name, centre, size, colour, *, obstacle=True, walkable=False, tag=None, id=None):
    """A static box: collider, drawn shape and navigation input, sized by its scale."""
    comps = [comp("BoxCollider"), comp("Renderer", shape=0, color=colour)]
    if walkable:
        comps.append(comp("NavMeshSource", kind=0))
    elif obstacle:
        comps.append(comp("NavMeshSource", kind=1))
    return obj(name, id=id, tag=tag, pos=centre, scale=size, components=comps)


def zone(name, centre, size, tag, *, id=None, active=None):
    """A trigger zone that runs the objective rules for its tag."""
    return obj(name, id=id, tag=tag, active=active, pos=centre, scale=size,
               components=[comp("BoxCollider", isTrigger=True), comp("DestinationPoint")])


def flat(name, centre_xz, size_xz, colour, y=0.01, thickness=0.02):
    """A drawn patch on the ground (streets, lake surface, lawn); nothing to collide with."""
    x, z = centre_xz
    w, d = size_xz
    return obj(name, pos=(x, y, z), scale=(w, thickness, d),
               components=[comp("Renderer", shape=0, color=colour)])


# ======================================================================================
# Deterministic variety: a small integer hash, the same on every machine.

def mix(*keys):
    h = 2166136261
    for k in keys:
        for byte in str(k).encode():
            h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def unit(*keys):
    return (mix(*keys) % 10000) / 10000.0


# ======================================================================================
# The city.

def city():
    children = [solid_box("Ground", (0, -0.5, 0), (GROUND_SIZE, 1, GROUND_SIZE), GROUND_COLOUR,
                          walkable=True)]
    streets = []
    length = 2 * CITY_HALF + STREET_WIDTH
    for i in range(COLS + 1):
        streets.append(flat(f"Avenue{i + 1}", (street_line(i), 0), (STREET_WIDTH, length),
                            STREET_COLOUR))
    for j in range(ROWS + 1):
        streets.append(flat(f"Street{j + 1}", (0, street_line(j)), (length, STREET_WIDTH),
                            STREET_COLOUR, y=0.012))
    children.append(obj("Streets", children=streets))

    inner = BLOCK_PITCH - STREET_WIDTH - 2 * SIDEWALK
    lot = (inner - LOT_GAP) / 2
    blocks = []
    for r, line in enumerate(CITY_MAP):
        for c, kind in enumerate(line):
            x, z = block_centre(r, c)
            name = f"Block{r + 1}{c + 1}"
            parts = []
            if kind == "W":
                parts.append(flat("Lake", (x, z), (inner, inner), WATER_COLOUR, y=0.02))
                parts.append(zone("WaterZone", (x, 1, z), (inner, 2, inner), "Water", id="water"))
            elif kind == "G":
                parts.append(flat("Lawn", (x, z), (inner, inner), GRASS_COLOUR, y=0.02))
                parts.append(zone("GrassZone", (x, 1, z), (inner, 2, inner), "Grass", id="grass"))
            elif kind == "P":
                parts.append(flat("Plaza", (x, z), (inner, inner), PLAZA_COLOUR, y=0.02))
            elif kind == "T":
                h = 70 + 40 * unit(name, "tower")
                parts.append(solid_box("Tower", (x, h / 2, z), (inner - 4, h, inner - 4),
                                       BUILDING_COLOURS[mix(name) % len(BUILDING_COLOURS)]))
            else:
                storeys = int(kind)
                for k, (dx, dz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
                    key = (name, k)
                    h = 4.0 * storeys * (2 + 2 * unit(*key, "h"))
                    w = lot - 3 * unit(*key, "w")
                    d = lot - 3 * unit(*key, "d")
                    cx = x + dx * (lot + LOT_GAP) / 2
                    cz = z + dz * (lot + LOT_GAP) / 2
                    colour = BUILDING_COLOURS[mix(*key) % len(BUILDING_COLOURS)]
                    parts.append(solid_box(f"Building{k + 1}", (cx, h / 2, cz), (w, h, d), colour))
            blocks.append(obj(name, children=parts))
    children.append(obj("Blocks", children=blocks))
    return obj("City", children=children)


# ======================================================================================
# Heroes.

def hero_arms(n):
    """The hero's contact reach, the point its right hand reaches for, and its gun with the
    laser sight: the gun's shot line and sound sit on the muzzle, its missiles start there."""
    reach = obj("PowerReach", layer=2, pos=POWER_REACH_CENTRE,
                components=[comp("SphereCollider", isTrigger=True, radius=POWER_REACH_RADIUS)])
    hand = obj("HandTarget", id=f"handTarget{n}", pos=(0.35, 1.35, 0.6))
    muzzle = obj("Muzzle", id=f"muzzle{n}", pos=(0, 0, 0.4),
                 components=[comp("LineRenderer", positions=[[0, 0, 0], [0, 0, 0]],
                                  startWidth=0.04, endWidth=0.04, startColor="#fff6c2",
                                  endColor="#ffb347", enabled=False),
                             comp("AudioSource", clip="gunshot", playOnAwake=False)])
    crosshair = obj("Crosshair", pos=(0, 0, 10),
                    components=[comp("Renderer", shape=1, color="#ff2020",
                                     boundsSize=[0.15, 0.15, 0.15])])
    laser = obj("LaserSight", layer=2, pos=(0, 0.05, 0.4),
                components=[comp("LineRenderer", positions=[[0, 0, 0], [0, 0, 0]],
                                 startWidth=0.015, endWidth=0.015, startColor="#ff2020",
                                 endColor=[1, 0.125, 0.125, 0]),
                            comp("Laser", crosshair=ref(f"crosshair{n}"))],
                children=[dict(crosshair, id=f"crosshair{n}")])
    gun = obj("Gun", pos=(0.35, 1.35, 0.2),
              components=[comp("PlayerShooting", startPosition=ref(f"muzzle{n}"),
                               gunExplosion={"template": GUN_IMPACT},
                               missile={"template": MISSILE})],
              children=[muzzle, laser])
    return [reach, hand, gun]


def hero(index, row):
    n = index + 1
    flame = obj("FlameThrower", id=f"flame{n}", tag="Fire", active=False, pos=(0, 1.3, 0.6),
                components=[comp("ParticleSystem", duration=1, looping=True, playOnAwake=True,
                                 startLifetime=0.6, startSpeed=14, startSize=0.6,
                                 startColor="#ff7a1a", emissionRate=60, spreadAngle=12,
                                 collision=True, collisionLayers=-5, bounce=0, lifetimeLoss=1),
                            comp("AudioSource", clip="flamethrower", loop=True)])
    spawn = obj("FireballSpawn", id=f"hadukinPos{n}", pos=(0, 1.3, 1.0))
    arrow = obj("Arrow", id=f"arrow{n}", pos=(0, 2.8, 0),
                components=[comp("Renderer", shape=0, color="#ffd000", boundsSize=[0.3, 0.3, 1.2]),
                            comp("MyLookAt", distTxt=ref("distTxt"))])
    model = obj("Model", pos=(0, 1, 0),
                components=[comp("Renderer", shape=2, color=row["colour"],
                                 boundsSize=[1, 2, 1])])
    # The capsule's lowest point is the hero's feet, at the object's origin.
    return obj(row["name"], id=f"hero{n}", tag="Player", active=False, pos=HERO_SPAWN,
               components=[comp("Animator"),
                           comp("Rigidbody", isKinematic=True, useGravity=False),
                           comp("CapsuleCollider", center=[0, 0.9, 0], radius=0.4, height=1.8),
                           comp("HeroController", maxHealth=HERO_HEALTH),
                           comp("HeroDeath"),
                           comp("Player", gpm=GPM, superPower={"template": row["power"]}),
                           comp("IKHandling", IKWeight=1, IKTarget=ref(f"handTarget{n}"))],
               children=[model, flame, spawn, arrow, *hero_arms(n)])


# ======================================================================================
# Levels, starting points and objectives.

def levels():
    items = []
    for i, row in enumerate(LEVELS):
        n = i + 1
        sx, sz, yaw = row["start"]
        children = [obj("StartingPoint", id=f"start{n}", pos=(sx, 0, sz), rot=(0, yaw, 0))]
        if "finish" in row:
            fx, fz = row["finish"]
            children.append(zone("Finish", (fx, FINISH_ZONE_SIZE[1] / 2, fz), FINISH_ZONE_SIZE,
                                 "Finish", id=f"finish{n}"))
        for k, (kind, gx, gz, heading) in enumerate(GUNMEN.get(n, [])):
            children.append({"template": kind, "name": f"{kind}{k + 1}",
                             "transform": {"position": vec(gx, 0, gz),
                                           "rotation": vec(0, heading, 0)}})
        items.append(obj(f"Level{n}", id=f"level{n}", active=False, children=children))
    return obj("Levels", children=items)


def intros():
    items = []
    for n in INTRO_LEVELS:
        x, z = 0.0, 0.0
        items.append(obj(f"Level{n}Intro", id=f"intro{n}", pos=(x, 30, z), rot=(30, 45 * n, 0),
                         components=[comp("Animator")]))
    return obj("Intros", children=items)


def objectives():
    items = []
    for i, (col, row) in enumerate(OBJECTIVES):
        x, z = street_line(col), street_line(row)
        items.append(obj(f"Objective{i + 1}", id=f"objective{i + 1}", active=False,
                         pos=(x, 0, z),
                         children=[zone("Finish", (0, FINISH_ZONE_SIZE[1] / 2, 0),
                                        FINISH_ZONE_SIZE, "Finish")]))
    return obj("Objectives", children=items)


# ======================================================================================
# The interface.

def rect(box):
    anchor, x, y, w, h = box
    a = list(ANCHORS[anchor])
    return comp("RectTransform", anchorMin=a, anchorMax=a, pivot=a, anchoredPosition=[x, y],
                sizeDelta=[w, h])


def stretch():
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=[0, 0], sizeDelta=[0, 0])


def label(text, size=40, name="Label", box=None, id=None, alignment=4):
    return obj(name, id=id, components=[box and rect(box) or stretch(),
                                        comp("Text", text=text, fontSize=size,
                                             alignment=alignment, color=TEXT_COLOUR)])


def binding(method, argument=None):
    b = {"target": GPM, "component": "GamePlayManager", "method": method}
    if argument is not None:
        b["argument"] = argument
    return b


def button(name, text, box, method, argument, *, id=None, active=None):
    on_click = [binding(method, argument)] if method else []
    return obj(name, id=id, active=active,
               components=[rect(box), comp("Image", color=BUTTON_COLOUR),
                           comp("Button", onClick=on_click)],
               children=[label(text)])


def panel(row):
    children = [obj("Window", components=[rect(("center", 0, 0, 1000, 560)),
                                          comp("Image", color=WINDOW_COLOUR)]),
                label(row["title"], 64, "Title", ("center", 0, 170, 900, 100))]
    for name, text, r, field in row.get("texts", []):
        children.append(label(text, 40, name, r, id=field))
    for b in row["buttons"]:
        name, text, r, method, argument = b[:5]
        children.append(button(name, text, r, method, argument, id=b[5] if len(b) > 5 else None))
    return obj(row["name"], id=row["field"], active=False,
               components=[stretch(), comp("Image", color=PANEL_DIM)], children=children)


def hud():
    items = [
        obj("HealthBar", id="healthBar",
            components=[rect(("top-left", 30, -30, 500, 44)),
                        comp("Slider", minValue=0, maxValue=100, value=100, interactable=False)],
            children=[obj("Background", components=[stretch(), comp("Image", color="#30000a",
                                                                     raycastTarget=False)]),
                      obj("Fill", components=[stretch(), comp("Image", color="#d62c2c",
                                                               raycastTarget=False,
                                                               fillMethod=1)])]),
        obj("TimeBar", id="timeBar",
            components=[rect(("top", 0, -30, 260, 90)),
                        comp("Image", color=[0, 0, 0, 0.5], raycastTarget=False),
                        comp("Timer", gpm=GPM, text=ref("timeText"))],
            children=[label("1:30", 56, "TimeText", id="timeText")]),
        label("", 36, "TargetDistance", ("top", 0, -130, 500, 60), id="distTxt"),
    ]
    for name, text, box, method, argument, field, active in HUD_BUTTONS:
        items.append(button(name, text, box, method, argument, id=field,
                            active=None if active else False))
    items.append(obj("ReloadBar", id="loadingBarForBtn", active=False,
                     components=[rect(("bottom-right", -60, 260, 200, 200)),
                                 comp("Image", color=[1, 1, 1, 0.5], fillMethod=3,
                                      fillAmount=0.1, raycastTarget=False)]))
    return obj("HUD", components=[stretch()], children=items)


def dialog():
    box = obj("Box", components=[rect(("top", 0, -220, 1100, 150)), comp("Animator"),
                                 comp("Image", color=[0.1, 0.1, 0.15, 0.85], raycastTarget=False)],
              children=[label(BRIEFING_TEXT, 44, "DialogText", id="dialogText")])
    return obj("Dialog", id="dialog",
               components=[stretch(), comp("DialogScript", dialogText=ref("dialogText"), gpm=GPM)],
               children=[box])


def tutorials():
    tut = obj("Tutorial", id="tutorial",
              components=[rect(("center", 0, 0, 1100, 520)), comp("Image", color=WINDOW_COLOUR)],
              children=[label("Move with the joystick or W A S D. Burn the enemies with your "
                              "power and the flame thrower.", 44, "Text",
                              ("center", 0, 60, 1000, 280)),
                        button("OkButton", "Got it", ("center", 0, -170, 260, 110),
                               "hideTutorial", None)])
    mode = obj("ModeTutorial", id="modeTutorial", active=False,
               components=[rect(("center", 0, 0, 1100, 520)), comp("Image", color=WINDOW_COLOUR)],
               children=[label("Free mode: reach the objectives marked on the minimap.", 44,
                               "Text", ("center", 0, 60, 1000, 280)),
                         button("OkButton", "Got it", ("center", 0, -170, 260, 110),
                                "hideModeTutorial", None)])
    return [tut, mode]


def canvas():
    children = [hud(), dialog()]
    children += tutorials()
    for row in PANELS[:3]:
        children.append(panel(row))
    # The free-mode message sits on the completion panel's screen and lets clicks through.
    children.append(obj("UnlockPanel2", id="unlockPanel2", active=False,
                        components=[rect(("top", 0, -60, 1000, 120)),
                                    comp("Image", color="#27ae60", raycastTarget=False)],
                        children=[label("Free mode unlocked!", 56)]))
    for row in PANELS[3:]:
        children.append(panel(row))
    children.append(obj("LoadingPanel", id="loadingPanel", active=False,
                        components=[stretch(), comp("Image", color="#000000")],
                        children=[label("Loading...", 72, "Text", ("center", 0, 0, 800, 120))]))
    return obj("Canvas", id="canvas", components=[comp("Canvas")], children=children)


def screen_fader():
    image = obj("FadeImage", active=False,
                components=[stretch(), comp("Image", color="#000000", raycastTarget=False)])
    return obj("ScreenFader", id="screenFader",
               components=[comp("Canvas", sortOrder=10), comp("Animator"),
                           comp("MyScreenFader", transitionTime=2.5)],
               children=[image])


# ======================================================================================
# Scene root list.

def main_camera():
    # The hero's own third-person camera drives it; the orbit camera and the vehicle
    # follower are switched on by the parts that need them.
    hero1 = ref("hero1")
    return obj("MainCamera", id="mainCam", tag="MainCamera", pos=(0, 6, -10), rot=(20, 0, 0),
               components=[comp("Camera", fieldOfView=60, farClipPlane=1000),
                           comp("AudioListener"),
                           comp("ThirdPersonCamera", distance=6, height=2,
                                pitch=15),
                           comp("OrbitCam", enabled=False, target=hero1, distance=8),
                           comp("SmoothFollowCSharp", enabled=False, target=hero1)])


def managers():
    levels_list = [ref(f"level{n}") for n in range(1, 16)]
    starts = [ref(f"start{n}") for n in range(1, 16)]
    lm = comp("LevelManager", gpm=ref("gpm"), testMode=False, levels=levels_list,
              startingPoints=starts, **{f"level{n}CS": ref(f"intro{n}") for n in INTRO_LEVELS})
    heroes = range(1, len(HEROES) + 1)
    gpm = comp(
        "GamePlayManager",
        mainPlayers=[ref(f"hero{n}") for n in heroes],
        mainCam=ref("mainCam"),
        arrow=[ref(f"arrow{n}") for n in heroes],
        mainCanvas=ref("canvas"),
        **{p["field"]: ref(p["field"]) for p in PANELS},
        unlockPanel2=ref("unlockPanel2"),
        loadingPanel=ref("loadingPanel"),
        nextBtn=ref("nextBtn"),
        miniMap=ref("miniMap"),
        screenFader=ref("screenFader"),
        lm=ref("lm"),
        dialogScript=ref("dialog"),
        rewardText=ref("rewardText"),
        allFlameThrowFires=[ref(f"flame{n}") for n in heroes],
        haduKin={"template": FIREBALL},
        allHaduKinPOS=[ref(f"hadukinPos{n}") for n in heroes],
        healthBar=ref("healthBar"),
        fireBallExp=ref("fireBallExp"),
        **{b[5]: ref(b[5]) for b in HUD_BUTTONS if b[5]},
        loadingBarForBtn=ref("loadingBarForBtn"),
        objectivePoints=[ref(f"objective{i + 1}") for i in range(len(OBJECTIVES))],
        tutorial=ref("tutorial"),
        modeTutorial=ref("modeTutorial"),
        timeBar=ref("timeBar"),
        cloudSpeed=0.5,
    )
    return [obj("LevelManager", id="lm", components=[lm]),
            obj("GamePlayManager", id="gpm", components=[gpm],
                children=[obj("FireballExplosion", id="fireBallExp",
                              components=[comp("AudioSource", clip="fireball-explosion",
                                               playOnAwake=False)])])]


def scene():
    objects = [
        city(),
        obj("Sky", components=[comp("Skybox", material={"floats": {"_Rotation": 0}}),
                               comp("RotateSkybox", rotationSpeed=1.2)]),
        obj("Music", tag="Music", components=[comp("AudioSource", clip="gameplay-music",
                                                   loop=True, playOnAwake=True)]),
        *managers(),
        obj("Heroes", children=[hero(i, h) for i, h in enumerate(HEROES)]),
        levels(),
        intros(),
        objectives(),
        main_camera(),
        obj("Minimap", id="miniMap", active=False, pos=(0, 50, 0), rot=(90, 0, 0),
            components=[comp("Minimap", height=80, size=60)]),
        canvas(),
        screen_fader(),
    ]
    return {"name": "GamePlay", "objects": objects}


TEMPLATES = {}

# ======================================================================================
# The hero's fire powers, shots and their explosions. A fire effect's burning parts carry a
# PowerHitHandler next to a solid collider on a weightless body, so their collisions reach
# the effect (which explodes them) and the hero's damage rules.
FIREBALL = "HaduKin"
FIRE_EXPLOSION = "FireExplosion"
GUN_IMPACT = "GunImpact"
MISSILE = "Missile"
SHOT = "Shot"
FIRE_COLOUR = "#ff8c1a"


def flames(rate, size=0.5, speed=1.0, spread=180, colour="#ffb347", lifetime=0.4):
    return comp("ParticleSystem", duration=1, looping=True, startLifetime=lifetime,
                startSpeed=speed, startSize=size, startColor=colour, emissionRate=rate,
                spreadAngle=spread)


def burning_part(name, radius, *, pos=None, direction=None, speed=0.0, colour=FIRE_COLOUR,
                 extra=()):
    """A part that burns what it touches; it moves along `direction` (its own axes)."""
    comps = [comp("Rigidbody", isKinematic=False, useGravity=False),
             comp("SphereCollider", radius=radius),
             comp("Renderer", shape=1, color=colour,
                  boundsSize=[2 * radius, 2 * radius, 2 * radius]),
             flames(40, size=radius),
             comp("FireBolt", direction=vec(*(direction or (0, 0, 1))), speed=speed),
             comp("PowerHitHandler"), *extra]
    return obj(name, tag="Fire", pos=pos, components=comps)


def blast(name, count, size, colour, clip=None):
    comps = [comp("ParticleSystem", duration=0.3, looping=False, startLifetime=0.6,
                  startSpeed=6, startSize=size, startColor=colour, emissionRate=0,
                  burstCount=count, spreadAngle=180)]
    if clip:
        comps.append(comp("AudioSource", clip=clip, playOnAwake=True))
    return obj(name, components=comps)


def aimed(start, target=(0, 1, 0)):
    d = [t - s for s, t in zip(start, target)]
    length = sum(c * c for c in d) ** 0.5
    return tuple(c / length for c in d)


# Hero 1's fireball, copied at its spawn point by the gameplay manager: flies straight on
# and bursts on the first thing it touches.
TEMPLATES[FIREBALL] = burning_part(
    FIREBALL, 0.5, speed=20,
    extra=[comp("FireEffect", explosion={"template": FIRE_EXPLOSION}, lifetime=4)])
TEMPLATES[FIRE_EXPLOSION] = blast(FIRE_EXPLOSION, 40, 0.8, "#ffb347", clip="fireball-explosion")
# Contact powers, copied onto the enemy. Hero 1: a ball of fire around the enemy that burns
# what it touches for a moment.
TEMPLATES["FireBurst"] = obj(
    "FireBurst", components=[comp("FireEffect", explodeOnHit=False, lifetime=1.2)],
    children=[burning_part("Burst", 0.9, pos=(0, 1.2, 0))])
# Hero 2: fire dropping onto the enemy's head from above.
TEMPLATES["FireFromAbove"] = obj(
    "FireFromAbove",
    components=[comp("FireEffect", explosion={"template": FIRE_EXPLOSION}, lifetime=3)],
    children=[burning_part("FireDrop", 0.6, pos=(0, 12, 0), direction=(0, -1, 0), speed=25)])
# Hero 3: meteorites from three sides, landing one after the other on the enemy.
METEOR_STARTS = [(-4, 14, -3), (3, 18, -4), (0, 22, 4)]
TEMPLATES["Meteorites"] = obj(
    "Meteorites",
    components=[comp("FireEffect", explosion={"template": FIRE_EXPLOSION}, lifetime=4)],
    children=[burning_part(f"Meteor{k + 1}", 0.5, pos=p, direction=aimed(p), speed=25,
                           colour="#8a3b12")
              for k, p in enumerate(METEOR_STARTS)])


def shot(name, speed, missile, colour, size):
    fields = {"laserSpeed": speed, "isMissile": missile}
    if missile:
        fields["explosion"] = {"template": FIRE_EXPLOSION}
    return obj(name, components=[comp("Rigidbody", isKinematic=True, useGravity=False),
                                 comp("SphereCollider", isTrigger=True, radius=size / 2),
                                 comp("Renderer", shape=2, color=colour,
                                      boundsSize=[size / 2, size / 2, size * 2]),
                                 comp("ShotBehavior", **fields)])


TEMPLATES[MISSILE] = shot(MISSILE, 40, True, "#9aa0a6", 0.3)
TEMPLATES[SHOT] = shot(SHOT, 100, False, "#fff2a8", 0.1)
TEMPLATES[GUN_IMPACT] = blast(GUN_IMPACT, 12, 0.2, "#ffe08a")


def gunman(name, tag, colour, brain, health, extra_children=(), sphere_on_child=False):
    """A foot soldier: a solid capsule that flames and rays hit, a detection sphere, a
    navigation agent that leaves the turning to the brain (it looks at the hero), a death
    sound on its own object and a health bar over its head.

    The hero's contact power fires at anything of an enemy's tag in trigger contact. The
    basic kind switches its sphere off once it has seen the hero; a kind that keeps it on
    carries it on an untagged child, so that the sphere is no contact for the power (its
    entries still reach the brain through the body)."""
    bar = obj("HealthBar", id="healthBar", pos=(0, 2.3, 0),
              components=[comp("Slider", minValue=0, maxValue=health, value=health,
                               interactable=False)])
    model = obj("Model", pos=(0, 0.9, 0),
                components=[comp("Renderer", shape=2, color=colour, boundsSize=[0.8, 1.8, 0.8])])
    sphere = comp("SphereCollider", isTrigger=True, center=[0, 1, 0],
                  radius=GUNMAN_DETECTION_RADIUS)
    detection = [obj("Detection", layer=2, components=[sphere])] if sphere_on_child else []
    return obj(name, id="self", tag=tag,
               components=[comp("Animator"),
                           comp("Rigidbody", isKinematic=True, useGravity=False),
                           comp("CapsuleCollider", center=[0, 0.9, 0], radius=0.4, height=1.8),
                           *([] if sphere_on_child else [sphere]),
                           comp("NavMeshAgent", speed=3.5, stoppingDistance=1.2, radius=0.4,
                                height=1.8, updateRotation=False),
                           comp("AudioSource", clip="enemy-death", playOnAwake=False),
                           brain],
               children=[*detection, model, bar, *extra_children])


GUNMAN = "Gunman"
ARMED_GUNMAN = "ArmedGunman"
TEMPLATES[GUNMAN] = gunman(
    GUNMAN, "Enemy2", "#3d5a80",
    comp("EnemyAI", stopDistance=1.8, deathSound=ref("self"), healthBar=ref("healthBar")), 3)
TEMPLATES[ARMED_GUNMAN] = gunman(
    ARMED_GUNMAN, "Enemy3", "#4a4e24",
    comp("EnemyAI2", stopDistance=2, muzzleFire=ref("gun"), deathSound=ref("self"),
         healthBar=ref("healthBar")), 100, sphere_on_child=True,
    extra_children=[
        # The eye the gun aims along; the brain turns it towards the hero.
        obj("Eye", id="eye", pos=(0, 1.6, 0)),
        obj("Gun", id="gun", pos=(0.3, 1.3, 0.4),
            components=[comp("LineRenderer", positions=[[0, 0, 0], [0, 0, 0]],
                             startWidth=0.05, endWidth=0.05, startColor="#fff2a8",
                             endColor="#ff9c1a", enabled=False),
                        comp("AudioSource", clip="gunshot", playOnAwake=False),
                        comp("MuzzleFire", gunEnd=ref("gun"), fpsCam=ref("eye"),
                             gunDamage={"damageValue": GUNMAN_GUN_DAMAGE})]),
    ])

# ======================================================================================
# Checks of the data before it is written: the generator refuses a layout in which a
# button would sit under another button of the same screen.

def screen_rect(box, parent=(0, 0) + SCREEN):
    anchor, x, y, w, h = box
    ax, ay = ANCHORS[anchor]
    px, py, pw, ph = parent
    pivot_x = px + pw * ax + x
    pivot_y = py + ph * ay + y
    return (pivot_x - w * ax, pivot_y - h * ay, w, h)


def overlap(a, b):
    return a[0] <= b[0] + b[2] and b[0] <= a[0] + a[2] and a[1] <= b[1] + b[3] and b[1] <= a[1] + a[3]


def inside_screen(r):
    return r[0] >= 0 and r[1] >= 0 and r[0] + r[2] <= SCREEN[0] and r[1] + r[3] <= SCREEN[1]


def check_layout():
    groups = [("HUD", [(b[0], b[2]) for b in HUD_BUTTONS])]
    groups += [(p["name"], [(b[0], b[2]) for b in p["buttons"]]) for p in PANELS]
    problems = []
    for group, buttons in groups:
        rects = [(n, screen_rect(s)) for n, s in buttons]
        for n, r in rects:
            if not inside_screen(r):
                problems.append(f"{group}/{n} reaches off the screen")
        for i, (n1, r1) in enumerate(rects):
            for n2, r2 in rects[i + 1:]:
                if overlap(r1, r2) and not {n1, n2} <= SAME_PLACE:
                    problems.append(f"{group}/{n1} overlaps {group}/{n2}")
    if len(LEVELS) != 15:
        problems.append(f"{len(LEVELS)} levels; the level setup expects 15")
    if len(OBJECTIVES) < 14:
        problems.append(f"{len(OBJECTIVES)} objective points; free mode picks from 14")
    for row in CITY_MAP:
        if len(row) != COLS:
            problems.append(f"city map row {row!r} is not {COLS} blocks wide")
    if problems:
        raise SystemExit("gameplay.py: " + "; ".join(problems))


# ======================================================================================
# Output: JSON with short lists and small objects on one line, so that diffs stay readable.

def dump(value, indent=0):
    flat_text = json.dumps(value, ensure_ascii=False)
    if len(flat_text) + indent <= 96 or not isinstance(value, (dict, list)) or not value:
        return flat_text
    pad = " " * (indent + 2)
    if isinstance(value, list):
        inner = [pad + dump(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(inner) + "\n" + " " * indent + "]"
    inner = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(inner) + "\n" + " " * indent + "}"


def outputs():
    check_layout()
    files = {os.path.join("scenes", "GamePlay.json"): scene()}
    for name, data in TEMPLATES.items():
        files[os.path.join("templates", name + ".json")] = data
    return {path: dump(data) + "\n" for path, data in files.items()}


def write(root):
    for path, text in outputs().items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return sorted(outputs())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = os.path.normpath(os.path.join(here, "..", "..", "assets"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=assets, help="assets folder to write into")
    parser.add_argument("--check", metavar="DIR",
                        help="generate into a temporary folder and compare with DIR")
    args = parser.parse_args()
    if not args.check:
        for path in write(args.out):
            print(os.path.join(args.out, path))
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        stale = [p for p in write(tmp)
                 if not os.path.exists(os.path.join(args.check, p))
                 or not filecmp.cmp(os.path.join(tmp, p), os.path.join(args.check, p),
                                    shallow=False)]
    for p in stale:
        print(f"{os.path.join(args.check, p)} differs from what tools/scenegen/gameplay.py "
              "generates; run it and commit the result", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
