"""Templates of every enemy kind and of the townspeople (assets/templates/<Name>.json), their
shots and sparks, and the animation controllers that move the machines' limbs and swing the
gunmen's fists. Scenes refer to them by these names; gameplay.py places them per mission.

Each kind has its own silhouette and colours, built from the engine's shapes: the gunmen,
punks and townspeople are people (a capsule under an animator is drawn as a figure posed
from its parameters), the ice monster a glowing ice giant, the alien robots tall walkers
with a saucer head, the robot gorilla a hunched machine on its knuckles. The machines use
no capsules, so their parts stay the boxes, cylinders and spheres they are."""

from . import animation as anim
from .common import DETAIL_RANGE, comp, obj, ref, template, template_path, vec
from .layers import all_but, layer, mask

TEMPLATES = {}
CONTROLLERS = {}

# --------------------------------------------------------------------------------------
# Sparks and shots.
HIT_SPARK = "HitSpark"     # where a fist or a foot lands
SPARKS = "Sparks"          # on metal
ICE_CHIPS = "IceChips"     # on ice
ROBOT_LASER = "RobotLaser"
ICE_SHARD = "IceShard"


def burst(name, count, size, colour, lifetime, glow=True, flash=False):
    """A puff of particles that removes itself (its copier leaves it alone); sparks glow,
    and a flash lights what they hit for a moment."""
    comps = [comp("ParticleSystem", duration=0.2, looping=False, startLifetime=0.35, startSpeed=4,
                  startSize=size, startColor=colour, glow=glow, emissionRate=0, burstCount=count,
                  spreadAngle=180),
             comp("Lifetime", seconds=lifetime)]
    if flash:
        comps.append(comp("LightFlash", color=colour, intensity=1.2, range=4, seconds=0.15))
    return obj(name, components=comps)


TEMPLATES[HIT_SPARK] = burst(HIT_SPARK, 10, 0.18, "#fff3b0", 1, flash=True)
TEMPLATES[SPARKS] = burst(SPARKS, 14, 0.12, "#9fe8ff", 1, flash=True)
TEMPLATES[ICE_CHIPS] = burst(ICE_CHIPS, 12, 0.2, "#e6f7ff", 1, glow=False)

# The machines' shots and the ice monster's shards fly on their own (the kit's projectile)
# and pass through the enemies and the townspeople; the hero and the city stop them.
SHOT_LAYERS = all_but("enemies", "people", "ignoreRaycast")
LASER_DAMAGE = 3
SHARD_DAMAGE = 8


def projectile(name, colour, size, speed, damage, impact):
    return obj(name, components=[
        comp("GameShooterProjectile", speed=speed, damage={"damageValue": damage},
             hitLayers=SHOT_LAYERS, maxDistance=60, impact=template(impact)),
        comp("Renderer", shape="Capsule", color=colour, boundsSize=[size, size, size * 6],
             properties={"floats": {"_Emission": 1}})])


TEMPLATES[ROBOT_LASER] = projectile(ROBOT_LASER, "#ff3b30", 0.12, 30, LASER_DAMAGE, SPARKS)
TEMPLATES[ICE_SHARD] = projectile(ICE_SHARD, "#bfefff", 0.2, 18, SHARD_DAMAGE, ICE_CHIPS)


# --------------------------------------------------------------------------------------
# People: gunmen, punks, townspeople and the ice giant share a body: a solid capsule that
# rays and flames hit, a kinematic body, a navigation agent that leaves turning to the
# brain, a drawn figure and a health bar over the head.

def person_body(height=1.8, radius=0.4):
    return [comp("Rigidbody", isKinematic=True, useGravity=False),
            comp("CapsuleCollider", center=[0, height / 2, 0], radius=radius, height=height)]


def figure(colour, kind, height=1.8, width=0.8, emission=None):
    """The drawn figure; `kind` is its look (the engine's FigureKind): build, clothes and
    what it wears."""
    fields = {"shape": "Capsule", "color": colour, "boundsSize": [width, height, width],
              "figure": kind}
    if emission:
        fields["properties"] = {"floats": {"_Emission": emission}}
    return obj("Model", pos=(0, height / 2, 0), components=[comp("Renderer", **fields)])


def health_bar(health, height):
    return obj("HealthBar", id="healthBar", pos=(0, height + 0.5, 0),
               components=[comp("Slider", minValue=0, maxValue=health, value=health,
                                interactable=False)])


