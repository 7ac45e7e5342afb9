"""Vehicles and the people of the streets (assets/templates/<Name>.json): the traffic's
cars, buses and trucks, the hover car, the tank, the pedestrians the traffic manager puts
on the pavements, and the traffic's lanes and manager of the gameplay scene.

A vehicle's origin is on the ground under its middle; its body box rides BODY_LIFT over
the ground on four wheels. Each kind is told apart by its shape and colours, never by its
colour alone: the taxi's roof sign, the bus's length and window band, the ambulance's
high box and red cross, the garbage truck's hopper, the police car's light bar, the hover
car's missing wheels and glowing skirt, the tank's turret and barrel.
"""

from . import animation as anim
from .common import DETAIL_RANGE, comp, obj, ref, solid_box, template, template_path, vec
from .layers import all_but, mask

# Zones that only the hero can use meet only his layer: a trigger that also met the
# ground, the buildings and every passer-by would report them all at every step.
HERO_ONLY = mask("player")
from .templates import FIRE_EXPLOSION, flames

TEMPLATES = {}

BODY_LIFT = 0.5   # metres from the ground to the body box's bottom
WHEEL_RADIUS = 0.38
WHEEL_COLOUR = "#1b1b1b"
GLASS_COLOUR = "#27323d"
CRUISE = {"Bus": 7.0, "GarbageTruck": 6.5}  # slower than the cars' 9 m/s

# Each kind: its vehicle type (the kit's), body size (width, height, length), colour, the
# cabin (glass) box as (height, length, offset forwards), the mass and its own parts.
KINDS = {
    "Taxi": {"type": "Taxi", "size": (2.0, 0.8, 4.4), "colour": "#f2c200",
             "cabin": (0.7, 2.3, -0.2), "mass": 1200},
    "Bus": {"type": "Bus", "size": (2.6, 2.6, 11.0), "colour": "#1f5fbf",
            "cabin": None, "mass": 9000},
    "Ambulance": {"type": "Ambulance", "size": (2.3, 1.0, 5.6), "colour": "#f4f4f4",
                  "cabin": (0.8, 1.6, 1.6), "mass": 3000},
    "GarbageTruck": {"type": "GarbageTruck", "size": (2.5, 1.1, 7.2), "colour": "#2e7d32",
                     "cabin": (1.0, 1.8, 2.4), "mass": 8000},
    "PoliceCar": {"type": "Police", "size": (2.0, 0.8, 4.6), "colour": "#f4f4f4",
                  "cabin": (0.7, 2.3, -0.2), "mass": 1300},
    "HoverCar": {"type": "Hover", "size": (2.2, 0.7, 4.6), "colour": "#7b1fa2",
                 "cabin": (0.6, 2.0, -0.3), "mass": 900},
    # The two the player chooses between in the front end: a long saloon, a short coupe.
    "Saloon": {"type": "None", "size": (2.1, 0.75, 5.2), "colour": "#1a237e",
               "cabin": (0.65, 2.6, -0.3), "mass": 1500},
    "Coupe": {"type": "None", "size": (1.8, 0.7, 3.7), "colour": "#ff7043",
              "cabin": (0.6, 1.6, -0.4), "mass": 1000},
}
CHOSEN = {"Saloon", "Coupe"}  # only parked, never in the traffic
TRAFFIC = ["Taxi", "Bus", "Ambulance", "GarbageTruck", "PoliceCar", "HoverCar"]
# The police light bar: four groups, red and blue halves, flashed by SirenScript.
SIREN_COLOURS = ["#ff1a1a", "#ff1a1a", "#1a4dff", "#1a4dff"]


def part(name, centre, size, colour, shape="Box", emission=None, id=None, active=None, shadow=False):
    fields = {"shape": shape, "color": colour, "boundsSize": list(size)}
    if emission:
        fields["properties"] = {"floats": {"_Emission": emission}}
    if shadow:
        fields["contactShadow"] = True
    return obj(name, id=id, active=active, pos=centre, components=[comp("Renderer", **fields)])


