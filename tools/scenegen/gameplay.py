"""The gameplay scene "GamePlay": the city, the heroes, the career levels and free-mode
objectives, the managers that run a mission and the interface they drive.

The parts other than the city and the sky come from play(), which the tests' gameplay
fixture builds too, so that the manager's wiring exists in one place.
"""

import math

from . import animation as anim
from . import city, enemies, hotel, options, spiders, ui, vehicles
from .common import comp, obj, ref, scene_path, template, vec, zone
from .layers import all_but, layer, mask
from .templates import FIREBALL, GUN_IMPACT, MISSILE

# --------------------------------------------------------------------------------------
# Heroes. The chosen one is activated by the gameplay manager; all start at the city's
# centre crossing, where free mode leaves them.
# The power's name is its button's label; the hero selection shows it with its line.
HEROES = [
    {"name": "Hero1", "colour": "#c0392b", "power": "FireBurst",
     "power_label": "Fireball", "power_text": "Hurls a ball of fire at the enemy ahead."},
    {"name": "Hero2", "colour": "#2c3e50", "power": "FireFromAbove",
     "power_label": "Fire Rain", "power_text": "Calls fire down from the sky on every foe near him."},
    {"name": "Hero3", "colour": "#8e44ad", "power": "Meteorites",
     "power_label": "Meteors", "power_text": "Brings burning meteorites crashing down on his foes."},
]
# The contact power reaches enemies within this sphere around the hero's chest. It stays
# clear of the ground, so that only what stands beside the hero is in contact; an enemy
# that stops at its navigation distance (1.2 m) is well inside.
POWER_REACH_CENTRE = (0, 1.5, 0)
POWER_REACH_RADIUS = 1.4
HERO_SPAWN = (0.0, 0.0, 0.0)
HERO_HEALTH = 100
# The hero's fists and feet: each strike switches one hit volume (named "hitBox") on for
# its active time; kicks are the heavy, "big" blows. (name, hit volume, damage, type,
# windup, active, recover seconds.)
PUNCHES = [("jab", "HandR", 10, "", 0.08, 0.14, 0.12),
           ("cross", "HandL", 10, "", 0.08, 0.14, 0.12),
           ("hook", "HandR", 15, "", 0.12, 0.16, 0.22)]
KICKS = [("kick", "FootR", 20, "big", 0.15, 0.18, 0.25),
         ("spinKick", "FootL", 25, "big", 0.2, 0.2, 0.3)]
# Where the hit volumes sit (centre, size), reaching past the front of an enemy that stands
# at a brawler's reach.
HIT_VOLUMES = {"HandR": ((0.25, 1.35, 0.9), (0.45, 0.45, 1.0)),
               "HandL": ((-0.25, 1.35, 0.9), (0.45, 0.45, 1.0)),
               "FootR": ((0.2, 0.8, 0.95), (0.5, 0.6, 1.1)),
               "FootL": ((-0.2, 0.8, 0.95), (0.5, 0.6, 1.1))}

# --------------------------------------------------------------------------------------
# Career levels: the hero's start (on a street, x, z and heading in degrees, 0 = north)
# and, for the missions won by reaching a destination, the Finish zone's centre. Mission 14
# starts in the street before the Grand Hotel's front, the roof high above him.
# Level 2's destination lies straight ahead of its start along an empty street, so that
# walking forward reaches it.
# Levels 2, 4 and 7 start seated in the level's car ("car": its template), parked with
# its driver's door on the starting point, so that the start lies in its handle zone, and
# on the street's centre line, clear of the traffic's lanes on either side.
# Level 4's destination is up the western avenue short of the next crossing, with a
# parking zone ("Street"
# zone: its entries by a "stand" object count) on the kerb before it; level 7's targets ("targets":
# template, metres ahead of the start, metres to its right) stand parked ahead.
LEVELS = [
    {"start": (60, -20, 0)},
    {"start": (-1.8, -165, 0), "finish": (0, -135), "car": "ParkedTaxi"},
    {"start": (-60, 40, 180)},
    {"start": (-181.8, -110, 0), "finish": (-180, -68), "car": "ParkedPoliceCar",
     "parking": (-172, -80)},
    {"start": (120, 90, 270)},
    {"start": (-120, -60, 90)},
    {"start": (178.2, -165, 0), "finish": (-60, 60), "car": "ParkedTaxi",
     "targets": [("Taxi", 9, 0.5), ("Ambulance", 17, 0.5)]},
    {"start": (60, 150, 180)},
    {"start": (-60, -170, 0)},
    {"start": (120, -66, 270)},
    {"start": (0, 100, 180)},
    {"start": (-60, -40, 180)},
    {"start": (150, 0, 270)},
    {"start": (-30, -60, 0)},
    {"start": (84, 60, 270)},
]
LEVEL_COUNT = 15  # what the level setup expects
FINISH_ZONE_SIZE = (8.0, 4.0, 8.0)
# A destination shows as a glowing disc on the street that pulses (ScalingObject) between
# one and two times this size, after shrinking from three at the start.
MARKER_SIZE = (2.5, 0.05, 2.5)
MARKER_COLOUR = "#ffd000"
INTRO_LEVELS = range(9, 16)
# The intro cut-scene of those levels: its camera flies in on what the hero is about to
# face (the level's enemies, or the street ahead of the start where it has none yet) until
# the cut to play. The fade covers the cut: it darkens from FADE_AT, play starts at PLAY_AT
# (the level setup's timing).
FADE_AT, PLAY_AT = 5.0, 6.2
# The camera comes down the street that the hero starts on, from behind him: over the
# roofs (the tallest buildings reach 128 m) and into the street, which keeps it clear of
# every wall.
INTRO_AHEAD = 25.0  # metres ahead of the start that a level without enemies shows
INTRO_RADIUS = (150.0, 40.0)  # metres along the street from what it shows, start and end
INTRO_HEIGHT = (140.0, 22.0)  # metres above it
INTRO_SWEEP = 0.0  # degrees it turns round what it shows: none, to stay over the street
INTRO_FIELD_OF_VIEW = 55
# The fader: black in FADE_IN s once started, clear in FADE_OUT s once resumed.
FADE_IN, FADE_OUT = 1.0, 0.5
# The briefing box shrinks away in DIALOG_SHRINK s (it is hidden 1.2 s after it starts).
DIALOG_SHRINK = 1.0
DIALOG_BOX = ("top", 0, -220, 1100, 150)
DIALOG_ALPHA = 0.85