def limb(name, pos, size, damage, hit_id=None, active=None, enabled=None):
    """A trigger tagged "punch" on a fist or a foot that hurts the hero (EnemyPunch). It
    meets the hero's layer only."""
    box = comp("BoxCollider", isTrigger=True, size=list(size), contactLayers=mask("player"))
    if enabled is not None:
        box["enabled"] = enabled
    return obj(name, id=hit_id, tag="punch", layer=layer("enemies"), active=active, pos=pos,
               components=[box,
                           comp("EnemyPunch", hitParticle=template(HIT_SPARK),
                                damage={"damageValue": damage})])


# Gunmen: "Gunman" is the basic kind (tag "Enemy2"), "ArmedGunman" the kind with a gun
# (tag "Enemy3").
GUNMAN = "Gunman"
ARMED_GUNMAN = "ArmedGunman"
GUNMAN_DETECTION_RADIUS = 10.0
GUNMAN_GUN_DAMAGE = 10
# The basic gunman's fists: his controller swings them while he is close ("isClose"),
# right then left, each volume on for a quarter of a second of every FIST_CYCLE.
GUNMAN_FIST_DAMAGE = 4
FIST_CYCLE = 1.0


def gunman(name, tag, colour, brain, health, extra_children=(), sphere_on_child=False,
           controller=None):
    """A foot soldier: a detection sphere and the shared body, a death sound on its own
    object.

    The gunman is on the enemies' layer; his sphere meets the hero's layer only, so it never
    pairs with the other gunmen, the city or the shots. The hero's contact power fires at
    anything of an enemy's tag in trigger contact. The basic kind switches its sphere off
    once it has seen the hero; a kind that keeps it on carries it on an untagged child, so
    that the sphere is no contact for the power (its entries still reach the brain through
    the body)."""
    sphere = comp("SphereCollider", isTrigger=True, center=[0, 1, 0],
                  radius=GUNMAN_DETECTION_RADIUS, contactLayers=mask("player"))
    detection = ([obj("Detection", layer=layer("ignoreRaycast"), components=[sphere])]
                 if sphere_on_child else [])
    animator = comp("Animator", controller=controller) if controller else comp("Animator")
    return obj(name, id="self", tag=tag, layer=layer("enemies"),
               components=[animator, *person_body(),
                           *([] if sphere_on_child else [sphere]),
                           comp("NavMeshAgent", speed=3.5, stoppingDistance=1.2, radius=0.4,
                                height=1.8, updateRotation=False),
                           comp("AudioSource", clip="enemy-death", playOnAwake=False),
                           brain, comp("LockOnTarget")],
               children=[*detection, figure(colour, name), health_bar(health, 1.8),
                         *extra_children])


def gunman_controller():
    fists = ("RightFist", "LeftFist")

    def fist(path, on, off):
        return anim.curve("active", [anim.key(0, False), anim.key(on, True, "Step"),
                                     anim.key(off, False, "Step")], path=path)

    def still(*_):
        return [anim.curve("active", [anim.key(0, False)], path=p) for p in fists]

    quarter = FIST_CYCLE / 4
    return anim.controller(
        parameters={"isClose": {"kind": "bool"}, "isDead": {"kind": "bool"}},
        clips={"Guard": anim.clip(still()),
               "Punching": anim.clip([fist("RightFist", quarter * 0.8, quarter * 1.8),
                                      fist("LeftFist", quarter * 2.8, quarter * 3.8)],
                                     loop=True, length=FIST_CYCLE)},
        states={"Guard": anim.state("Guard", [anim.to("Punching", when=[anim.is_("isClose")])]),
                "Punching": anim.state("Punching", [anim.to("Guard",
                                                            when=[anim.is_("isClose", False)])]),
                "Dead": anim.state("Guard")},
        default="Guard") | {"anyState": [anim.to("Dead", when=[anim.is_("isDead")])]}