def wheels(width, length):
    out = []
    for i, (side, end) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
        x = side * (width / 2 - 0.15)
        z = end * (length / 2 - 0.9)
        out.append(obj(f"Wheel{i + 1}", pos=(x, WHEEL_RADIUS + 0.22, z),
                       components=[comp("VehicleWheel", radius=WHEEL_RADIUS,
                                        suspensionRestLength=0.3, steered=end > 0,
                                        driven=end < 0, braked=True)],
                       children=[obj("Tyre", rot=(0, 0, 90),
                                     components=[comp("Renderer", shape="Cylinder",
                                                      color=WHEEL_COLOUR,
                                                      boundsSize=[2 * WHEEL_RADIUS, 0.3,
                                                                  2 * WHEEL_RADIUS])])]))
    return out


def extras(name, w, h, l):
    top = BODY_LIFT + h
    if name == "Taxi":
        return [part("RoofSign", (0, top + 0.85, -0.2), (0.9, 0.3, 0.4), "#ffe066", emission=0.6),
                part("Chequers", (0, BODY_LIFT + h * 0.55, 0), (w + 0.02, 0.18, l * 0.7),
                     "#1b1b1b")]
    if name == "Bus":
        return [part("Windows", (0, BODY_LIFT + h * 0.68, 0), (w + 0.02, 0.8, l - 1.2),
                     GLASS_COLOUR),
                part("Stripe", (0, BODY_LIFT + h * 0.3, 0), (w + 0.02, 0.25, l), "#f4f4f4"),
                part("RouteSign", (0, top - 0.25, l / 2 + 0.01), (1.6, 0.35, 0.05), "#ffb300",
                     emission=0.8)]
    if name == "Ambulance":
        box = [part("Box", (0, BODY_LIFT + h + 0.7, -0.9), (w, 1.4, 3.6), "#f4f4f4")]
        for side in (-1, 1):
            x = side * (w / 2 + 0.01)
            box += [part(f"CrossV{side + 2}", (x, BODY_LIFT + h + 0.75, -0.9), (0.02, 1.0, 0.3),
                         "#d50000"),
                    part(f"CrossH{side + 2}", (x, BODY_LIFT + h + 0.75, -0.9), (0.02, 0.3, 1.0),
                         "#d50000")]
        box.append(part("Stripe", (0, BODY_LIFT + h * 0.5, 0), (w + 0.02, 0.2, l), "#d50000"))
        return box
    if name == "GarbageTruck":
        return [part("Hopper", (0, BODY_LIFT + h + 0.9, -1.1), (w, 1.8, 4.6), "#1b5e20"),
                part("Chute", (0, BODY_LIFT + h + 0.3, -l / 2 + 0.1), (w - 0.4, 0.6, 0.3),
                     "#9e9e9e")]
    if name == "PoliceCar":
        lights = [part(f"Light{i + 1}", (-0.6 + 0.4 * i, top + 0.8, -0.2), (0.36, 0.16, 0.3),
                       SIREN_COLOURS[i], emission=1.0, id=f"siren{i + 1}", active=False)
                  for i in range(4)]
        return [part("Doors", (0, BODY_LIFT + h * 0.5, 0), (w + 0.02, h * 0.6, 2.2), "#111111"),
                part("LightBarBase", (0, top + 0.7, -0.2), (1.6, 0.06, 0.34), "#333333"),
                *lights]
    if name == "HoverCar":
        return [part("Skirt", (0, BODY_LIFT - 0.1, 0), (w + 0.2, 0.2, l + 0.2), "#00e5ff",
                     emission=0.9),
                part("Fin", (0, top + 0.35, -l / 2 + 0.4), (0.12, 0.7, 0.8), "#4a148c")]
    return []


def bumper(w, l, lift=BODY_LIFT):
    """The front inside the body box: a second box collider, so it keeps the tag "Vehicle"
    while the body's own (the first) says "Player" for the driver, and a fast car still
    throws the pedestrians it hits instead of stalling on them."""
    return obj("Bumper", tag="Vehicle", pos=(0, lift + 0.35, l / 2 - 0.3),
               components=[comp("BoxCollider", size=[w, 0.7, 0.5])])