# Enemies of the fighting missions, as many as each mission's kill count asks for and its
# briefing promises: (kind, x, z, heading[, more]); the kinds are the templates of
# enemies.py and spiders.py, and `more` may say how high it stands ("y": on a roof) and the
# street corners a spider walks round ("route"). They stand out of reach of their senses
# from the starting point, so a hero who stays put is left alone. The one roster: the
# levels and their intro flights read it.
HOTEL_X, HOTEL_Z = city.hotel_centre()
# Monster spiders walk round the plazas' blocks, where the townspeople are, towards the
# hero's street.
SW_PLAZA = [(-60, -60), (-60, -120), (-120, -120), (-120, -60)]  # clockwise from the NE
NE_PLAZA = [(60, 60), (60, 0), (0, 0), (0, 60)]
ENEMIES = {
    1: [("Gunman", 60, 12, 180)],
    3: [("Gunman", -60, 5, 0)],
    5: [("Gunman", 120, 55, 0), ("Gunman", 150, 120, 270)],
    # Two alien robots down the street ahead: one on guard sweeping its sensor, one on patrol.
    6: [("AlienRobot", -64, -60, 270), ("AlienRobotPatrol", -40, -66, 270)],
    # Two punks and the ice monster in VozaZuriz, the north-east quarter, down the avenue.
    8: [("Brawler", 58, 116, 0), ("Brawler", 63, 112, 0), ("IceMonster", 60, 98, 0)],
    # The punks who beat up the hero's friend, hanging about the avenue ahead (short of the
    # crossing, out of the cross traffic).
    9: [("Brawler", -60, -138, 180), ("Brawler", -55, -134, 200), ("Brawler", -65, -133, 160)],
    # The robot gorilla escaped from the science lab, down the avenue to the south, short of
    # the next crossing so that the cross traffic does not drive through the fight.
    10: [("RobotGorilla", 120, -111, 0)],
    11: [("ArmedGunman", 0, 70, 0), ("ArmedGunman", -4, 66, 0), ("ArmedGunman", 4, 66, 0)],
    # Two monster spiders round the south-west plaza: one up the avenue towards the hero,
    # one along the street from the west.
    12: [("Spider", -60, -84, 0, {"route": [SW_PLAZA[0], *reversed(SW_PLAZA[1:])]}),
         ("Spider", -100, -60, 90, {"route": SW_PLAZA})],
    13: [("ArmedGunman", 118, 0, 90), ("ArmedGunman", 113, 4, 90),
         ("ArmedGunman", 113, -4, 90), ("ArmedGunman", 108, 0, 90)],
    # Three robot gorillas on guard on the Grand Hotel's roof.
    14: [("RobotGorilla", HOTEL_X + dx, HOTEL_Z + dz, heading, {"y": hotel.HEIGHT})
         for dx, dz, heading in hotel.GORILLA_POSTS],
    # Six monster spiders in a file along the street from the north-east plaza towards the
    # hero, each turning round the plaza's block at the crossing before him.
    15: [("Spider", x, 60, 90, {"route": NE_PLAZA}) for x in (46, 36, 26, 16, 6, -4)],
}
# Townspeople (the kit's AI characters, isPublic) walking about the two plazas, whatever
# the mission: (x, z, colour index).
TOWNSPEOPLE = [(24, 24, 1), (36, 30, 2), (28, 38, 3), (-96, -84, 4), (-84, -96, 5),
               (-92, -100, 0)]

# Free-mode objectives, each at a street crossing (column, row of street lines), none at
# the heroes' spawn crossing.
OBJECTIVES = [
    (1, 1), (3, 1), (5, 1), (0, 2), (2, 3), (4, 2), (6, 3), (1, 4),
    (5, 4), (0, 5), (3, 5), (6, 6), (2, 6), (4, 0),
]
OBJECTIVE_CHOICES = 14  # free mode picks from this many

# --------------------------------------------------------------------------------------
# The interface (see ui.py for rectangles).
GPM = ref("gpm")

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

# The pause panel's way to the options screen, above its row of buttons.
PAUSE_OPTIONS_BOX = ("center", 0, 20, 260, 110)

# Buttons of the playing screen: (object name, label, rect, operation, argument, manager
# field holding the object, active at start). The power buttons show one per hero.
HUD_BUTTONS = [
    ("PauseButton", "II", ("top-right", -30, -30, 120, 120), "pauseGame", None, None, True),
    ("HadukinButton", HEROES[0]["power_label"], ("bottom-right", -60, 260, 200, 200),
     "toggleHadukin", True, "haduKinBtn", False),
    ("FireFromAboveButton", HEROES[1]["power_label"], ("bottom-right", -60, 260, 200, 200), None,
     None, "fireFromAboveBtn", False),
    ("MeteoritesButton", HEROES[2]["power_label"], ("bottom-right", -60, 260, 200, 200), None,
     None, "meteoritesBtn", False),
    ("FlameButton", "Flame", ("bottom-right", -300, 60, 180, 180), "toggleFlameThrower", True,
     None, True),
    ("FlameOffButton", "Stop", ("bottom-right", -300, 260, 180, 120), "toggleFlameThrower", False,
     None, True),
    ("ExitCarButton", "Get Out", ("top-right", -30, -200, 200, 110), None, None, "exitCarBtn",
     False),
    ("GrabButton", "Hook", ("bottom-right", -70, 500, 180, 150), None, None, None, True),
    ("GetInButton", "Get In", ("top-right", -30, -200, 200, 110), None, None, "getInBtn", False),
]
# Buttons of the vehicle kit's controls: their requests, not the manager's operations.
KIT_BUTTONS = {"ExitCarButton": "requestGetOut", "GetInButton": "requestGetIn"}
# Only one of these shows at a time, so they may share a place.
SAME_PLACE = {"HadukinButton", "FireFromAboveButton", "MeteoritesButton", "ExitCarButton",
              "GetInButton"}