CONTROLLERS[GUNMAN] = gunman_controller()
TEMPLATES[GUNMAN] = gunman(
    GUNMAN, "Enemy2", "#3d5a80",
    comp("EnemyAI", stopDistance=1.8, deathSound=ref("self"), healthBar=ref("healthBar")), 3,
    controller=GUNMAN,
    extra_children=[limb("RightFist", (0.2, 1.3, 0.6), (0.3, 0.35, 0.8), GUNMAN_FIST_DAMAGE,
                         active=False),
                    limb("LeftFist", (-0.2, 1.3, 0.6), (0.3, 0.35, 0.8), GUNMAN_FIST_DAMAGE,
                         active=False)])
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

# Punks: street brawlers (tag "Enemy": the hero's gun, missiles and projectiles reach them,
# and so do his fists through their hit effect). In magenta leather with pale arms and a mohawk.
BRAWLER = "Brawler"
BRAWLER_HEALTH = 100
BRAWLER_REACH = 1.6        # stopDistance: they attack from here
BRAWLER_LIMB_DAMAGE = 10   # what each landed punch or kick does to the hero
PUNK_COLOUR = "#c2185b"


def brawler():
    limbs = [("LeftPunch", (-0.2, 1.35, 0.85), (0.3, 0.3, 1.1)),
             ("RightPunch", (0.2, 1.35, 0.85), (0.3, 0.3, 1.1)),
             ("LeftKick", (-0.2, 0.7, 0.9), (0.3, 0.4, 1.1)),
             ("RightKick", (0.2, 0.7, 0.9), (0.3, 0.4, 1.1))]
    ids = {"LeftPunch": "leftPunch", "RightPunch": "rightPunch", "LeftKick": "leftKick",
           "RightKick": "rightKick"}
    brain = comp("EnemyBrawler", isNavMesh=True, stopDistance=BRAWLER_REACH,
                 deathSound=ref("self"), hitSound=ref("hitSound"), healthBar=ref("healthBar"),
                 leftPunchCollider=ref("leftPunch"), rightPunchCollider=ref("rightPunch"),
                 leftKickCollider=ref("leftKick"), rightKickhCollider=ref("rightKick"))
    return obj(BRAWLER, id="self", tag="Enemy", layer=layer("enemies"),
               components=[comp("Animator"), *person_body(),
                           comp("NavMeshAgent", speed=3.2, stoppingDistance=BRAWLER_REACH,
                                radius=0.4, height=1.8, updateRotation=False),
                           comp("AudioSource", clip="enemy-death", playOnAwake=False),
                           brain,
                           comp("GameHitEffect", isBrawler=True, defaultEffect=template(HIT_SPARK)),
                           comp("LockOnTarget")],
               children=[figure(PUNK_COLOUR, "Punk"), health_bar(BRAWLER_HEALTH, 1.8),
                         obj("HitSound", id="hitSound",
                             components=[comp("AudioSource", clip="hit", playOnAwake=False)]),
                         *[limb(n, p, s, BRAWLER_LIMB_DAMAGE, hit_id=ids[n], enabled=False)
                           for n, p, s in limbs]])


TEMPLATES[BRAWLER] = brawler()

# The kit's AI characters: the ice monster (an enemy, tag "Enemy": fire powers, flames and
# fists reach it, guns do not) and townspeople (isPublic, untagged, on their own layer).
ICE_MONSTER = "IceMonster"
ICE_MONSTER_HEALTH = 150
ICE_MONSTER_HEIGHT = 2.8
TOWNSPERSON = "Townsperson"
TOWNSPERSON_HEALTH = 60
TOWNSPEOPLE_COLOURS = ["#d9a441", "#5b8c5a", "#8e6c8a", "#c76f4a", "#4f7ca8", "#a8a29a"]


def ai_character(name, *, tag, layer_name, colour, kind, height, radius, health, brain,
                 emission=None, effect=HIT_SPARK, lockable=False):
    comps = [comp("Animator"), *person_body(height, radius),
             comp("NavMeshAgent", speed=2, stoppingDistance=0.3, radius=radius, height=height,
                  updateRotation=False),
             comp("CharacterHealth", maxHealth=health, currentHealth=health),
             brain,
             comp("GameHitEffect", isPublic=True, defaultEffect=template(effect)),
             comp("RagdollFall", hipHeight=height / 2)]
    if lockable:
        comps.append(comp("LockOnTarget", aimHeight=height * 0.6))
    return obj(name, tag=tag, layer=layer(layer_name), components=comps,
               children=[figure(colour, kind, height, radius * 2, emission)])