def door_offset(name):
    """Where the driver gets in and out, in the vehicle's axes (a "Parked" copy's too)."""
    w = KINDS[name.removeprefix("Parked")]["size"][0]
    return (-(w / 2 + 0.8), 0, 0.4)


# The smoke of a damaged or burning vehicle, from its bonnet: dark puffs drawn over what
# is behind them, rising faster as they go and widening to three and a half times their
# size.
SMOKE_UP = (-90, 0, 0)  # the emitter's forward axis turned to point up
SMOKE = comp("ParticleSystem", duration=1, looping=True, startLifetime=3.5, startSpeed=1.6,
             startSize=1.0, sizeGrowth=3.5, startColor="#2a2a2ac0", glow=False,
             gravityModifier=-0.04, emissionRate=10, spreadAngle=14, maxParticles=60)


def vehicle(name, *, traffic=True):
    k = KINDS[name]
    w, h, l = k["size"]
    hover = k["type"] == "Hover"
    body_centre = (0, BODY_LIFT + h / 2, 0)
    comps = [comp("Rigidbody", mass=k["mass"], isKinematic=True, angularDrag=0.5),
             comp("BoxCollider", center=list(body_centre), size=[w, h, l])]
    common = {"vehicleType": k["type"], "seat": ref("seat"), "doorOffset": list(door_offset(name))}
    if hover:
        comps.append(comp("HoverController", **common,
                          hoverSetting={"hoverHeight": 1.0, "spring": 30, "damping": 6,
                                        "thrust": 10, "turnRate": 90, "grip": 3}))
    else:
        # Engine and brakes by the mass, so that a bus pulls away as a taxi does.
        m = k["mass"]
        comps.append(comp("CarController", **common, maxSpeed=20 if m > 5000 else 24,
                          carSetting={"stiffness": 20, "engineForce": 3 * m,
                                      "brakeForce": 2.5 * m, "maxSteer": 32,
                                      "steerAtSpeed": 0.35, "steerSpeed": 120}))
    if traffic:
        # Traffic keeps to its lanes, so the kerb's furniture is never in its way; a look
        # ahead sweeping over a corner's tree in a turn would stall it there for good.
        comps.append(comp("TrafficVehicle", cruiseSpeed=CRUISE.get(name, 9.0), length=l, width=w,
                          rideHeight=0.6 if hover else 0.0, detailRange=DETAIL_RANGE,
                          obstacleLayers=all_but("ignoreRaycast", "furniture")))
    comps.append(comp("DestroyGameObject", vehicle=traffic, myRoot=ref("self"),
                      myBody=ref("body"), explosion=template(FIRE_EXPLOSION), fire=ref("fire"),
                      smoke=ref("smoke")))
    if name == "PoliceCar":
        comps.append(comp("SirenScript", siren=[ref(f"siren{i + 1}") for i in range(4)]))
    children = [part("Body", body_centre, (w, h, l), k["colour"], id="body", shadow=True)]
    if k["cabin"]:
        ch, cl, cz = k["cabin"]
        children.append(part("Cabin", (0, BODY_LIFT + h + ch / 2, cz), (w - 0.2, ch, cl),
                             GLASS_COLOUR))
    children += extras(name, w, h, l)
    if not hover:
        children += wheels(w, l)
    children.append(bumper(w, l))
    # Low enough that the standing figure of the hero stays under the roof.
    children.append(obj("Seat", id="seat", pos=(-0.4 if w < 2.4 else -0.6, BODY_LIFT - 0.4, 0.3)))
    # Where the hero may get in: along the driver's (left) side.
    children.append(obj("Handle", tag="HandleTrigger", pos=(-w / 2 - 0.6, 1.2, 0.2),
                        components=[comp("BoxCollider", isTrigger=True, size=[2.4, 2.4, 4.0],
                                             contactLayers=HERO_ONLY)]))
    children.append(obj("Fire", id="fire", active=False, pos=(0, BODY_LIFT + h, 0),
                        components=[flames(40, size=0.9, speed=2.0, spread=30)]))
    children.append(obj("Smoke", id="smoke", active=False, pos=(0, BODY_LIFT + h, l / 4),
                        rot=SMOKE_UP, components=[SMOKE]))
    return obj(name, id="self", tag="Vehicle", components=comps, children=children)