# Buttons that press a virtual button: heroes 2 and 3 fire their power with "A", as the
# contact power reads it (it then locks the button and runs the reload bar).
# The hook's button shoots the rope where the camera looks.
TAP_BUTTONS = {"FireFromAboveButton": "A", "MeteoritesButton": "A", "GrabButton": "grab"}
# The two joysticks share the player's stick: the movement joystick while he walks, the
# crawl joystick (which says so) while he crawls on a wall, when its showing puts him in
# his crawling pose. Neither takes a touch from the stick.
JOYSTICK_BOX = ("bottom-left", 110, 110, 300, 300)
# Buttons that breathe (ScalingUI): (panel or screen part, button, largest scale, seconds).
BREATHING = [("LevelCompletePanel", "NextButton", 1.12, 0.6), ("Tutorial", "OkButton", 1.1, 0.8)]

BRIEFING_TEXT = "Reach Your Destination"


def calls(method, argument=None):
    """The click bindings of a button that calls the gameplay manager (none without a
    method)."""
    return [ui.binding(GPM, "GamePlayManager", method, argument)] if method else []


# ======================================================================================
# Heroes.

SHIELD_HELD = 126  # every axis of position and rotation frozen (Rigidbody constraints)


def hero_fists(n):
    """The hit volumes of the hero's strikes (off until a strike switches one on) and his
    shield, a solid plate in front of him tagged "shield", up while he blocks. The volumes
    meet the enemies' and the townspeople's layers only."""
    volumes = [obj("hitBox", id=f"{part.lower()}{n}", active=False, pos=centre,
                   components=[comp("BoxCollider", isTrigger=True, size=list(size),
                                    contactLayers=mask("enemies", "people")),
                               comp("MeleeHitVolume")])
               for part, (centre, size) in HIT_VOLUMES.items()]
    # The shield is a body of its own, held in place: a kinematic one would meet nothing that
    # moves, as the gunmen do, and they must feel it.
    shield = obj("Shield", id=f"shield{n}", tag="shield", active=False, pos=(0, 1.15, 0.6),
                 components=[comp("Rigidbody", isKinematic=False, useGravity=False,
                                  constraints=SHIELD_HELD),
                             comp("BoxCollider", size=[1.0, 1.5, 0.15]),
                             comp("Renderer", shape="Box", color=[1, 0.55, 0.1, 0.45],
                                  boundsSize=[1.0, 1.5, 0.15],
                                  properties={"floats": {"_Emission": 1}})])
    return [*volumes, shield]


def melee(n):
    def chain(rows):
        return [{"trigger": name, "hitVolume": ref(f"{part.lower()}{n}"),
                 "damage": {"damageValue": damage, "damageType": kind},
                 "windup": windup, "active": active, "recover": recover}
                for name, part, damage, kind, windup, active, recover in rows]
    return comp("MeleeCombat", punches=chain(PUNCHES), kicks=chain(KICKS), shield=ref(f"shield{n}"))


def hero_arms(n):
    """The hero's contact reach, the point its right hand reaches for, and its gun with the
    laser sight: the gun's shot line and sound sit on the muzzle, its missiles start there."""
    reach = obj("PowerReach", layer=layer("ignoreRaycast"), pos=POWER_REACH_CENTRE,
                components=[comp("SphereCollider", isTrigger=True, radius=POWER_REACH_RADIUS)])
    hand = obj("HandTarget", id=f"handTarget{n}", pos=(0.35, 1.35, 0.6))
    muzzle = obj("Muzzle", id=f"muzzle{n}", pos=(0, 0, 0.4),
                 components=[comp("LineRenderer", positions=[[0, 0, 0], [0, 0, 0]],
                                  startWidth=0.04, endWidth=0.04, startColor="#fff6c2",
                                  endColor="#ffb347", enabled=False),
                             comp("AudioSource", clip="gunshot", playOnAwake=False)])
    crosshair = obj("Crosshair", pos=(0, 0, 10),
                    components=[comp("Renderer", shape="Sphere", color="#ff2020",
                                     boundsSize=[0.15, 0.15, 0.15])])
    laser = obj("LaserSight", layer=layer("ignoreRaycast"), pos=(0, 0.05, 0.4),
                components=[comp("LineRenderer", positions=[[0, 0, 0], [0, 0, 0]],
                                 startWidth=0.015, endWidth=0.015, startColor="#ff2020",
                                 endColor=[1, 0.125, 0.125, 0]),
                            comp("Laser", crosshair=ref(f"crosshair{n}"))],
                children=[dict(crosshair, id=f"crosshair{n}")])
    gun = obj("Gun", pos=(0.35, 1.35, 0.2),
              components=[comp("PlayerShooting", startPosition=ref(f"muzzle{n}"),
                               gunExplosion=template(GUN_IMPACT),
                               missile=template(MISSILE))],
              children=[muzzle, laser])
    return [reach, hand, gun]


# The grappling hook: reach of its ray, flight and pull speed (metres a second), the crawl's
# speed factor (and the nudge over the edge: 15 times it times the step), where the rope
# leaves the hand and where pulled things are brought.
GRAPPLE_REACH = 150
GRAPPLE_SPEED = 20
CRAWL_SPEED = 6
ROPE_COLOURS = ("#ffd27a", "#ff7a1a")


