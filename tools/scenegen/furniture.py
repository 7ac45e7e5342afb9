"""Street furniture: lamps, trees, benches and signs along the kerbs of every block.

Each piece is a static box collider round what a walker would bump into (a post, a trunk,
a bench) and a navigation obstacle of the same box, so that the mesh cuts round it; the
parts above head height (a lamp's head, a crown, a sign's plate) are only drawn. Every
part is a plain box of its kind's colours: the render queue draws all boxes in one
instanced call, so the furniture adds instances, never draw calls. Each kind is left out
of the view beyond the distance where it is a few pixels across ("seen"), which keeps
the long views down the avenues from paying for a thousand specks.
"""

from .common import comp, mix, obj, template_path, vec
from .layers import layer

# Metres in from the kerb to the pieces' middle: on the pavement (2 m wide), by the kerb,
# so that the lanes (3 m out from a street's centre, vehicles up to 2.6 m wide) and the
# walkers' line (1 to 1.5 m in from the kerb) keep their room.
KERB_SET = 0.55

# A kind: its collider (centre, size in its own axes; +z faces the road), the metres from
# the camera it is drawn to and its parts (name, centre, size, colour, emission, yaw in
# degrees).
KINDS = {
    "Lamp": {
        "seen": 150,
        "collider": ((0, 2.5, 0), (0.3, 5.0, 0.3)),
        "parts": [("Post", (0, 2.5, 0), (0.16, 5.0, 0.16), "#30343a", 0, 0),
                  ("Head", (0, 5.0, 0.45), (0.35, 0.18, 1.1), "#fff1c4", 0.9, 0)],
    },
    "Tree": {
        "seen": 150,
        "collider": ((0, 1.3, 0), (0.4, 2.6, 0.4)),
        # Its crown turned half a right angle, so that neighbours along a street do not
        # line up into one hedge.
        "parts": [("Trunk", (0, 1.3, 0), (0.3, 2.6, 0.3), "#5d4030", 0, 0),
                  ("Crown", (0, 3.5, 0), (1.9, 1.9, 1.9), "#3f7f34", 0, 45)],
    },
    "Bench": {
        "seen": 70,
        "collider": ((0, 0.5, 0), (1.9, 1.0, 0.55)),
        # A stone seat with a wooden back.
        "parts": [("Seat", (0, 0.225, 0.03), (1.8, 0.45, 0.48), "#9b968c", 0, 0),
                  ("Back", (0, 0.72, -0.2), (1.8, 0.5, 0.07), "#8b5a2b", 0, 0)],
    },
    "Sign": {
        "seen": 90,
        "collider": ((0, 1.45, 0), (0.2, 2.9, 0.2)),
        "parts": [("Post", (0, 1.45, 0), (0.08, 2.9, 0.08), "#8a8f94", 0, 0),
                  ("Plate", (0, 2.6, 0.06), (0.9, 0.5, 0.05), "#1d4f91", 0.15, 0)],
    },
}
# Where the pieces of a block's side stand: metres along it from its middle, and the kind.
# The ends keep 4 m clear of the corners, where people cross and vehicles turn; lamps
# stand at the same places on every side, so that they face each other across a street.
SLOTS = [(-20, "Tree"), (-12, "Lamp"), (0, None), (12, "Lamp"), (20, "Tree")]
SEAT_OR_SIGN = ["Bench", "Sign"]  # the kind of the free slot, varied by side


def template_name(kind):
    return "Street" + kind


def kind_template(kind):
    """The pieces of a kind are copies of one template, which keeps the scene small."""
    k = KINDS[kind]
    centre, size = k["collider"]
    parts = [obj(p, pos=c, rot=(0, turn, 0) if turn else None,
                 components=[comp("Renderer", shape="Box", color=colour, boundsSize=list(s),
                                  drawDistance=k["seen"],
                                  **({"properties": {"floats": {"_Emission": glow}}}
                                     if glow else {}))])
             for p, c, s, colour, glow, turn in k["parts"]]
    return obj(template_name(kind), layer=layer("furniture"),
               components=[comp("BoxCollider", center=list(centre), size=list(size)),
                           comp("NavMeshSource", kind="Obstacle", center=list(centre),
                                size=list(size))],
               children=parts)


TEMPLATES = {template_name(kind): kind_template(kind) for kind in KINDS}


def piece(name, kind, x, z, yaw):
    return {"template": template_name(kind), "name": name,
            "transform": {"position": vec(x, 0, z), "rotation": vec(0, yaw, 0)}}


def sides(bx, bz, half):
    """The four sides of a block `half` metres from its centre to its kerbs: (name, the
    pieces' line's middle, unit vector along it, yaw facing the road)."""
    inset = half - KERB_SET
    return [("North", (bx, bz + inset), (1, 0), 0),
            ("East", (bx + inset, bz), (0, -1), 90),
            ("South", (bx, bz - inset), (-1, 0), 180),
            ("West", (bx - inset, bz), (0, 1), 270)]


def clear_of(x, z, keep_clear):
    return all((x - cx) ** 2 + (z - cz) ** 2 >= r * r for cx, cz, r in keep_clear)


def block_furniture(name, bx, bz, half, keep_clear):
    """The pieces along the kerbs of the block centred on (bx, bz), leaving out every slot
    inside a circle (x, z, radius) of `keep_clear`."""
    out = []
    for side, (mx, mz), (ux, uz), yaw in sides(bx, bz, half):
        for t, kind in SLOTS:
            kind = kind or SEAT_OR_SIGN[mix(name, side) % len(SEAT_OR_SIGN)]
            x, z = mx + ux * t, mz + uz * t
            if clear_of(x, z, keep_clear):
                out.append(piece(f"{side}{kind}{t + half:02.0f}", kind, x, z, yaw))
    return out


def files():
    return {template_path(name): data for name, data in TEMPLATES.items()}
