"""The monster spider (assets/templates/Spider.json) and the animation controller that walks
its legs: a spider target (DestinationPoint) that walks a waypoint path through the streets
until the hero wears it down, then drops and curls its legs.

Its look, from the engine's shapes (no capsules, which would be drawn as a person): a
bloated black abdomen with a red hourglass, a smaller thorax and head with a cluster of
glowing red eyes and two fangs, and eight jointed legs that arch up from the body and down to
the street, four a side, swinging in the alternating gait of a spider.

What hurts it: every hit of the hero's weapons calls its spiderDamage (the damage table's
rows for its tag "Enemy"), his fists and kicks through its hit effect's events, and his
flames through a particle hit event, once every FLAME_INTERVAL while they play on it."""

import math

from . import animation as anim
from .common import comp, obj, ref, template, template_path, vec
from .enemies import HIT_SPARK
from .layers import layer

SPIDER = "Spider"
HEALTH = 25          # three hits: 25, 15, 5
SPEED = 2.0          # metres a second along its path
FLAME_INTERVAL = 0.5
BODY_HEIGHT = 1.4    # the thorax's centre above the street
STRIDE = 0.7         # seconds of one step of the gait
BLACK, LEG, RED, FANG = "#1c1620", "#33263a", "#e0142a", "#c9c0a8"

# Legs, front to back: where they leave the thorax (z) and the way they point (degrees from
# straight out, forward positive).
LEGS = [(0.55, 50), (0.25, 18), (-0.05, -15), (-0.35, -45)]
KNEE = (1.15, 0.75)  # out and up from the hip
FOOT = (2.35, -BODY_HEIGHT + 0.05)  # out and down from the hip, on the street
LEG_THICK = (0.16, 0.12)
WALK_SWING, WALK_LIFT, DEAD_CURL = 14, 12, 70

TEMPLATES = {}
CONTROLLERS = {}


def part(name, shape, pos, size, colour, *, rot=None, emission=None):
    fields = {"shape": shape, "color": colour, "boundsSize": list(size)}
    if emission:
        fields["properties"] = {"floats": {"_Emission": emission}}
    return obj(name, pos=pos, rot=rot, components=[comp("Renderer", **fields)])