for _name in KINDS:
    if _name not in CHOSEN:
        TEMPLATES[_name] = vehicle(_name)
    TEMPLATES["Parked" + _name] = vehicle(_name, traffic=False) | {"name": "Parked" + _name}


# --------------------------------------------------------------------------------------
# A motorbike: two wheels in a line, held upright (its body turns about its vertical axis
# only); its model leans into the turns.
BIKE = "ParkedBike"
FREEZE_TILT = 80  # Rigidbody constraints: no rotation about x or z


def bike():
    lift = 0.35
    model = obj("Model", id="bikeModel", children=[
        part("Frame", (0, lift + 0.35, 0), (0.3, 0.35, 1.5), "#b71c1c"),
        part("Tank", (0, lift + 0.6, 0.25), (0.45, 0.3, 0.6), "#d32f2f"),
        part("Seat", (0, lift + 0.62, -0.35), (0.35, 0.12, 0.7), "#111111"),
        part("Handlebar", (0, lift + 0.85, 0.65), (0.8, 0.06, 0.06), "#9e9e9e")])
    wheels_ = []
    for i, end in enumerate((1, -1)):
        wheels_.append(obj(f"Wheel{i + 1}", pos=(0, 0.34 + 0.2, end * 0.75),
                           components=[comp("VehicleWheel", radius=0.34,
                                            suspensionRestLength=0.25, steered=end > 0,
                                            driven=end < 0, braked=True)],
                           children=[obj("Tyre", rot=(0, 0, 90),
                                         components=[comp("Renderer", shape="Cylinder",
                                                          color=WHEEL_COLOUR,
                                                          boundsSize=[0.68, 0.16, 0.68])])]))
    return obj(BIKE, id="self", tag="Vehicle", components=[
        comp("Rigidbody", mass=250, isKinematic=True, angularDrag=1, constraints=FREEZE_TILT),
        comp("BoxCollider", center=[0, lift + 0.4, 0], size=[0.5, 0.8, 1.9]),
        comp("BikeController", vehicleType="None", seat=ref("seat"), doorOffset=[-0.9, 0, 0],
             maxSpeed=26, lean=ref("bikeModel"),
             bikeSetting={"stiffness": 25, "engineForce": 900, "brakeForce": 900,
                          "maxSteer": 28, "steerAtSpeed": 0.3, "steerSpeed": 120})],
        children=[model, *wheels_, bumper(0.5, 1.9, lift),
                  obj("Seat", id="seat", pos=(0, lift + 0.2, -0.3)),
                  obj("Handle", tag="HandleTrigger", pos=(-0.8, 1.0, 0),
                      components=[comp("BoxCollider", isTrigger=True, size=[1.6, 2.0, 2.4],
                                           contactLayers=HERO_ONLY)])])


TEMPLATES[BIKE] = bike()


# --------------------------------------------------------------------------------------
# The people of the streets: they wander the navigation mesh; a vehicle that strikes one
# fast throws it off as a ragdoll.
PEDESTRIAN = "Pedestrian"
FREEZE_ROTATION = 112  # Rigidbody constraints: no axis of rotation turns
PEDESTRIAN_COLOURS = ["#e07a5f", "#81b29a", "#f2cc8f", "#3d85c6", "#c27ba0", "#6aa84f"]