def hero_hook(n):
    """The grappling hook's parts on hero n and the hook itself: the rope from the hand, the
    left hand's goal while flying, where pulls end, the flight's fiery trail and the rope's
    sound."""
    parts = [
        obj("Hand", id=f"hand{n}", pos=(0.3, 1.3, 0.7)),
        obj("LeftHandTarget", id=f"leftHand{n}", pos=(-0.3, 1.7, 1.1)),
        obj("BringPosition", id=f"bring{n}", pos=(0, 0.1, 2.5)),
        obj("Rope", id=f"rope{n}",
            components=[comp("LineRenderer", positions=[[0, 0, 0], [0, 0, 0]], startWidth=0.06,
                             endWidth=0.035, startColor=ROPE_COLOURS[0],
                             endColor=ROPE_COLOURS[1], enabled=False)]),
        obj("GrappleTrail", id=f"trail{n}", active=False, pos=(0, 1, 0),
            components=[comp("ParticleSystem", duration=1, looping=True, playOnAwake=True,
                             startLifetime=0.6, startSpeed=0.6, startSize=0.2,
                             startColor="#ffa040", glow=True, emissionRate=60,
                             spreadAngle=180)]),
        obj("GrapplingSound", id=f"grapSound{n}",
            components=[comp("AudioSource", clip="grappling", loop=True, playOnAwake=False)]),
    ]
    hook = comp("GrapplingHook", cam=ref("mainCam"), whatToGrapple=mask("grapple"),
                maxDistance=GRAPPLE_REACH, speed=GRAPPLE_SPEED, playerRayDistance=CRAWL_SPEED,
                hand=ref(f"hand{n}"), player=ref(f"hero{n}"), LR=ref(f"rope{n}"),
                leftHandIK=ref(f"leftHand{n}"), bringPosition=ref(f"bring{n}"),
                ps=ref(f"trail{n}"), graplingSound=ref(f"grapSound{n}"),
                moveJoyStick=ref("moveJoyStick"), crawlJoyStick=ref("crawlJoyStick"))
    return parts, hook


def hero_model(row):
    """The hero's looks: a capsule that an animator above it poses as his figure (the
    figure kinds are named after the heroes)."""
    return obj("Model", pos=(0, 1, 0),
               components=[comp("Renderer", shape="Capsule", color=row["colour"],
                                boundsSize=[1, 2, 1], figure=row["name"])])


def hero(index, row):
    n = index + 1
    flame = obj("FlameThrower", id=f"flame{n}", tag="Fire", active=False, pos=(0, 1.3, 0.6),
                components=[comp("ParticleSystem", duration=1, looping=True, playOnAwake=True,
                                 startLifetime=0.6, startSpeed=14, startSize=0.6,
                                 startColor="#ff7a1a", glow=True, emissionRate=60, spreadAngle=12,
                                 collision=True, collisionLayers=all_but("ignoreRaycast"), bounce=0, lifetimeLoss=1),
                            comp("AudioSource", clip="flamethrower", loop=True)])
    spawn = obj("FireballSpawn", id=f"hadukinPos{n}", pos=(0, 1.3, 1.0))
    arrow = obj("Arrow", id=f"arrow{n}", pos=(0, 2.8, 0),
                components=[comp("Renderer", shape="Box", color="#ffd000", boundsSize=[0.3, 0.3, 1.2]),
                            comp("MyLookAt", distTxt=ref("distTxt"))])
    model = hero_model(row)
    hook_parts, hook = hero_hook(n)
    # The capsule's lowest point is the hero's feet, at the object's origin.
    return obj(row["name"], id=f"hero{n}", tag="Player", layer=layer("player"), active=False,
               pos=HERO_SPAWN,
               components=[comp("Animator"),
                           comp("Rigidbody", isKinematic=True, useGravity=False),
                           comp("CapsuleCollider", center=[0, 0.9, 0], radius=0.4, height=1.8),
                           comp("HeroController", maxHealth=HERO_HEALTH),
                           comp("HeroDeath"),
                           comp("Player", gpm=GPM, superPower=template(row["power"])),
                           comp("IKHandling", IKWeight=1, IKTarget=ref(f"handTarget{n}")),
                           # After the hand target, so a pull's goal holds in the IK pass.
                           hook, melee(n), comp("LockOn"),
                           comp("DriveVehicle", gpm=GPM, controls=ref("vehicleControls"))],
               # The first child is the point the machines aim at.
               children=[model, flame, spawn, arrow, *hero_arms(n), *hero_fists(n),
                         *hook_parts])


def heroes():
    return obj("Heroes", children=[hero(i, h) for i, h in enumerate(HEROES)])


# ======================================================================================
# Levels, starting points and objectives.

def levels(rows, roster):
    """Level1..15 from `rows` (as LEVELS) with the enemies of `roster` (as ENEMIES)."""
    items = []
    for i, row in enumerate(rows):
        n = i + 1
        sx, sz, yaw = row["start"]
        children = [obj("StartingPoint", id=f"start{n}", pos=(sx, 0, sz), rot=(0, yaw, 0))]
        if "car" in row:
            children.append(level_car(row["car"], sx, sz, yaw))
        if "parking" in row:
            px, pz = row["parking"]
            children.append(zone("ParkingZone", (px, 1, pz), (6, 2, 10), "Street"))
        for k, (kind, ahead, right) in enumerate(row.get("targets", [])):
            children.append(placed(kind, f"Target{k + 1}", sx, sz, yaw, right, ahead))
        if "finish" in row:
            fx, fz = row["finish"]
            children.append(zone("Finish", (fx, FINISH_ZONE_SIZE[1] / 2, fz), FINISH_ZONE_SIZE,
                                 "Finish", id=f"finish{n}"))
            children.append(marker((fx, 0, fz)))
        for k, (kind, gx, gz, heading, *more) in enumerate(roster.get(n, [])):
            more = more[0] if more else {}
            copy = {"template": kind, "name": f"{kind}{k + 1}",
                    "transform": {"position": vec(gx, more.get("y", 0), gz),
                                  "rotation": vec(0, heading, 0)}}
            if "route" in more:
                copy["components"] = [spiders.route(more["route"])]
            children.append(copy)
        if n in INTRO_LEVELS:
            children.append(intro(n))
        items.append(obj(f"Level{n}", id=f"level{n}", active=False, children=children))
    return obj("Levels", children=items)