# Their looks, in plain clothes; the shirt's colour is their own.
TOWNSPEOPLE_FIGURES = ["Townsman", "Townswoman", "Elder"]


def townsperson(name, colour, kind="Townsman", wander=10):
    person = ai_character(
        name, tag="Untagged", layer_name="people", colour=colour, kind=kind, height=1.75,
        radius=0.35,
        health=TOWNSPERSON_HEALTH,
        brain=comp("GameAICharacter", isPublic=True, fights=False, wanderRadius=wander,
                   walkSpeed=1.2, wanderPause=3, wanderNear=DETAIL_RANGE))
    # Dressed anew, in one of four bright colours, each time one shows up.
    person["children"][0]["components"].append(comp("ChangeColor"))
    return person


TEMPLATES[TOWNSPERSON] = townsperson(TOWNSPERSON, TOWNSPEOPLE_COLOURS[0])
TEMPLATES[ICE_MONSTER] = ai_character(
    ICE_MONSTER, tag="Enemy", layer_name="enemies", colour="#a8dcff", kind="IceMonster",
    height=ICE_MONSTER_HEIGHT, radius=0.7, health=ICE_MONSTER_HEALTH, emission=0.35,
    effect=ICE_CHIPS, lockable=True,
    brain=comp("GameAICharacter", sightRange=18, hearingRange=5, runSpeed=3, attackRange=2.6,
               attackInterval=2, attackWindup=0.5,
               attackDamage={"damageValue": 12, "damageType": "big"},
               projectile=template(ICE_SHARD), shootRange=16, shootInterval=3))


# --------------------------------------------------------------------------------------
# Machines (tag "robot"): RobotController on a box body; legs and arms hang from a "Body"
# whose pose the machine's controller plays from "playerDetected", "isClose", "isCrouch"
# and "isDead"; the sensor head (PlayerDetect) sweeps on its own.
ALIEN_ROBOT = "AlienRobot"
ALIEN_ROBOT_PATROL = "AlienRobotPatrol"
ROBOT_GORILLA = "RobotGorilla"
ALIEN_FIRING_RANGE = 18
GORILLA_FIRING_RANGE = 14
GORILLA_HEALTH = 300
# The patrolling robot walks this far ahead of where it stands and back (its own axes).
PATROL_LEG = 24


def part(name, shape, pos, size, colour, *, rot=None, emission=None, children=None, id=None,
         components=()):
    """A drawn part: a unit shape scaled to `size` (no capsules: those are figures)."""
    fields = {"shape": shape, "color": colour}
    if emission:
        fields["properties"] = {"floats": {"_Emission": emission}}
    return obj(name, id=id, pos=pos, rot=rot,
               components=[comp("Renderer", **fields, boundsSize=list(size)), *components],
               children=children)


def joint(name, pos, children, id=None):
    """An undrawn pivot that the controller turns; its parts hang from it."""
    return obj(name, id=id, pos=pos, children=children)


def muzzle(name, pos):
    return obj(name, id=name[0].lower() + name[1:], pos=pos)


def machine(name, *, colour, body_size, body_centre, health, look_radius, firing_range,
            speed, radius, muzzles, model, controller, mech, patrol=False, crouches=False,
            fire_rate=0.8):
    brain = comp("RobotController", isMech=mech, isMoving=patrol, currentHealth=health,
                 laserObj=template(ROBOT_LASER), laserSP=[ref(m) for m in muzzles],
                 deathSound=ref("self"), walkSOund=ref("walkSound") if mech else None,
                 healthBar=ref("healthBar"), fireRate=fire_rate, lookRadius=look_radius)
    brain = {k: v for k, v in brain.items() if v is not None}
    calls = []
    if patrol:
        calls.append({"component": "RobotController", "method": "patrol"})
    if crouches:
        calls.append({"component": "RobotController", "method": "startUpAndDown"})
    comps = [comp("Animator", controller=controller),
             comp("Rigidbody", isKinematic=True, useGravity=False),
             comp("BoxCollider", center=list(body_centre), size=list(body_size)),
             comp("NavMeshAgent", speed=speed, stoppingDistance=firing_range, radius=radius,
                  height=body_size[1], updateRotation=False),
             comp("AudioSource", clip="enemy-death", playOnAwake=False),
             brain,
             comp("GameHitEffect", defaultEffect=template(SPARKS)),
             comp("LockOnTarget", aimHeight=body_centre[1])]
    if patrol:
        comps.append(comp("PathFollower", points=[vec(0, 0, 0), vec(0, 0, PATROL_LEG)],
                          speed=1.8, relativeToStart=True, turnSpeed=90))
    if calls:
        comps.append(comp("StartCalls", calls=calls))
    children = [model, health_bar(health, body_size[1])]
    if mech:
        children.append(obj("WalkSound", id="walkSound",
                            components=[comp("AudioSource", clip="mech-walk", loop=True,
                                             playOnAwake=False)]))
    return obj(name, id="self", tag="robot", layer=layer("enemies"), components=comps,
               children=children)