def pedestrian(name, colour):
    return obj(name, id="self", tag="Untagged", layer=10,
               components=[comp("Animator"),
                           comp("Rigidbody", mass=70, isKinematic=False, useGravity=False,
                                constraints=FREEZE_ROTATION),
                           comp("CapsuleCollider", center=[0, 0.875, 0], radius=0.35,
                                height=1.75),
                           comp("NavMeshAgent", speed=1.3, stoppingDistance=0.5, radius=0.35,
                                height=1.75, updateRotation=False),
                           comp("AIWalkingControl", wanderNear=DETAIL_RANGE),
                           comp("CharacterMotor"),
                           comp("My_AI_Controller", playerRoot=ref("ragdoll")),
                           comp("AudioSource", clip="enemy-death", playOnAwake=False),
                           comp("DestroyGameObject", human=True, myRoot=ref("self"),
                                myBody=ref("figure"))],
               children=[obj("Ragdoll", id="ragdoll",
                             components=[comp("Rigidbody", mass=60, isKinematic=True),
                                         comp("CapsuleCollider", enabled=False,
                                              center=[0, 0.875, 0], radius=0.3, height=1.7)],
                             children=[obj("Figure", id="figure", pos=(0, 0.875, 0),
                                           components=[comp("Renderer", shape="Capsule",
                                                            color=colour,
                                                            boundsSize=[0.7, 1.75, 0.7])]),
                                       part("Head", (0, 1.62, 0), (0.3, 0.3, 0.3), "#f1c27d",
                                            shape="Sphere")])])


for _i, _c in enumerate(PEDESTRIAN_COLOURS):
    TEMPLATES[f"{PEDESTRIAN}{_i + 1}"] = pedestrian(f"{PEDESTRIAN}{_i + 1}", _c)


# --------------------------------------------------------------------------------------
# Garages: a shed open on one side behind a gate that slides up while the hero is inside
# its trigger, with one of DISPLAYED on show, facing out. (x, z of the inside's centre,
# yaw the way out.)
GARAGES = [(15.0, 24.0, 270), (-75.0, -80.0, 90)]
DISPLAYED = ["ParkedTaxi", "ParkedPoliceCar", "ParkedHoverCar", "ParkedAmbulance"]
GARAGE_INSIDE = (10.0, 4.0, 10.0)  # width (across the way out), height, depth
GATE_OPEN_Y = 6.0                  # metres the gate slides up to
GATE_TIME = 1.0                    # seconds it takes
GARAGE_COLOUR = "#6d5d4b"
GATE_COLOUR = "#c9a227"


def gate_controller():
    y = GARAGE_INSIDE[1] / 2
    slide = lambda a, b: anim.clip([anim.curve("position", [anim.key(0, vec(0, a, 0)),
                                                            anim.key(GATE_TIME, vec(0, b, 0))],
                                               path="Gate")])
    return anim.controller(
        parameters={"open": {"kind": "bool"}, "close": {"kind": "bool"}},
        clips={"Opening": slide(y, GATE_OPEN_Y), "Closing": slide(GATE_OPEN_Y, y)},
        states={"Closed": anim.state(transitions=[anim.to("Open", when=[anim.is_("open")])]),
                "Open": anim.state("Opening", [anim.to("Shut", when=[anim.is_("close")])]),
                "Shut": anim.state("Closing", [anim.to("Open", when=[anim.is_("open")])])},
        default="Closed")


def garage(n, x, z, yaw):
    """Garage n: its parts in its own axes, the way out along -z... turned by yaw."""
    w, h, d = GARAGE_INSIDE
    walls = [solid_box("WallLeft", (-w / 2 - 0.25, h / 2, 0), (0.5, h, d), GARAGE_COLOUR),
             solid_box("WallRight", (w / 2 + 0.25, h / 2, 0), (0.5, h, d), GARAGE_COLOUR),
             solid_box("WallBack", (0, h / 2, -d / 2 - 0.25), (w + 1, h, 0.5), GARAGE_COLOUR),
             solid_box("Roof", (0, h + 0.25, 0), (w + 1, 0.5, d + 0.5), GARAGE_COLOUR,
                       obstacle=False)]
    # The gate is only seen: it never stops the hero or a vehicle.
    gate = part("Gate", (0, h / 2, d / 2), (w, h, 0.2), GATE_COLOUR)
    trigger = obj("Trigger", id=f"garage{n}", tag="garage", pos=(0, 0, 1),
                  components=[comp("BoxCollider", isTrigger=True, center=[0, h / 2, 0],
                                   size=[w, h, d + 2]),
                              comp("Animator", controller="GarageGate"),
                              comp("GarageShop", instantPoint=ref(f"garagePoint{n}"),
                                   vehicles=[template(v) for v in DISPLAYED])],
                  children=[gate])
    point = obj("DisplayPoint", id=f"garagePoint{n}", pos=(0, 0, -0.5))
    # Its own +z is the way out.
    return obj(f"Garage{n}", pos=(x, 0, z), rot=(0, yaw, 0), children=[*walls, trigger, point])


