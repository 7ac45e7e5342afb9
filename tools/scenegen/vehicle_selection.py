"""The scene "VehicleSelection": the hero selection (the three heroes of the gameplay
scene, as they look there, with their powers; hero 2 unlocks with a video, hero 3 with the
last mission) and the two-vehicle browser beside it."""

from . import frontend, ui
from .common import comp, obj, ref, scene_path
from .gameplay import HEROES, LEVEL_COUNT, hero_model

NAME = "VehicleSelection"
HEROES_CALL = frontend.caller("characterSelection", "CharacterSelection")
VEHICLES_CALL = frontend.caller("vehicleSelection", "VehicleSelection")

# The stage: the camera looks north (+Z) at the hero on the left and the vehicle behind and
# to the right of him; the interface lays itself out round where they show.
CAMERA = {"pos": (0, 1.1, -8.6), "rot": (1, 0, 0), "fieldOfView": 45}
HERO_SPOT = (-3.15, 0.1, 0)
HERO_HEADING = 200  # degrees: facing the camera, turned a little towards the vehicle
CAR_SPOT = (3.8, 0, 1.7)
CAR_HEADING = 215

# Vehicles: the object (the field of VehicleSelection), the colour of the body, and the
# body's and the cabin's sizes (width, height, length in metres).
VEHICLES = [
    {"name": "LargeCar", "field": "largeCar", "colour": "#34495e", "body": (2.0, 0.7, 4.8),
     "cabin": (1.8, 0.6, 2.6), "wheel": 0.38},
    {"name": "SmallCar", "field": "smallCar", "colour": "#c0392b", "body": (1.7, 0.65, 3.6),
     "cabin": (1.5, 0.62, 1.9), "wheel": 0.34},
]

# In the order the keyboard's Tab visits them; the first is where the focus starts.
HERO_BUTTONS = [
    ("SelectButton", "Select", ("center", -480, -420, 360, 110), HEROES_CALL("toModeSelection")),
    ("UnlockButton", "Unlock", ("center", -480, -420, 360, 110), HEROES_CALL("unlockCharacter")),
    ("PrevHeroButton", "<", ("center", -760, 60, 110, 160), HEROES_CALL("prevCar")),
    ("NextHeroButton", ">", ("center", -200, 60, 110, 160), HEROES_CALL("nextCar")),
    ("PrevCarButton", "<", ("center", 130, -250, 110, 110), VEHICLES_CALL("prevCar")),
    ("NextCarButton", ">", ("center", 830, -250, 110, 110), VEHICLES_CALL("nextCar")),
    ("DriveButton", "Missions", ("center", 480, -420, 360, 110), VEHICLES_CALL("toLevelSelection")),
]
# Select shows for unlocked heroes, Unlock for locked ones.
SAME_PLACE = {"SelectButton", "UnlockButton"}

CONFIRMATION_PANEL = {
    "name": "ConfirmationPanel", "field": "confirmationPanel", "title": "Unlock Hero 2",
    "texts": [("DialogText", "Watch a short video to unlock this hero?",
               ("center", 0, 40, 900, 100), "dialogTxt")],
    "cancel": "CloseButton",
    "buttons": [
        ("WatchButton", "Watch", ("center", -160, -120, 260, 110), "ShowRewardedAd", None),
        ("CloseButton", "Close", ("center", 160, -120, 260, 110), "toggleConfirmationPanel", False),
    ]}
COMPLETION_PANEL = {
    "name": "CompletionPanel", "field": "completionPanel", "title": "Hero 3 is locked",
    "texts": [("Text", f"Complete all {LEVEL_COUNT} missions to unlock this hero.",
               ("center", 0, 40, 900, 100), None)],
    "cancel": "OkButton",
    "buttons": [("OkButton", "OK", ("center", 0, -120, 260, 110), "toggleCompletionPanel", False)],
}


def box(name, centre, size, colour):
    return obj(name, pos=centre, scale=size, components=[comp("Renderer", shape="Box", color=colour)])


def vehicle(row, active):
    w, h, length = row["body"]
    cw, ch, cl = row["cabin"]
    r = row["wheel"]
    parts = [box("Body", (0, r + h / 2, 0), (w, h, length), row["colour"]),
             box("Cabin", (0, r + h + ch / 2, -length * 0.08), (cw, ch, cl), "#aab7c4")]
    for i, (x, z) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
        parts.append(obj(f"Wheel{i + 1}", pos=(x * (w / 2 - 0.05), r, z * length * 0.32),
                         rot=(0, 0, 90), scale=(2 * r, 0.3, 2 * r),
                         components=[comp("Renderer", shape="Cylinder", color="#111318")]))
    return obj(row["name"], id=row["field"], active=None if active else False, pos=CAR_SPOT,
               rot=(0, CAR_HEADING, 0), children=parts)