# Alien robots: tall green-chrome walkers, a violet saucer head with a magenta eye that
# sweeps, antennae, and a laser at the end of each arm.
ALIEN_METAL, ALIEN_DARK, ALIEN_GLOW = "#5fae8c", "#2f4f4a", "#ff3df2"


def alien_model():
    leg = lambda side: joint(f"Leg{side}", (0.38 if side == "R" else -0.38, 1.45, 0), [
        part("Thigh", "Box", (0, -0.4, 0), (0.32, 0.8, 0.38), ALIEN_DARK),
        part("Shin", "Box", (0, -1.05, 0.05), (0.26, 0.7, 0.32), ALIEN_METAL),
        part("Foot", "Box", (0, -1.38, 0.18), (0.4, 0.14, 0.7), ALIEN_DARK)])
    arm = lambda side, x: joint(f"Arm{side}", (x, 2.4, 0), [
        part("Upper", "Cylinder", (0, -0.35, 0), (0.26, 0.7, 0.26), ALIEN_DARK),
        part("Cannon", "Cylinder", (0, -0.55, 0.35), (0.22, 0.7, 0.22), ALIEN_METAL,
             rot=(90, 0, 0)),
        muzzle(f"Muzzle{side}", (0, -0.55, 0.8))])
    head = part("SensorHead", "Cylinder", (0, 3.05, 0), (1.1, 0.28, 1.1), "#6a4c9c",
                components=[comp("PlayerDetect")],
                children=[part("Eye", "Sphere", (0, 0, 0.5), (0.3, 0.2, 0.2), ALIEN_GLOW,
                               emission=1),
                          part("AntennaL", "Cylinder", (-0.3, 0.35, 0), (0.04, 0.5, 0.04),
                               ALIEN_DARK),
                          part("AntennaR", "Cylinder", (0.3, 0.35, 0), (0.04, 0.5, 0.04),
                               ALIEN_DARK),
                          part("Tip", "Sphere", (0.3, 0.62, 0), (0.1, 0.1, 0.1), ALIEN_GLOW,
                               emission=1)])
    return joint("Body", (0, 0, 0), [
        part("Hips", "Box", (0, 1.5, 0), (0.95, 0.3, 0.55), ALIEN_DARK),
        part("Torso", "Box", (0, 2.15, 0), (1.25, 1.0, 0.8), ALIEN_METAL),
        part("Core", "Sphere", (0, 2.2, 0.42), (0.32, 0.32, 0.1), ALIEN_GLOW, emission=1),
        part("Neck", "Cylinder", (0, 2.8, 0), (0.25, 0.3, 0.25), ALIEN_DARK),
        head, leg("L"), leg("R"), arm("L", -0.78), arm("R", 0.78)])


# The robot gorilla: a hunched steel ape on its knuckles, red eyes, orange warning plates,
# a cannon on each shoulder and one in each fist.
GORILLA_METAL, GORILLA_DARK, GORILLA_PLATE, GORILLA_EYES = "#5a616b", "#2b2e33", "#e07b1a", "#ff2a1a"