def placed(kind, name, sx, sz, yaw, right, ahead, turn=0.0):
    """A copy of template `kind`, `right` and `ahead` metres from (sx, sz) facing yaw."""
    a = math.radians(yaw)
    x = sx + right * math.cos(a) + ahead * math.sin(a)
    z = sz - right * math.sin(a) + ahead * math.cos(a)
    return {"template": kind, "name": name,
            "transform": {"position": vec(round(x, 3), 0, round(z, 3)),
                          "rotation": vec(0, yaw + turn, 0)}}


def level_car(kind, sx, sz, yaw):
    """The level's car, parked with its driver's door on the start (sx, sz)."""
    door = vehicles.door_offset(kind)
    return placed(kind, "LevelCar", sx, sz, yaw, -door[0], -door[2])


def intro(n):
    """The cut-scene camera of level n, inside the level so that only its own mission's
    plays. While it runs the main camera is off, so it is the camera tagged MainCamera."""
    first = intro_flight(n)[0]["keys"][0]["value"], intro_flight(n)[1]["keys"][0]["value"]
    return obj(f"Level{n}Intro", id=f"intro{n}", tag="MainCamera", pos=first[0], rot=first[1],
               components=[comp("Camera", fieldOfView=INTRO_FIELD_OF_VIEW, farClipPlane=1000),
                           comp("Animator", controller=intro_controller(n))])


def intro_controller(n):
    return f"Level{n}Intro"


def intro_flight(n):
    """Curves of level n's camera flight (LEVELS and ENEMIES of the real scene)."""
    sx, sz, heading = LEVELS[n - 1]["start"]
    ahead = ENEMIES.get(n, [])
    fy = 0.0
    if ahead:
        fx = sum(e[1] for e in ahead) / len(ahead)
        fz = sum(e[2] for e in ahead) / len(ahead)
        fy = sum(e[4].get("y", 0) if len(e) > 4 else 0 for e in ahead) / len(ahead)
    else:
        fx = sx + INTRO_AHEAD * math.sin(math.radians(heading))
        fz = sz + INTRO_AHEAD * math.cos(math.radians(heading))
    # From behind the hero's start, looking past him at the focus.
    bearing = math.degrees(math.atan2(sx - fx, sz - fz))
    return anim.flight((fx, fy + 1.5, fz), bearing, seconds=PLAY_AT, sweep=INTRO_SWEEP,
                       radius=INTRO_RADIUS, height=INTRO_HEIGHT)


def controllers():
    """The animation controllers of the scene's animators, by name."""
    out = {}
    for n in INTRO_LEVELS:
        out[intro_controller(n)] = anim.controller(
            parameters={}, clips={"Flight": anim.clip(intro_flight(n))},
            states={"Flying": anim.state("Flight")}, default="Flying")
    alpha = lambda keys: anim.curve("color.a", keys, path="FadeImage", component="Image")
    out["ScreenFader"] = anim.controller(
        parameters={"start": {"kind": "bool"}, "resume": {"kind": "bool"}},
        clips={
            "Darken": anim.clip([alpha([anim.key(0, 0), anim.key(FADE_IN, 1)])]),
            "Clear": anim.clip([alpha([anim.key(0, 1), anim.key(FADE_OUT, 0)]),
                                anim.curve("active", [anim.key(0, True),
                                                      anim.key(FADE_OUT, False)],
                                           path="FadeImage")]),
        },
        states={
            "Clear": anim.state(transitions=[anim.to("Dark", when=[anim.is_("start")])]),
            "Dark": anim.state("Darken", [anim.to("Clearing", when=[anim.is_("resume")])]),
            "Clearing": anim.state("Clear", [anim.to("Dark", when=[anim.is_("start")]),
                                             anim.to("Clear", exit_time=1)]),
        },
        default="Clear")
    w, h = DIALOG_BOX[3], DIALOG_BOX[4]
    out["DialogBox"] = anim.controller(
        parameters={"complete": {"kind": "bool"}},
        clips={
            "Show": anim.clip([
                anim.curve("sizeDelta", [anim.key(0, vec(w, h))], component="RectTransform"),
                anim.curve("color.a", [anim.key(0, DIALOG_ALPHA)], component="Image"),
                anim.curve("color.a", [anim.key(0, 1)], path="DialogText", component="Text"),
            ]),
            "Shrink": anim.clip([
                anim.curve("sizeDelta", [anim.key(0, vec(w, h)),
                                         anim.key(DIALOG_SHRINK, vec(0, 0), "InBack")],
                           component="RectTransform"),
                anim.curve("color.a", [anim.key(0, DIALOG_ALPHA), anim.key(DIALOG_SHRINK, 0)],
                           component="Image"),
                anim.curve("color.a", [anim.key(0, 1), anim.key(DIALOG_SHRINK / 2, 0)],
                           path="DialogText", component="Text"),
            ]),
        },
        states={
            "Shown": anim.state("Show", [anim.to("Shrinking", when=[anim.is_("complete")])]),
            "Shrinking": anim.state("Shrink", [anim.to("Shown",
                                                       when=[anim.is_("complete", False)])]),
        },
        default="Shown")
    return out


def objectives():
    items = []
    for i, (col, row) in enumerate(OBJECTIVES):
        x, z = city.street_line(col), city.street_line(row)
        items.append(obj(f"Objective{i + 1}", id=f"objective{i + 1}", active=False,
                         pos=(x, 0, z),
                         children=[zone("Finish", (0, FINISH_ZONE_SIZE[1] / 2, 0),
                                        FINISH_ZONE_SIZE, "Finish"), marker((0, 0, 0))]))
    return obj("Objectives", children=items)


