"""The options screen, one panel over the main menu and over the paused mission: the music
and effects volumes, fullscreen, shadows and vsync on the left, the controls of each virtual
button on the keyboard, the mouse and the gamepad on the right, each a button that waits for
the new control. The `OptionsMenu` object that drives it sits beside the panel."""

from . import ui
from .common import comp, obj, ref

TARGET = "optionsMenu"
PANEL = "optionsPanel"


def call(method, argument=None):
    return [ui.binding(ref(TARGET), "OptionsMenu", method, argument)]


# Left column: (object name, label, value text id, [(button name, label, method, argument)]).
SETTINGS = [
    ("Music", "Music", "optMusicText",
     [("MusicDownButton", "-", "changeMusicVolume", -1), ("MusicUpButton", "+", "changeMusicVolume", 1)]),
    ("Effects", "Effects", "optEffectsText",
     [("EffectsDownButton", "-", "changeEffectsVolume", -1),
      ("EffectsUpButton", "+", "changeEffectsVolume", 1)]),
    ("Fullscreen", "Fullscreen", "optFullscreenText", [("FullscreenButton", None, "toggleFullscreen", None)]),
    ("Shadows", "Shadows", "optShadowsText", [("ShadowsButton", None, "toggleShadows", None)]),
    ("Vsync", "Vsync", "optVsyncText", [("VsyncButton", None, "toggleVsync", None)]),
]
SETTINGS_TOP = 800  # bottom edge of the first row; rows go down by SETTINGS_STEP
SETTINGS_STEP = 100
LEFT = 140

# Right column: the virtual buttons of assets/config/bindings.json, with their labels.
CONTROLS = [
    ("A", "Power"), ("Fire1", "Gun"), ("Fire2", "Missile"), ("grab", "Hook"), ("Jump", "Jump"),
    ("Run", "Run"), ("Punch", "Punch"), ("Kick", "Kick"), ("Block", "Shield"), ("Lock", "Lock on"),
]
# Shown below them, not rebound: (object name, label, "x-axis,y-axis").
AXES = [("Move", "Move", "Horizontal,Vertical"), ("Camera", "Camera", "Mouse X,Mouse Y")]
FIXED_COLOUR = "#3a3f4b"
DEVICES = [("Keyboard", "rebindKeyboard", "keyboardTexts"), ("Mouse", "rebindMouse", "mouseTexts"),
           ("Gamepad", "rebindGamepad", "gamepadTexts")]
TABLE_LEFT = 900
LABEL_WIDTH = 200
CELL_WIDTH = 230
CELL_GAP = 12
ROW_TOP = 790  # bottom edge of the first row
ROW_STEP = 58
ROW_HEIGHT = 50

BOTTOM_BUTTONS = [
    ("BackButton", "Back", ("bottom-left", LEFT, 70, 280, 100), "toggleOptions", False),
    ("ResetControlsButton", "Reset controls", ("bottom-left", LEFT + 300, 70, 340, 100),
     "resetControls", None),
]
STATUS_BOX = ("bottom-left", TABLE_LEFT, 80, 3 * CELL_WIDTH + 2 * CELL_GAP + LABEL_WIDTH, 60)
# Where the main menu and the pause panel put the button that opens it.
OPEN_LABEL = "Options"


def cell_x(i):
    return TABLE_LEFT + LABEL_WIDTH + i * (CELL_WIDTH + CELL_GAP)


def row_y(r):
    return ROW_TOP - r * ROW_STEP


def value_button(name, text_id, box, method, argument, size=40):
    """A button whose label is a text the menu writes (a value, a control)."""
    return obj(name, components=[ui.rect(box), comp("Image", color=ui.BUTTON_COLOUR),
                                 comp("Button", onClick=call(method, argument))],
               children=[ui.label("", size, "Label", id=text_id)])


def settings_rows():
    out, buttons = [], []
    for i, (name, text, text_id, row_buttons) in enumerate(SETTINGS):
        y = SETTINGS_TOP - i * SETTINGS_STEP
        out.append(ui.label(text, 44, name + "Label", ("bottom-left", LEFT, y, 300, 80),
                            alignment="MiddleLeft"))
        if len(row_buttons) == 2:
            (down, dl, dm, da), (up, ul, um, ua) = row_buttons
            boxes = [("bottom-left", LEFT + 320, y, 90, 80), ("bottom-left", LEFT + 580, y, 90, 80)]
            out.append(ui.button(down, dl, boxes[0], call(dm, da), size=48))
            out.append(ui.label("", 40, name + "Value", ("bottom-left", LEFT + 420, y, 150, 80),
                                id=text_id))
            out.append(ui.button(up, ul, boxes[1], call(um, ua), size=48))
            buttons += [(down, boxes[0]), (up, boxes[1])]
        else:
            bname, _, method, argument = row_buttons[0]
            box = ("bottom-left", LEFT + 320, y, 350, 80)
            out.append(value_button(bname, text_id, box, method, argument))
            buttons.append((bname, box))
    return out, buttons


