"""The scene "ModeSelection": the career, on to level selection, or the free mode, straight
into the city once mission 5 has unlocked it."""

from . import frontend, ui
from .common import comp, obj, ref, scene_path
from .gameplay import LEVEL_COUNT

NAME = "ModeSelection"
MODES = frontend.caller("modeSelection", "ModeSelection")
FREE_MODE_MISSION = 5  # the gameplay manager unlocks free mode when it is completed
CARD = 420  # height of a mode's button

# In the order the keyboard's Tab visits them; the first is where the focus starts.
BUTTONS = [
    ("CareerButton", "Career", ("center", -400, -20, 640, CARD), MODES("toLevelSelection")),
    ("FreeModeButton", "Free Mode", ("center", 400, -20, 640, CARD), MODES("toGamePlay")),
    ("BackButton", "Back", ui.BACK_BOX, MODES("toMainMenu")),
    ("HeroesButton", "Heroes", ("top-right", -40, -40, 260, 100), MODES("toVehicleSelection")),
]
SUBTITLES = {"CareerButton": f"{LEVEL_COUNT} missions, one after another",
             "FreeModeButton": "Roam the city between objectives"}

LOCKED_PANEL = {
    "name": "LockedPanel", "field": "lockedPanel", "title": "Free Mode is locked",
    "texts": [("Text", f"Complete mission {FREE_MODE_MISSION} to unlock it.",
               ("center", 0, 40, 900, 100), None)],
    "cancel": "OkButton",
    "buttons": [("OkButton", "OK", ("center", 0, -120, 260, 110), None, None)],
}


def lock():
    """Over the free-mode button until free mode is unlocked; clicks go to the button."""
    return obj("FreeModeLock", id="freeModeLockImg",
               components=[ui.stretch(), comp("Image", color=[0, 0, 0, 0.6], raycastTarget=False)],
               children=[ui.label(f"Locked: complete mission {FREE_MODE_MISSION}", 40, "Text",
                                  ("top", 0, -30, 600, 70))])


def scene():
    children = [ui.background(), ui.skyline(), ui.title("Choose a Mode")]
    for name, text, box, on_click in BUTTONS:
        extra = []
        if name in SUBTITLES:
            extra.append(ui.label(SUBTITLES[name], 36, "Subtitle", ("bottom", 0, 60, 600, 60)))
        if name == "FreeModeButton":
            extra.append(lock())
        size = 80 if name in SUBTITLES else 40
        children.append(ui.button(name, text, box, on_click, cancel=name == "BackButton",
                                  size=size, children=extra))
    # Its OK button only hides it: the screen has no operation for that.
    children.append(ui.panel(LOCKED_PANEL, lambda method, argument: frontend.hide("lockedPanel")))
    children.append(ui.loading_panel("loading"))
    return {"name": NAME, "objects": [
        frontend.music(),
        frontend.click_sound(),
        obj("ModeSelection", id="modeSelection",
            components=[comp("ModeSelection", btnSound=ref(frontend.CLICK_ID), loading=ref("loading"),
                             freeModeLockImg=ref("freeModeLockImg"),
                             lockedPanel=ref("lockedPanel"))]),
        frontend.canvas(children),
    ]}


def problems():
    groups = [("ModeSelection", [(b[0], b[2]) for b in BUTTONS]),
              ("LockedPanel", frontend.panel_buttons(LOCKED_PANEL))]
    return ui.layout_problems(groups)


def files():
    return {scene_path(NAME): scene()}