def marker(at):
    x, y, z = at
    return obj("Marker", pos=(x, y + MARKER_SIZE[1] / 2 + 0.02, z), scale=MARKER_SIZE,
               components=[comp("Renderer", shape="Cylinder", color=MARKER_COLOUR,
                                properties={"floats": {"_Emission": 0.8}}),
                           comp("ScalingObject", speed=3)])


# ======================================================================================
# The interface.

def hud():
    items = [
        obj("HealthBar", id="healthBar",
            components=[ui.rect(("top-left", 30, -30, 500, 44)),
                        comp("Slider", minValue=0, maxValue=100, value=100, interactable=False)],
            children=[obj("Background", components=[ui.stretch(),
                                                    comp("Image", color="#30000a",
                                                         raycastTarget=False)]),
                      obj("Fill", components=[ui.stretch(), comp("Image", color="#d62c2c",
                                                                  raycastTarget=False,
                                                                  fillMethod="Horizontal")])]),
        obj("TimeBar", id="timeBar",
            components=[ui.rect(("top", 0, -30, 260, 90)),
                        comp("Image", color=[0, 0, 0, 0.5], raycastTarget=False),
                        comp("Timer", gpm=GPM, text=ref("timeText"))],
            children=[ui.label("1:30", 56, "TimeText", id="timeText")]),
        ui.label("", 36, "TargetDistance", ("top", 0, -130, 500, 60), id="distTxt"),
    ]
    for name, text, box, method, argument, field, active in HUD_BUTTONS:
        # Their keys are the game's controls; the keyboard's focus serves the panels.
        clicks = calls(method, argument)
        if name in TAP_BUTTONS:
            field = field or name[0].lower() + name[1:]
            clicks = [ui.binding(ref(field), "VirtualButtonTap", "tap")]
        if name in KIT_BUTTONS:
            clicks = [ui.binding(ref("vehicleControls"), "VehicleControls", KIT_BUTTONS[name])]
        b = ui.button(name, text, box, clicks, id=field, active=None if active else False,
                      navigable=False)
        if name in TAP_BUTTONS:
            b["components"].append(comp("VirtualButtonTap", button=TAP_BUTTONS[name]))
        items.append(b)
    items += joysticks()
    items.append(speed_meter())
    items.append(obj("VehicleControls", id="vehicleControls",
                     components=[comp("VehicleControls", getInButton=ref("getInBtn"),
                                      getOutButton=ref("exitCarBtn"),
                                      speedMeter=ref("speedMeter"))]))
    items.append(obj("ReloadBar", id="loadingBarForBtn", active=False,
                     components=[ui.rect(("bottom-right", -60, 260, 200, 200)),
                                 comp("Image", color=[1, 1, 1, 0.5], fillMethod="Radial360",
                                      fillAmount=0.1, raycastTarget=False)]))
    return obj("HUD", components=[ui.stretch()], children=items)


def camera_switch(crawling):
    """While the hero crawls on a wall the main camera orbits him (dragging turns it) in place
    of the third-person camera behind him, which comes back when the crawl ends."""
    cam = ref("mainCam")
    calls = [ui.binding(cam, "OrbitCam", "orbitPlayer")] if crawling else []
    return calls + [ui.binding(cam, "OrbitCam", "enabled", crawling),
                    ui.binding(cam, "ThirdPersonCamera", "enabled", not crawling)]


def joysticks():
    crawl_pose = [ui.binding(ref(f"hero{n}"), "GrapplingHook", "changeAnimBool", 1)
                  for n in range(1, len(HEROES) + 1)]
    move = obj("MoveJoystick", id="moveJoyStick", components=[ui.rect(JOYSTICK_BOX)])
    crawl = obj("CrawlJoystick", id="crawlJoyStick", active=False,
                components=[ui.rect(JOYSTICK_BOX),
                            comp("Image", color=[1, 0.6, 0.2, 0.25], raycastTarget=False),
                            comp("VirtualJoystick", axisX="Mouse X1", axisY="Mouse Y1",
                                 sourceX="Horizontal", sourceY="Vertical"),
                            comp("VisibilityBindings", onShow=crawl_pose + camera_switch(True),
                                 onHide=camera_switch(False))],
                children=[ui.label("Crawl", 48)])
    return [move, crawl]


def breathe(item):
    """ScalingUI on the buttons of BREATHING inside `item`."""
    for part, button, scale, seconds in BREATHING:
        if item["name"] != part:
            continue
        for child in item.get("children", []):
            if child["name"] == button:
                child["components"].append(comp("ScalingUI", targetScale=scale,
                                                 targetTime=seconds))
    return item


def speed_meter():
    """The dial (its fill the speed) and the speed in km/h, shown while driving a car."""
    return obj("SpeedMeter", id="speedMeter", active=False,
               components=[ui.rect(("bottom", 0, 40, 420, 120)),
                           comp("Image", color=[0, 0, 0, 0.55], raycastTarget=False),
                           comp("SpeedMeter", dial=ref("speedDial"), readout=ref("speedText"),
                                fullScale=160)],
               children=[obj("Dial", id="speedDial",
                             components=[ui.rect(("bottom", 0, 12, 380, 24)),
                                         comp("Image", color="#ffb300", fillMethod="Horizontal",
                                              fillAmount=0, raycastTarget=False)]),
                         ui.label("0 km/h", 48, "SpeedText", ("top", 0, -10, 400, 70),
                                  id="speedText")])


def dialog():
    box = obj("Box", components=[ui.rect(DIALOG_BOX), comp("Animator", controller="DialogBox"),
                                 comp("Image", color=[0.1, 0.1, 0.15, DIALOG_ALPHA],
                                      raycastTarget=False)],
              children=[ui.label(BRIEFING_TEXT, 44, "DialogText", id="dialogText")])
    return obj("Dialog", id="dialog",
               components=[ui.stretch(),
                           comp("DialogScript", dialogText=ref("dialogText"), gpm=GPM)],
               children=[box])