def cell_box(r, i):
    return ("bottom-left", cell_x(i), row_y(r), CELL_WIDTH, ROW_HEIGHT)


def controls_table():
    out = [ui.label("Controls", 48, "ControlsTitle", ("bottom-left", TABLE_LEFT, 880, 190, 70),
                    alignment="MiddleLeft")]
    for i, (device, _, _) in enumerate(DEVICES):
        out.append(ui.label(device, 32, device + "Header",
                            ("bottom-left", cell_x(i), ROW_TOP + ROW_STEP, CELL_WIDTH, ROW_HEIGHT)))
    for r, (control, text) in enumerate(CONTROLS):
        out.append(ui.label(text, 32, control + "Label",
                            ("bottom-left", TABLE_LEFT, row_y(r), LABEL_WIDTH, ROW_HEIGHT),
                            alignment="MiddleLeft"))
        for i, (device, method, _) in enumerate(DEVICES):
            out.append(value_button(f"{control}{device}Button", f"opt{control}{device}",
                                    cell_box(r, i), method, r, size=30))
    for a, (name, text, _) in enumerate(AXES):
        r = len(CONTROLS) + a
        out.append(ui.label(text, 32, name + "Label",
                            ("bottom-left", TABLE_LEFT, row_y(r), LABEL_WIDTH, ROW_HEIGHT),
                            alignment="MiddleLeft"))
        for i, (device, _, _) in enumerate(DEVICES):
            out.append(obj(f"{name}{device}", components=[ui.rect(cell_box(r, i)),
                                                          comp("Image", color=FIXED_COLOUR,
                                                               raycastTarget=False)],
                           children=[ui.label("", 26, "Label", id=f"opt{name}{device}")]))
    return out


def panel():
    """The hidden panel and the object that drives it."""
    rows, _ = settings_rows()
    children = [obj("Window", components=[ui.rect(("center", 0, 0, 1800, 1040)),
                                          comp("Image", color=ui.WINDOW_COLOUR)]),
                ui.title("Options", ("top", 0, -30, 900, 100), 80),
                ui.label("Sound and display", 48, "SettingsTitle",
                         ("bottom-left", LEFT, 880, 700, 70), alignment="MiddleLeft"),
                *rows, *controls_table(),
                ui.label("", 32, "Status", STATUS_BOX, id="optStatusText", alignment="MiddleLeft")]
    children += [ui.button(name, text, box, call(method, argument))
                 for name, text, box, method, argument in BOTTOM_BUTTONS]
    return obj("OptionsPanel", id=PANEL, active=False,
               components=[ui.stretch(), comp("Image", color=ui.PANEL_DIM)], children=children)


def menu(click_id=None):
    fields = dict(panel=ref(PANEL), musicText=ref("optMusicText"), effectsText=ref("optEffectsText"),
                  fullscreenText=ref("optFullscreenText"), shadowsText=ref("optShadowsText"),
                  vsyncText=ref("optVsyncText"), statusText=ref("optStatusText"),
                  controls=[c for c, _ in CONTROLS], labels=[t for _, t in CONTROLS])
    for device, _, field in DEVICES:
        fields[field] = [ref(f"opt{c}{device}") for c, _ in CONTROLS]
    fields["axes"] = [pair for _, _, pair in AXES]
    fields["axisTexts"] = [ref(f"opt{name}{d}") for name, _, _ in AXES for d, _, _ in DEVICES]
    if click_id:
        fields["btnSound"] = ref(click_id)
    return obj("OptionsMenu", id=TARGET, components=[comp("OptionsMenu", **fields)])


def open_button(box):
    return ui.button("OptionsButton", OPEN_LABEL, box, call("toggleOptions", True))


def problems():
    _, buttons = settings_rows()
    buttons += [(b[0], b[2]) for b in BOTTOM_BUTTONS]
    buttons += [(f"{c}{d}Button", cell_box(r, i))
                for r, (c, _) in enumerate(CONTROLS) for i, (d, _, _) in enumerate(DEVICES)]
    return ui.layout_problems([("OptionsPanel", buttons)])


def files():
    return {}
