"""Object templates (assets/templates/<Name>.json): the hero's fire powers, shots and their
explosions. Scenes refer to them by these names; the enemies' are in enemies.py."""

from .common import comp, obj, template, template_path, vec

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
                startSpeed=speed, startSize=size, startColor=colour, glow=True,
                emissionRate=rate, spreadAngle=spread)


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


def blast(name, count, size, colour, flash, clip=None):
    """A burst of glowing particles with a flash of light (intensity, range, seconds)."""
    comps = [comp("ParticleSystem", duration=0.3, looping=False, startLifetime=0.6,
                  startSpeed=6, startSize=size, startColor=colour, glow=True, emissionRate=0,
                  burstCount=count, spreadAngle=180)]
    if clip:
        comps.append(comp("AudioSource", clip=clip, playOnAwake=True))
    intensity, reach, seconds = flash
    comps.append(comp("LightFlash", color=colour, intensity=intensity, range=reach, seconds=seconds))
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
TEMPLATES[FIRE_EXPLOSION] = blast(FIRE_EXPLOSION, 40, 0.8, "#ffb347", (2, 10, 0.35), clip="fireball-explosion")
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
TEMPLATES[GUN_IMPACT] = blast(GUN_IMPACT, 12, 0.2, "#ffe08a", (1.2, 4, 0.12))

def files():
    return {template_path(name): data for name, data in TEMPLATES.items()}
