"""Builders of scene data shared by every scene and template: objects, components,
references, numbers, static boxes and zones, and a deterministic hash for variety."""

import posixpath

ASSETS = "assets"

# Metres from the main camera within which the city lives in detail: walkers walk (farther
# off they rest where they stand) and traffic looks ahead for what is in its way. One range,
# so that no vehicle ever waits for a walker at rest.
DETAIL_RANGE = 90


def scene_path(name, root=ASSETS):
    """Where scene `name` is written, relative to the repository."""
    return posixpath.join(root, "scenes", name + ".json")


def template_path(name, root=ASSETS):
    return posixpath.join(root, "templates", name + ".json")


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


def template(name):
    return {"template": name}


def box_renderer(colour, surface=None):
    """A drawn box, with a surface pattern ("Bays", "Road", ...) when given."""
    fields = {"shape": "Box", "color": colour}
    if surface:
        fields["surface"] = surface
    return comp("Renderer", **fields)


def solid_box(name, centre, size, colour, *, obstacle=True, walkable=False, tag=None, id=None,
              layer=None, surface=None):
    """A static box: collider, drawn shape and navigation input, sized by its scale."""
    comps = [comp("BoxCollider"), box_renderer(colour, surface)]
    if walkable:
        comps.append(comp("NavMeshSource", kind="Walkable"))
    elif obstacle:
        comps.append(comp("NavMeshSource", kind="Obstacle"))
    return obj(name, id=id, tag=tag, layer=layer, pos=centre, scale=size, components=comps)


def zone(name, centre, size, tag, *, id=None, active=None):
    """A trigger zone that runs the objective rules for its tag."""
    return obj(name, id=id, tag=tag, active=active, pos=centre, scale=size,
               components=[comp("BoxCollider", isTrigger=True), comp("DestinationPoint")])


def flat(name, centre_xz, size_xz, colour, y=0.01, thickness=0.02, surface=None):
    """A drawn patch on the ground (streets, lake surface, lawn); nothing to collide with."""
    x, z = centre_xz
    w, d = size_xz
    return obj(name, pos=(x, y, z), scale=(w, thickness, d),
               components=[box_renderer(colour, surface)])


# Deterministic variety: a small integer hash, the same on every machine.

def mix(*keys):
    h = 2166136261
    for k in keys:
        for byte in str(k).encode():
            h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def unit(*keys):
    return (mix(*keys) % 10000) / 10000.0