# Clear of the power buttons at the right edge of a wide screen.
TUTORIAL_BOX = ("center", 0, 0, 960, 520)


def tutorials():
    tut = obj("Tutorial", id="tutorial",
              components=[ui.rect(TUTORIAL_BOX),
                          comp("Image", color=ui.WINDOW_COLOUR)],
              children=[ui.label("Move with the joystick or W A S D. Burn the enemies with your "
                                 "power and the flame thrower. The hook (Q) pulls them in and "
                                 "carries you up walls.", 44, "Text",
                                 ("center", 0, 60, 880, 280)),
                        ui.button("OkButton", "Got it", ("center", 0, -170, 260, 110),
                                  calls("hideTutorial"))])
    mode = obj("ModeTutorial", id="modeTutorial", active=False,
               components=[ui.rect(TUTORIAL_BOX),
                           comp("Image", color=ui.WINDOW_COLOUR)],
               children=[ui.label("Free mode: reach the objectives marked on the minimap.", 44,
                                  "Text", ("center", 0, 60, 880, 280)),
                         ui.button("OkButton", "Got it", ("center", 0, -170, 260, 110),
                                   calls("hideModeTutorial"))])
    return [tut, mode]


def canvas():
    # The briefing over the tutorial: it shows for a few seconds across the tutorial's empty
    # top, where under it only its top edge would show, cut off.
    children = [hud()] + [breathe(t) for t in tutorials()] + [dialog()]
    shown_first = [ui.panel(row, calls) for row in PANELS[:3]]
    shown_first[0]["children"].append(options.open_button(PAUSE_OPTIONS_BOX))  # the pause panel
    children += [breathe(p) for p in shown_first]
    # The free-mode message sits on the completion panel's screen and lets clicks through.
    children.append(obj("UnlockPanel2", id="unlockPanel2", active=False,
                        components=[ui.rect(("top", 0, -60, 1000, 120)),
                                    comp("Image", color="#27ae60", raycastTarget=False)],
                        children=[ui.label("Free mode unlocked!", 56)]))
    for row in PANELS[3:]:
        children.append(ui.panel(row, calls))
    children.append(options.panel())
    children.append(obj("LoadingPanel", id="loadingPanel", active=False,
                        components=[ui.stretch(), comp("Image", color="#000000")],
                        children=[ui.label("Loading...", 72, "Text",
                                           ("center", 0, 0, 800, 120))]))
    return obj("Canvas", id="canvas", components=[comp("Canvas")], children=children)


def screen_fader():
    image = obj("FadeImage", active=False,
                components=[ui.stretch(), comp("Image", color="#000000", raycastTarget=False)])
    return obj("ScreenFader", id="screenFader",
               components=[comp("Canvas", sortOrder=10), comp("Animator", controller="ScreenFader"),
                           comp("MyScreenFader", transitionTime=2.5)],
               children=[image])


# ======================================================================================
# Cameras, managers, sound and sky.

def main_camera():
    # The hero's own third-person camera drives it; the orbit camera (while he crawls on a
    # wall) and the vehicle follower are switched on by the parts that need them.
    hero1 = ref("hero1")
    return obj("MainCamera", id="mainCam", tag="MainCamera", pos=(0, 6, -10), rot=(20, 0, 0),
               components=[comp("Camera", fieldOfView=60, farClipPlane=1000),
                           comp("AudioListener"),
                           # Up to 40 degrees up, to aim the hook high on a wall.
                           comp("ThirdPersonCamera", distance=6, height=2,
                                pitch=15, minPitch=-40),
                           # Its target is the crawling hero (camera_switch).
                           comp("OrbitCam", enabled=False, distance=8),
                           comp("SmoothFollowCSharp", enabled=False, target=hero1),
                           comp("VehicleCamera", enabled=False)])


def minimap():
    return obj("Minimap", id="miniMap", active=False, pos=(0, 50, 0), rot=(90, 0, 0),
               components=[comp("Minimap", height=80, size=60)])


def managers():
    levels_list = [ref(f"level{n}") for n in range(1, LEVEL_COUNT + 1)]
    starts = [ref(f"start{n}") for n in range(1, LEVEL_COUNT + 1)]
    lm = comp("LevelManager", gpm=ref("gpm"), testMode=False, levels=levels_list,
              startingPoints=starts, **{f"level{n}CS": ref(f"intro{n}") for n in INTRO_LEVELS})
    hero_numbers = range(1, len(HEROES) + 1)
    gpm = comp(
        "GamePlayManager",
        mainPlayers=[ref(f"hero{n}") for n in hero_numbers],
        mainCam=ref("mainCam"),
        arrow=[ref(f"arrow{n}") for n in hero_numbers],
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
        allFlameThrowFires=[ref(f"flame{n}") for n in hero_numbers],
        haduKin=template(FIREBALL),
        allHaduKinPOS=[ref(f"hadukinPos{n}") for n in hero_numbers],
        healthBar=ref("healthBar"),
        fireBallExp=ref("fireBallExp"),
        **{b[5]: ref(b[5]) for b in HUD_BUTTONS if b[5] and b[5] != "getInBtn"},
        loadingBarForBtn=ref("loadingBarForBtn"),
        objectivePoints=[ref(f"objective{i + 1}") for i in range(len(OBJECTIVES))],
        tutorial=ref("tutorial"),
        modeTutorial=ref("modeTutorial"),
        timeBar=ref("timeBar"),
        gc=ref("vehicleControls"),
        cloudSpeed=0.5,
    )
    return [obj("LevelManager", id="lm", components=[lm]),
            obj("GamePlayManager", id="gpm", components=[gpm],
                children=[obj("FireballExplosion", id="fireBallExp",
                              components=[comp("AudioSource", clip="fireball-explosion",
                                               playOnAwake=False)])])]


def music():
    # Only when the mission is the first scene of the run; otherwise the front end's music
    # plays on and this copy removes itself.
    return obj("Music", tag="Music", components=[comp("BgSoundController"),
                                                 comp("AudioSource", clip="gameplay-music",
                                                      loop=True, playOnAwake=True)])