def garages():
    return obj("Garages", children=[garage(i + 1, x, z, yaw) for i, (x, z, yaw) in
                                    enumerate(GARAGES)])


# --------------------------------------------------------------------------------------
# The tank on the plaza, by the garage: the kit's car on hidden wheels inside its tracks,
# with a turret that turns from the camera pad and fires missiles. Its buttons are its
# own canvas's (tank_controls), shown by the tank itself.
TANK_AT = (16.0, 12.0, 270)  # x, z, yaw
TANK_HULL = (3.2, 1.1, 6.4)  # width, height, length
TANK_COLOUR = "#4b5320"
TANK_TRACK = "#262626"


def tank(ui):
    x, z, yaw = TANK_AT
    w, h, l = TANK_HULL
    hull_centre = (0, BODY_LIFT + h / 2, 0)
    top = BODY_LIFT + h
    barrel = obj("GunPipe", id="tankGunPipe", pos=(0, 0.15, 1.3),
                 children=[obj("Tube", pos=(0, 0, 1.8), rot=(90, 0, 0),
                               components=[comp("Renderer", shape="Cylinder", color=TANK_COLOUR,
                                                boundsSize=[0.3, 3.6, 0.3])]),
                           obj("MissilePoint", id="tankMuzzle", pos=(0, 0, 3.8))])
    turret = obj("Turret", id="tankTurret", pos=(0, top + 0.45, -0.3),
                 components=[comp("Renderer", shape="Box", color=TANK_COLOUR,
                                  boundsSize=[2.2, 0.9, 2.8])],
                 children=[barrel])
    tracks = [part(f"Track{i + 1}", (side * (w / 2 - 0.3), BODY_LIFT, 0), (0.7, 1.0, l + 0.3),
                   TANK_TRACK) for i, side in enumerate((-1, 1))]
    wheels_ = []
    for i, (side, end) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
        wheels_.append(obj(f"Wheel{i + 1}", pos=(side * (w / 2 - 0.3), WHEEL_RADIUS + 0.22,
                                                 end * (l / 2 - 1.0)),
                           components=[comp("VehicleWheel", radius=WHEEL_RADIUS,
                                            suspensionRestLength=0.3, steered=end > 0,
                                            driven=True, braked=True)]))
    return obj("Tank", id="tank", tag="Vehicle", pos=(x, 0, z), rot=(0, yaw, 0), components=[
        comp("Rigidbody", mass=6000, isKinematic=True, angularDrag=0.5),
        comp("BoxCollider", center=list(hull_centre), size=[w, h, l]),
        comp("CarController", vehicleType="None", seat=ref("tankSeat"),
             doorOffset=[-(w / 2 + 0.8), 0, 0.4], maxSpeed=9, reverseSpeed=4,
             showGetInButton=False,
             whileDriven=[ref("missileBtn"), ref("missileReload")],
             carSetting={"stiffness": 40, "engineForce": 9000, "brakeForce": 9000,
                         "maxSteer": 30, "steerAtSpeed": 0.6, "steerSpeed": 90}),
        comp("TankTurretController", rotationSpeed=1.5, turret=ref("tankTurret"),
             gunPipe=ref("tankGunPipe"), missileObj=template("Missile"),
             missileSP=ref("tankMuzzle"), missileBtn=ref("missileBtn"),
             missileProgressBar=ref("missileReload"), missileLoadingBar=ref("missileFill"),
             enterTankBtn=ref("enterTankBtn"))],
        children=[part("Hull", hull_centre, (w, h, l), TANK_COLOUR), *tracks, turret, *wheels_,
                  bumper(w, l),
                  obj("Seat", id="tankSeat", pos=(0, BODY_LIFT, 0)),
                  obj("Handle", tag="HandleTrigger", pos=(-w / 2 - 0.6, 1.2, 0.2),
                      components=[comp("BoxCollider", isTrigger=True, size=[2.4, 2.4, 4.0],
                                             contactLayers=HERO_ONLY)])])


