"""Object templates (assets/templates/<Name>.json): the hero's fire powers, shots and their
explosions, and the gunmen. Scenes refer to them by these names."""

from .common import comp, obj, ref, template, template_path, vec
from .layers import layer, mask

TEMPLATES = {}

# --------------------------------------------------------------------------------------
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
             comp("Renderer", shape="Sphere", color=colour,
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
    extra=[comp("FireEffect", explosion=template(FIRE_EXPLOSION), lifetime=4)])
TEMPLATES[FIRE_EXPLOSION] = blast(FIRE_EXPLOSION, 40, 0.8, "#ffb347", clip="fireball-explosion")
# Contact powers, copied onto the enemy. Hero 1: a ball of fire around the enemy that burns
# what it touches for a moment.
TEMPLATES["FireBurst"] = obj(
    "FireBurst", components=[comp("FireEffect", explodeOnHit=False, lifetime=1.2)],
    children=[burning_part("Burst", 0.9, pos=(0, 1.2, 0))])
# Hero 2: fire dropping onto the enemy's head from above.
TEMPLATES["FireFromAbove"] = obj(
    "FireFromAbove",
    components=[comp("FireEffect", explosion=template(FIRE_EXPLOSION), lifetime=3)],
    children=[burning_part("FireDrop", 0.6, pos=(0, 12, 0), direction=(0, -1, 0), speed=25)])
# Hero 3: meteorites from three sides, landing one after the other on the enemy.
METEOR_STARTS = [(-4, 14, -3), (3, 18, -4), (0, 22, 4)]
TEMPLATES["Meteorites"] = obj(
    "Meteorites",
    components=[comp("FireEffect", explosion=template(FIRE_EXPLOSION), lifetime=4)],
    children=[burning_part(f"Meteor{k + 1}", 0.5, pos=p, direction=aimed(p), speed=25,
                           colour="#8a3b12")
              for k, p in enumerate(METEOR_STARTS)])


def shot(name, speed, missile, colour, size):
    fields = {"laserSpeed": speed, "isMissile": missile}
    if missile:
        fields["explosion"] = template(FIRE_EXPLOSION)
    return obj(name, components=[comp("Rigidbody", isKinematic=True, useGravity=False),
                                 comp("SphereCollider", isTrigger=True, radius=size / 2),
                                 comp("Renderer", shape="Capsule", color=colour,
                                      boundsSize=[size / 2, size / 2, size * 2]),
                                 comp("ShotBehavior", **fields)])


TEMPLATES[MISSILE] = shot(MISSILE, 40, True, "#9aa0a6", 0.3)
TEMPLATES[SHOT] = shot(SHOT, 100, False, "#fff2a8", 0.1)
TEMPLATES[GUN_IMPACT] = blast(GUN_IMPACT, 12, 0.2, "#ffe08a")

# --------------------------------------------------------------------------------------
# Gunmen: "Gunman" is the basic kind (tag "Enemy2"), "ArmedGunman" the kind with a gun
# (tag "Enemy3").
GUNMAN = "Gunman"
ARMED_GUNMAN = "ArmedGunman"
GUNMAN_DETECTION_RADIUS = 10.0
GUNMAN_GUN_DAMAGE = 10


def gunman(name, tag, colour, brain, health, extra_children=(), sphere_on_child=False):
    """A foot soldier: a solid capsule that flames and rays hit, a detection sphere, a
    navigation agent that leaves the turning to the brain (it looks at the hero), a death
    sound on its own object and a health bar over its head.

    The gunman is on the enemies' layer; his sphere meets the hero's layer only, so it never
    pairs with the other gunmen, the city or the shots. The hero's contact power fires at
    anything of an enemy's tag in trigger contact. The basic kind switches its sphere off
    once it has seen the hero; a kind that keeps it on carries it on an untagged child, so
    that the sphere is no contact for the power (its entries still reach the brain through
    the body)."""
    bar = obj("HealthBar", id="healthBar", pos=(0, 2.3, 0),
              components=[comp("Slider", minValue=0, maxValue=health, value=health,
                               interactable=False)])
    model = obj("Model", pos=(0, 0.9, 0),
                components=[comp("Renderer", shape="Capsule", color=colour, boundsSize=[0.8, 1.8, 0.8])])
    sphere = comp("SphereCollider", isTrigger=True, center=[0, 1, 0],
                  radius=GUNMAN_DETECTION_RADIUS, contactLayers=mask("player"))
    detection = ([obj("Detection", layer=layer("ignoreRaycast"), components=[sphere])]
                 if sphere_on_child else [])
    return obj(name, id="self", tag=tag, layer=layer("enemies"),
               components=[comp("Animator"),
                           comp("Rigidbody", isKinematic=True, useGravity=False),
                           comp("CapsuleCollider", center=[0, 0.9, 0], radius=0.4, height=1.8),
                           *([] if sphere_on_child else [sphere]),
                           comp("NavMeshAgent", speed=3.5, stoppingDistance=1.2, radius=0.4,
                                height=1.8, updateRotation=False),
                           comp("AudioSource", clip="enemy-death", playOnAwake=False),
                           brain],
               children=[*detection, model, bar, *extra_children])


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


def files():
    return {template_path(name): data for name, data in TEMPLATES.items()}