def stage():
    """The floor, the heroes on their podium and the vehicles on theirs."""
    heroes = [obj(row["name"], id=f"hero{i + 1}", active=None if i == 0 else False, pos=HERO_SPOT,
                  rot=(0, HERO_HEADING, 0), components=[comp("Animator")],
                  children=[hero_model(row)])
              for i, row in enumerate(HEROES)]
    hx, _, hz = HERO_SPOT
    cx, _, cz = CAR_SPOT
    return [
        obj("MainCamera", tag="MainCamera", pos=CAMERA["pos"], rot=CAMERA["rot"],
            components=[comp("Camera", fieldOfView=CAMERA["fieldOfView"], farClipPlane=200)]),
        box("Floor", (0, -0.05, 10), (60, 0.1, 60), "#2b2f3a"),
        box("Backdrop", (0, 10, 30), (120, 30, 0.5), "#1b1f27"),
        obj("HeroPodium", pos=(hx, 0.05, hz), scale=(2.2, 0.1, 2.2),
            components=[comp("Renderer", shape="Cylinder", color=ui.BUTTON_COLOUR)]),
        obj("CarPodium", pos=(cx, 0.02, cz), scale=(6, 0.04, 6),
            components=[comp("Renderer", shape="Cylinder", color="#3d4350")]),
        obj("Heroes", children=heroes),
        obj("Vehicles", children=[vehicle(v, i == 0) for i, v in enumerate(VEHICLES)]),
    ]


def power_card(i, row):
    """Hero i's power: its name (its button's label in a mission) and what it does."""
    return obj(f"Powers{i + 1}", id=f"powers{i + 1}", active=None if i == 0 else False,
               components=[ui.rect(("center", -480, -250, 760, 170)),
                           comp("Image", color=ui.WINDOW_COLOUR, raycastTarget=False)],
               children=[obj("Strip", components=[ui.rect(("left", 0, 0, 16, 170)),
                                                  comp("Image", color=row["colour"],
                                                       raycastTarget=False)]),
                         ui.label(f"Hero {i + 1}  -  {row['power_label']}", 48, "PowerName",
                                  ("top", 0, -15, 700, 70)),
                         ui.label(row["power_text"], 32, "PowerText", ("bottom", 0, 15, 700, 70))])


def interface():
    children = [
        ui.label("Choose Your Hero", 72, "HeroTitle", ("top", -480, -170, 900, 90),
                 colour=ui.TITLE_COLOUR),
        ui.label("Your Vehicle", 72, "VehicleTitle", ("top", 480, -170, 900, 90),
                 colour=ui.TITLE_COLOUR),
        obj("LockImage", id="lockImg", active=False,
            components=[ui.rect(("center", -480, 60, 320, 320)),
                        comp("Image", color=[0, 0, 0, 0.55], raycastTarget=False)],
            children=[ui.label("Locked", 64)]),
        *[power_card(i, row) for i, row in enumerate(HEROES)],
        ui.label("Luxury Saloon", 52, "CarName", ("center", 480, -250, 560, 90), id="carName"),
    ]
    for name, text, r, on_click in HERO_BUTTONS:
        field = {"SelectButton": "selectBtn", "UnlockButton": "unlockBtn"}.get(name)
        children.append(ui.button(name, text, r, on_click, id=field,
                                  active=False if name == "UnlockButton" else None,
                                  size=64 if len(text) == 1 else 40))
    children.append(ui.button("BackButton", "Back", ui.BACK_BOX, HEROES_CALL("toMainMenu"),
                              cancel=True))
    children.append(ui.panel(CONFIRMATION_PANEL, HEROES_CALL))
    children.append(ui.panel(COMPLETION_PANEL, HEROES_CALL))
    children.append(ui.loading_panel("loading"))
    return frontend.canvas(children)


def scene():
    hero_ids = [ref(f"hero{i + 1}") for i in range(len(HEROES))]
    return {"name": NAME, "objects": [
        frontend.music(),
        frontend.click_sound(),
        *stage(),
        obj("CharacterSelection", id="characterSelection",
            components=[comp("CharacterSelection", btnSound=ref(frontend.CLICK_ID),
                             loading=ref("loading"), characters=hero_ids, lockImg=ref("lockImg"),
                             dialogTxt=ref("dialogTxt"), selectBtn=ref("selectBtn"),
                             unlockBtn=ref("unlockBtn"), confirmationPanel=ref("confirmationPanel"),
                             completionPanel=ref("completionPanel"),
                             powersImg=[ref(f"powers{i + 1}") for i in range(len(HEROES))])]),
        obj("VehicleSelection", id="vehicleSelection",
            components=[comp("VehicleSelection", btnSound=ref(frontend.CLICK_ID),
                             smallCar=ref("smallCar"), largeCar=ref("largeCar"),
                             carName=ref("carName"))]),
        interface(),
    ]}


def problems():
    groups = [("VehicleSelection", [("BackButton", ui.BACK_BOX)] +
               [(b[0], b[2]) for b in HERO_BUTTONS])]
    groups += [(p["name"], frontend.panel_buttons(p)) for p in (CONFIRMATION_PANEL, COMPLETION_PANEL)]
    return ui.layout_problems(groups, SAME_PLACE)


def files():
    return {scene_path(NAME): scene()}