def gorilla_model():
    arm = lambda side, x: joint(f"Arm{side}", (x, 2.45, 0.45), [
        part("Shoulder", "Sphere", (0, 0, 0), (0.8, 0.8, 0.8), GORILLA_DARK),
        part("Upper", "Box", (0, -0.65, 0.1), (0.55, 1.2, 0.55), GORILLA_METAL),
        part("Fore", "Box", (0, -1.6, 0.25), (0.5, 0.9, 0.5), GORILLA_METAL),
        part("Knuckles", "Box", (0, -2.15, 0.3), (0.7, 0.45, 0.7), GORILLA_DARK),
        part("Stripe", "Box", (0, -0.65, 0.39), (0.5, 0.25, 0.05), GORILLA_PLATE, emission=0.5),
        muzzle(f"FistMuzzle{side}", (0, -2.1, 0.75))])
    leg = lambda side, x: joint(f"Leg{side}", (x, 1.1, -0.5), [
        part("Thigh", "Box", (0, -0.35, 0), (0.6, 0.75, 0.6), GORILLA_DARK),
        part("Foot", "Box", (0, -0.95, 0.15), (0.65, 0.3, 0.85), GORILLA_METAL)])
    cannon = lambda side, x: part(f"Cannon{side}", "Cylinder", (x, 3.05, -0.1),
                                  (0.28, 0.8, 0.28), GORILLA_DARK, rot=(90, 0, 0),
                                  children=[muzzle(f"ShoulderMuzzle{side}", (0, 0.5, 0))])
    head = part("SensorHead", "Box", (0, 2.75, 1.05), (0.85, 0.7, 0.75), GORILLA_METAL,
                components=[comp("PlayerDetect", Angle=45, speed=1)],
                children=[part("Brow", "Box", (0, 0.25, 0.36), (0.9, 0.15, 0.12), GORILLA_DARK),
                          part("EyeL", "Sphere", (-0.2, 0.08, 0.38), (0.16, 0.12, 0.08),
                               GORILLA_EYES, emission=1),
                          part("EyeR", "Sphere", (0.2, 0.08, 0.38), (0.16, 0.12, 0.08),
                               GORILLA_EYES, emission=1),
                          part("Jaw", "Box", (0, -0.28, 0.2), (0.7, 0.25, 0.5), GORILLA_DARK)])
    return joint("Body", (0, 0, 0), [
        part("Torso", "Box", (0, 2.0, 0.1), (2.0, 1.5, 1.5), GORILLA_METAL, rot=(18, 0, 0)),
        part("Chest", "Box", (0, 1.95, 0.86), (1.3, 0.9, 0.1), GORILLA_PLATE, rot=(18, 0, 0),
             emission=0.5),
        part("Belly", "Box", (0, 1.2, -0.2), (1.4, 0.7, 1.1), GORILLA_DARK),
        head, cannon("L", -0.6), cannon("R", 0.6),
        arm("L", -1.25), arm("R", 1.25), leg("L", -0.55), leg("R", 0.55)])


def machine_controller(*, walk_swing, arm_swing, aim_pitch, fall, default, crouch=None):
    """States of a machine: standing, walking (legs and arms swing), firing (arms up),
    crouching (the body lowered; gorillas only, before they have seen the hero) and
    collapsing on death."""
    def rot(path, keys, ease="InOutSine"):
        return anim.curve("rotation", [anim.key(t, vec(*v)) for t, v in keys], path=path,
                          ease=ease)

    def pose(legs=0, arms=0, body=(0, 0, 0), body_y=0.0):
        return [rot("Body/LegL", [(0, (legs, 0, 0))]), rot("Body/LegR", [(0, (-legs, 0, 0))]),
                rot("Body/ArmL", [(0, (-arms, 0, 0))]), rot("Body/ArmR", [(0, (-arms, 0, 0))]),
                rot("Body", [(0, body)]),
                anim.curve("position", [anim.key(0, vec(0, body_y, 0))], path="Body")]

    swing = lambda path, amount, phase: rot(path, [(0, (amount * phase, 0, 0)),
                                                   (0.5, (-amount * phase, 0, 0)),
                                                   (1.0, (amount * phase, 0, 0))])
    clips = {
        "Stand": anim.clip(pose()),
        "Walk": anim.clip([swing("Body/LegL", walk_swing, 1), swing("Body/LegR", walk_swing, -1),
                           swing("Body/ArmL", arm_swing, -1), swing("Body/ArmR", arm_swing, 1),
                           rot("Body", [(0, (0, 0, 0))]),
                           anim.curve("position", [anim.key(0, vec(0, 0, 0)),
                                                   anim.key(0.25, vec(0, 0.08, 0)),
                                                   anim.key(0.5, vec(0, 0, 0)),
                                                   anim.key(0.75, vec(0, 0.08, 0)),
                                                   anim.key(1.0, vec(0, 0, 0))], path="Body")],
                          loop=True, length=1.0),
        "Aim": anim.clip(pose(arms=aim_pitch)),
        "Collapse": anim.clip([rot("Body", [(0, (0, 0, 0)), (1.0, fall)], ease="InQuad"),
                               anim.curve("position", [anim.key(0, vec(0, 0, 0)),
                                                       anim.key(1.0, vec(0, -0.4, 0), "InQuad")],
                                          path="Body")]),
    }
    detected = anim.is_("playerDetected")
    close, far = anim.is_("isClose"), anim.is_("isClose", False)
    states = {
        "Stand": anim.state("Stand", [anim.to("Walk", when=[detected, far], duration=0.2),
                                      anim.to("Aim", when=[close], duration=0.2)]),
        "Walk": anim.state("Walk", [anim.to("Aim", when=[close], duration=0.2)]),
        "Aim": anim.state("Aim", [anim.to("Walk", when=[far], duration=0.2)]),
        "Dead": anim.state("Collapse"),
    }
    params = {p: {"kind": "bool"} for p in ("playerDetected", "isClose", "isCrouch", "isDead")}
    if crouch:
        clips["Crouch"] = anim.clip(pose(legs=-30, arms=-20, body=(12, 0, 0), body_y=crouch))
        states["Stand"]["transitions"].append(
            anim.to("Crouch", when=[anim.is_("isCrouch"), anim.is_("playerDetected", False)],
                    duration=0.6))
        states["Crouch"] = anim.state("Crouch", [
            anim.to("Stand", when=[anim.is_("isCrouch", False)], duration=0.6),
            anim.to("Walk", when=[detected], duration=0.3)])
    return anim.controller(parameters=params, clips=clips, states=states, default=default) | {
        "anyState": [anim.to("Dead", when=[anim.is_("isDead")], duration=0.1)]}