def parked():
    """What stands on the plaza for the hero to take besides the tank: a motorbike, and the
    car chosen in the front end (the other one hidden)."""
    at = lambda kind, name, x, z, yaw, **o: {"template": kind, "name": name, **o,
                                             "transform": {"position": vec(x, 0, z),
                                                           "rotation": vec(0, yaw, 0)}}
    chosen = obj("PlayerCar", components=[comp("SelectVehicle", largeCar=ref("largeCar"),
                                               smallCar=ref("smallCar"))],
                 children=[at("ParkedSaloon", "LargeCar", 40, 13, 270, id="largeCar"),
                           at("ParkedCoupe", "SmallCar", 40, 13, 270, id="smallCar")])
    return obj("Parked", children=[at(BIKE, "Bike", 26, 11, 270), chosen])


def tank_controls(ui):
    """The tank's canvas: its enter button (shown by the turret while the hero is by the
    tank), its missile button and reload bar (shown while it is driven)."""
    enter = ui.button("EnterTankButton", "Enter Tank", ("top-right", -30, -320, 240, 110),
                      [ui.binding(ref("vehicleControls"), "VehicleControls", "requestGetIn")],
                      id="enterTankBtn", active=False, navigable=False)
    fire = ui.button("MissileButton", "Fire", ("bottom-right", -540, 60, 180, 180),
                     [ui.binding(ref("tank"), "TankTurretController", "toggleRocket", 1)],
                     id="missileBtn", active=False, navigable=False)
    reload = obj("MissileReload", id="missileReload", active=False,
                 components=[ui.rect(("bottom-right", -540, 260, 180, 30)),
                             comp("Image", color=[0, 0, 0, 0.5], raycastTarget=False)],
                 children=[obj("Fill", id="missileFill",
                               components=[ui.stretch(),
                                           comp("Image", color="#ff7043",
                                                fillMethod="Horizontal", fillAmount=0,
                                                raycastTarget=False)])])
    return obj("TankControls", components=[comp("Canvas", sortOrder=1)],
               children=[obj("Controls", components=[ui.stretch()],
                             children=[enter, fire, reload])])


# --------------------------------------------------------------------------------------
# Townsfolk round the centre crossing: passengers waiting for the hero (they walk up to him
# once he has come near and board on touching him; the drop-off then shows at their
# destination), garbage bags to pick up, civilians walking their rounds on the pavement
# (they stop and dodge as the hero comes near) and a jogger on a fixed route round the
# plaza. The positions are on the pavements of the avenue and street through (0, 0).
DELIVERED = "DeliveredPassenger"
DUMPED = "DumpedGarbage"
PASSENGERS = [((-7.5, 18), (-7.5, 100)), ((7.5, -26), (100, -7.5))]  # where, destination
GARBAGE = [((-7.0, -14), (-7.0, -52)), ((14, 7.0), (52, 7.0)), ((-20, -7.0), (-52, -7.0))]
CIVILIAN_ROUNDS = [((-7.5, -40), 30), ((40, 7.5), 24)]  # start, metres up and back
JOGGER_ROUTE = [(10, 10), (50, 10), (50, 50), (10, 50)]  # the plaza's corners
PASSENGER_COLOUR = "#ff9800"
PASSENGER_FIGURE = "Townswoman"  # waiting and delivered alike
CIVILIAN_COLOUR = "#26a69a"