def sky():
    return obj("Sky", components=[comp("Skybox", material={"floats": {"_Rotation": 0}}),
                                  comp("RotateSkybox", rotationSpeed=1.2)])


# ======================================================================================
# The scene.

def townspeople(rows):
    return obj("Townspeople", children=[
        enemies.townsperson(f"Townsperson{k + 1}", enemies.TOWNSPEOPLE_COLOURS[colour],
                            enemies.TOWNSPEOPLE_FIGURES[k % len(enemies.TOWNSPEOPLE_FIGURES)])
        | {"transform": {"position": vec(x, 0, z)}}
        for k, (x, z, colour) in enumerate(rows)])


def play(level_rows, roster):
    """Everything a mission runs on, in scene order: the managers and what they drive."""
    return [
        music(),
        *managers(),
        options.menu(),
        heroes(),
        levels(level_rows, roster),
        objectives(),
        main_camera(),
        minimap(),
        canvas(),
        screen_fader(),
    ]


# The traffic: lanes both ways along every street, as many vehicles and pedestrians as
# the manager keeps round the hero.
MAX_TRAFFIC = 24
MAX_PEDESTRIANS = 30


def traffic():
    lines = range(city.COLS + 1)
    crossings = [vec(city.street_line(i), 0, city.street_line(j)) for j in lines for i in lines]
    n = city.COLS + 1
    streets = []
    for j in lines:
        for i in lines:
            if i + 1 < n:
                streets.append({"from": j * n + i, "to": j * n + i + 1})
            if j + 1 < n:
                streets.append({"from": j * n + i, "to": (j + 1) * n + i})
    return obj("Traffic", id="traffic", components=[
        comp("TrafficLanes", crossings=crossings, streets=streets, laneOffset=3,
             crossingRadius=7, pavementOffset=city.STREET_WIDTH / 2 + city.SIDEWALK / 2),
        comp("TrafficManager", vehicles=[template(k) for k in vehicles.TRAFFIC],
             pedestrians=[template(f"{vehicles.PEDESTRIAN}{i + 1}")
                          for i in range(len(vehicles.PEDESTRIAN_COLOURS))],
             maxVehicles=MAX_TRAFFIC, maxPedestrians=MAX_PEDESTRIANS)])


# Metres round what a mission, a player or a passer-by needs room for, inside which no
# street furniture stands: the heroes' starts (a car beside them), the Finish zones (8 m
# squares), the parking zone (6 by 10 m), what stands in a mission's street, the people
# waiting on the pavements, the garages' ways out and the Grand Hotel's door.
CLEAR_OF_START = 7.0
CLEAR_OF_FINISH = 7.0
CLEAR_OF_PARKING = 9.0
CLEAR_OF_STANDING = 4.0
CLEAR_OF_PERSON = 3.0
CLEAR_OF_GARAGE = 8.0
CLEAR_OF_DOOR = 8.0


def keep_clear():
    """Circles (x, z, radius) that the street furniture leaves free."""
    out = []
    for row in LEVELS:
        sx, sz, yaw = row["start"]
        out.append((sx, sz, CLEAR_OF_START))
        if "finish" in row:
            out.append((*row["finish"], CLEAR_OF_FINISH))
        if "parking" in row:
            out.append((*row["parking"], CLEAR_OF_PARKING))
        for kind, ahead, right in row.get("targets", []):
            at = placed(kind, "", sx, sz, yaw, right, ahead)["transform"]["position"]
            out.append((at[0], at[2], CLEAR_OF_STANDING))
    for rows in ENEMIES.values():
        out += [(x, z, CLEAR_OF_STANDING) for _, x, z, *_ in rows]
    out += [(city.street_line(c), city.street_line(r), CLEAR_OF_FINISH) for c, r in OBJECTIVES]
    for there, dest in vehicles.PASSENGERS + vehicles.GARBAGE:
        out += [(*there, CLEAR_OF_PERSON), (*dest, CLEAR_OF_PERSON)]
    for x, z, yaw in vehicles.GARAGES:
        a = math.radians(yaw)
        reach = vehicles.GARAGE_INSIDE[2] / 2
        out.append((x + reach * math.sin(a), z + reach * math.cos(a), CLEAR_OF_GARAGE))
    out.append((*hotel.doorstep(HOTEL_X, HOTEL_Z), CLEAR_OF_DOOR))
    return out


def scene():
    return {"name": "GamePlay",
            "objects": [city.city(keep_clear()), sky(), *play(LEVELS, ENEMIES), townspeople(TOWNSPEOPLE),
                        traffic(), vehicles.garages(), vehicles.tank(ui), vehicles.parked(),
                        vehicles.townsfolk(),
                        vehicles.tank_controls(ui)]}


def problems():
    groups = [("HUD", [(b[0], b[2]) for b in HUD_BUTTONS])]
    groups += [(p["name"], [(b[0], b[2]) for b in p["buttons"]] +
                ([("OptionsButton", PAUSE_OPTIONS_BOX)] if p["name"] == "PausePanel" else []))
               for p in PANELS]
    found = ui.layout_problems(groups, SAME_PLACE)
    if len(LEVELS) != LEVEL_COUNT:
        found.append(f"{len(LEVELS)} levels; the level setup expects {LEVEL_COUNT}")
    for n, rows in ENEMIES.items():
        for kind, *_ in rows:
            if kind not in enemies.KILLABLE | spiders.KILLABLE:
                found.append(f"level {n}: {kind} is no enemy kind of enemies.py or spiders.py")
    if len(OBJECTIVES) < OBJECTIVE_CHOICES:
        found.append(f"{len(OBJECTIVES)} objective points; free mode picks from "
                     f"{OBJECTIVE_CHOICES}")
    return found + city.problems()


def files():
    out = {scene_path("GamePlay"): scene()}
    for name, data in controllers().items():
        out[anim.controller_path(name)] = data
    return out