def segment(name, a, b, thick, colour):
    """A cylinder from a to b in the leg's plane (x out, y up)."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    # The unit cylinder runs along +Y; a roll of phi turns +Y to (-sin phi, cos phi).
    roll = math.degrees(math.atan2(-dx, dy))
    return part(name, "Cylinder", ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0),
                (thick, length, thick), colour, rot=(0, 0, roll))


def leg_yaw(side, forward):
    """The yaw that turns the leg's +x (right side) or -x (left side) the given degrees
    forward."""
    return -forward if side > 0 else forward


def leg(side, index, z, forward):
    """A leg on its hip joint (the controller swings the joint); `side` 1 right, -1 left."""
    s = side
    knee, foot = (s * KNEE[0], KNEE[1]), (s * FOOT[0], FOOT[1])
    name = f"Leg{'R' if s > 0 else 'L'}{index + 1}"
    return obj(name, pos=(s * 0.45, BODY_HEIGHT, z), rot=(0, leg_yaw(s, forward), 0), children=[
        segment("Thigh", (0, 0), knee, LEG_THICK[0], LEG),
        part("Knee", "Sphere", (knee[0], knee[1], 0), (0.24, 0.24, 0.24), BLACK),
        segment("Shin", knee, foot, LEG_THICK[1], LEG),
        part("Claw", "Sphere", (foot[0], foot[1], 0), (0.14, 0.14, 0.14), RED, emission=0.4),
    ])


def legs():
    return [leg(side, i, z, fwd) for side in (1, -1) for i, (z, fwd) in enumerate(LEGS)]


def body():
    y = BODY_HEIGHT
    eyes = [part(f"Eye{i + 1}", "Sphere", (x, y + dy, 1.55), (r, r, r * 0.6), RED, emission=1)
            for i, (x, dy, r) in enumerate([(-0.15, 0.12, 0.16), (0.15, 0.12, 0.16),
                                            (-0.32, 0.05, 0.1), (0.32, 0.05, 0.1),
                                            (-0.1, 0.3, 0.08), (0.1, 0.3, 0.08)])]
    fangs = [part(f"Fang{'L' if x < 0 else 'R'}", "Cylinder", (x, y - 0.35, 1.55),
                  (0.09, 0.45, 0.09), FANG, rot=(20, 0, 0)) for x in (-0.12, 0.12)]
    return obj("Body", children=[
        part("Abdomen", "Sphere", (0, y + 0.35, -1.35), (1.9, 1.55, 2.3), BLACK),
        part("Hourglass", "Box", (0, y + 1.1, -1.35), (0.35, 0.06, 0.7), RED, emission=0.6),
        part("Thorax", "Sphere", (0, y, 0.25), (1.25, 0.9, 1.45), BLACK),
        part("Head", "Sphere", (0, y, 1.2), (0.8, 0.7, 0.8), BLACK),
        *eyes, *fangs])


def spider():
    hit_event = {"component": "DestinationPoint", "method": "spiderDamage"}
    blows = [{"damageType": kind, "effect": template(HIT_SPARK), "event": hit_event}
             for kind in ("", "big")]
    return obj(SPIDER, tag="Enemy", layer=layer("enemies"), components=[
        comp("Animator", controller=SPIDER),
        # Held on its path; once dead it falls under gravity.
        comp("Rigidbody", isKinematic=True, useGravity=True),
        comp("BoxCollider", center=[0, BODY_HEIGHT + 0.1, -0.4], size=[2.0, 1.4, 3.6]),
        comp("PathFollower", points=[vec(0, 0, 0), vec(0, 0, 30)], speed=SPEED, loop=True,
             relativeToStart=True, turnSpeed=120),
        comp("DestinationPoint", nextDestination=ref("spiderHealth"), objHide=ref("spiderDeath")),
        comp("HitEffect", customEffects=blows),
        comp("ParticleHitEvent", tag="Fire", interval=FLAME_INTERVAL, event=hit_event),
        comp("LockOnTarget", aimHeight=BODY_HEIGHT),
    ], children=[
        body(), *legs(),
        obj("HealthBar", id="spiderHealth", pos=(0, BODY_HEIGHT + 1.8, 0),
            components=[comp("Slider", minValue=0, maxValue=HEALTH, value=HEALTH,
                             interactable=False)]),
        obj("DeathSound", id="spiderDeath",
            components=[comp("AudioSource", clip="enemy-death", playOnAwake=False)]),
    ])


def controller():
    """Walking: the legs swing in two alternating sets of four, lifting as they swing
    forward, and the body bobs; dead: the legs curl up over the body."""
    def rot(path, keys, ease="InOutSine"):
        return anim.curve("rotation", [anim.key(t, vec(*v)) for t, v in keys], path=path,
                          ease=ease)
    walk, dead = [], []
    for side in (1, -1):
        for i, (_, forward) in enumerate(LEGS):
            path = f"Leg{'R' if side > 0 else 'L'}{i + 1}"
            base = leg_yaw(side, forward)
            # Alternating sets: right 1 and 3 with left 2 and 4.
            phase = 1 if (i % 2 == 0) == (side > 0) else -1
            # Each set lifts its legs in the half of the step that swings them.
            keys = []
            for k in range(5):
                t = STRIDE / 2 * k
                yaw = base + (WALK_SWING if k % 2 else -WALK_SWING) * phase
                lifted = (k % 2 == 1) == (phase > 0)
                keys.append((t, (0, yaw, WALK_LIFT * side if lifted else 0)))
            walk.append(rot(path, keys))
            dead.append(rot(path, [(0, (0, base, 0)), (0.6, (0, base * 0.4, DEAD_CURL * side))],
                            ease="OutQuad"))
    bob = anim.curve("position", [anim.key(STRIDE / 2 * k, vec(0, 0.06 * (k % 2), 0))
                                  for k in range(5)], path="Body", ease="InOutSine")
    walk.append(bob)
    return anim.controller(
        parameters={"isDead": {"kind": "bool"}},
        clips={"Walk": anim.clip(walk, loop=True, length=STRIDE * 2),
               "Dead": anim.clip(dead)},
        states={"Walk": anim.state("Walk"), "Dead": anim.state("Dead")},
        default="Walk") | {"anyState": [anim.to("Dead", when=[anim.is_("isDead")],
                                               duration=0.1)]}


TEMPLATES[SPIDER] = spider()
CONTROLLERS[SPIDER] = controller()
KILLABLE = {SPIDER}


def route(points):
    """The component fields that send a placed spider round `points` (x, z on the street),
    from where it stands to the first and on round them for ever."""
    return {"type": "PathFollower", "relativeToStart": False,
            "points": [vec(x, 0, z) for x, z in points]}


def files():
    out = {template_path(name): data for name, data in TEMPLATES.items()}
    for name, data in CONTROLLERS.items():
        out[anim.controller_path(name)] = data
    return out