def person(colour, kind, extra=()):
    """A townsperson's figure (the engine's FigureKind `kind`, the shirt in `colour`): the
    one who owns it carries the Animator that makes it a jointed figure."""
    return [obj("Figure", pos=(0, 0.875, 0),
                components=[comp("Renderer", shape="Capsule", color=colour,
                                 boundsSize=[0.7, 1.75, 0.7], figure=kind)]), *extra]


TEMPLATES[DELIVERED] = obj(DELIVERED, components=[comp("Animator")],
                           children=person(PASSENGER_COLOUR, PASSENGER_FIGURE))
TEMPLATES[DUMPED] = obj(DUMPED, children=[part("Bags", (0, 0.3, 0), (0.9, 0.6, 0.9), "#1b5e20")])


def townsfolk():
    items = []
    for i, ((x, z), (dx, dz)) in enumerate(PASSENGERS):
        n = i + 1
        items.append(obj(f"DropOff{n}", id=f"dropOff{n}", active=False, pos=(dx, 0, dz)))
        items.append(obj(f"Passenger{n}", tag="passenger", pos=(x, 0, z), components=[
            comp("Animator"),
            comp("Rigidbody", mass=70, useGravity=False, constraints=FREEZE_ROTATION | 4),
            comp("CapsuleCollider", center=[0, 0.875, 0], radius=0.35, height=1.75),
            comp("SphereCollider", isTrigger=True, center=[0, 1, 0], radius=5,
                 contactLayers=HERO_ONLY),
            comp("Civilian", passengerDest=ref(f"dropOff{n}"),
                 passengerDestObj=template(DELIVERED))],
            children=person(PASSENGER_COLOUR, PASSENGER_FIGURE,
                            [part("Suitcase", (0.45, 0.35, 0), (0.2, 0.5, 0.6), "#5d4037")])))
    for i, ((x, z), (dx, dz)) in enumerate(GARBAGE):
        n = i + 1
        items.append(obj(f"Dump{n}", id=f"dump{n}", pos=(dx, 0, dz)))
        items.append(obj(f"Garbage{n}", tag="garbage", pos=(x, 0, z), components=[
            comp("SphereCollider", isTrigger=True, center=[0, 0.5, 0], radius=1.2,
                 contactLayers=HERO_ONLY),
            comp("Civilian", passengerDest=ref(f"dump{n}"), passengerDestObj=template(DUMPED))],
            children=[part("Bag", (0, 0.3, 0), (0.6, 0.6, 0.6), "#33691e")]))
    for i, ((x, z), leg) in enumerate(CIVILIAN_ROUNDS):
        along_z = abs(x) < abs(z)
        far = vec(0, 0, leg) if along_z else vec(leg, 0, 0)
        items.append(obj(f"Civilian{i + 1}", tag="civilian", pos=(x, 0, z), components=[
            comp("Animator"),
            comp("Rigidbody", isKinematic=True, useGravity=False),
            comp("SphereCollider", isTrigger=True, center=[0, 1, 0], radius=3,
                 contactLayers=HERO_ONLY),
            comp("PathFollower", points=[vec(0, 0, 0), far], speed=1.3, loop=True,
                 faceDirection=True, relativeToStart=True, playOnStart=True),
            comp("Civilian")], children=person(CIVILIAN_COLOUR, "Elder" if i % 2 == 0 else "Townsman")))
    route = obj("JoggerRoute", id="joggerRoute",
                children=[obj(f"Point{k + 1}", pos=(px, 0, pz))
                          for k, (px, pz) in enumerate(JOGGER_ROUTE)])
    items.append(route)
    items.append(obj("Jogger", pos=(JOGGER_ROUTE[0][0], 0, JOGGER_ROUTE[0][1]),
                     components=[comp("Animator"),
                                 comp("MyWayPoint", path=ref("joggerRoute"), minDistance=0.5,
                                      speed=2.5, waypoints=[])],
                     children=person("#ec407a", "Townsman")))
    return obj("Townsfolk", children=items)


def files():
    out = {template_path(name): data for name, data in TEMPLATES.items()}
    out[anim.controller_path("GarageGate")] = gate_controller()
    return out