CONTROLLERS[ALIEN_ROBOT] = machine_controller(walk_swing=28, arm_swing=12, aim_pitch=70,
                                              fall=(-80, 0, 0), default="Stand")
CONTROLLERS[ALIEN_ROBOT_PATROL] = machine_controller(walk_swing=28, arm_swing=12, aim_pitch=70,
                                                     fall=(-80, 0, 0), default="Walk")
CONTROLLERS[ROBOT_GORILLA] = machine_controller(walk_swing=22, arm_swing=30, aim_pitch=55,
                                                fall=(75, 0, 10), default="Stand", crouch=-0.5)

ALIEN = dict(colour=ALIEN_METAL, body_size=(1.4, 3.2, 1.0), body_centre=(0, 1.6, 0),
             health=100, look_radius=16, firing_range=ALIEN_FIRING_RANGE, speed=2.2,
             radius=0.8, muzzles=["muzzleL", "muzzleR"], mech=True)
TEMPLATES[ALIEN_ROBOT] = machine(ALIEN_ROBOT, model=alien_model(), controller=ALIEN_ROBOT,
                                 **ALIEN)
TEMPLATES[ALIEN_ROBOT_PATROL] = machine(ALIEN_ROBOT_PATROL, model=alien_model(),
                                        controller=ALIEN_ROBOT_PATROL, patrol=True, **ALIEN)
TEMPLATES[ROBOT_GORILLA] = machine(
    ROBOT_GORILLA, model=gorilla_model(), controller=ROBOT_GORILLA, colour=GORILLA_METAL,
    body_size=(2.6, 3.2, 2.4), body_centre=(0, 1.6, 0.2), health=GORILLA_HEALTH,
    look_radius=18, firing_range=GORILLA_FIRING_RANGE, speed=3, radius=1.3,
    muzzles=["shoulderMuzzleL", "shoulderMuzzleR", "fistMuzzleL", "fistMuzzleR"], mech=False,
    crouches=True, fire_rate=1.2)

# Which enemy kinds count a kill when they die (the missions' completion rules count these);
# townspeople count as civilian deaths instead.
KILLABLE = {GUNMAN, ARMED_GUNMAN, BRAWLER, ICE_MONSTER, ALIEN_ROBOT, ALIEN_ROBOT_PATROL,
            ROBOT_GORILLA}


def files():
    out = {template_path(name): data for name, data in TEMPLATES.items()}
    for name, data in CONTROLLERS.items():
        out[anim.controller_path(name)] = data
    return out
