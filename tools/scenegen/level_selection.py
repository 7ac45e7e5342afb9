"""The scene "LevelSelection": the career's missions on two pages of buttons; the missions
beyond the stored progress keep their locks."""

from . import frontend, ui
from .common import comp, obj, ref, scene_path
from .gameplay import LEVEL_COUNT

NAME = "LevelSelection"
LEVELS = frontend.caller("levelSelection", "LevelSelection")
PAGES = [range(1, 9), range(9, LEVEL_COUNT + 1)]  # the missions of pages 1 and 2
COLUMNS = 4
TILE = (300, 220)
TILE_COLUMNS = [-540, -180, 180, 540]
TILE_ROWS = [130, -150]

BUTTONS = [
    ("BackButton", "Back", ui.BACK_BOX, LEVELS("toMainMenu")),
    ("ModesButton", "Modes", ("top-right", -320, -40, 240, 100), LEVELS("toModeSelection")),
    ("HeroesButton", "Heroes", ("top-right", -40, -40, 240, 100), LEVELS("toVehicleSelection")),
    ("PrevPageButton", "<", ("center", -840, -10, 120, 200), LEVELS("prevLevels")),
    ("NextPageButton", ">", ("center", 840, -10, 120, 200), LEVELS("nextLevels")),
]
# Never shown: the screen hides it as it starts.
SELECT = ("SelectButton", "Play", ("bottom", 0, 60, 360, 110), LEVELS("toGamePlay"))

LOCKED_PANEL = {
    "name": "LevelLockedPanel", "field": "levelLockedPanel", "title": "Mission locked",
    "texts": [("Text", "Complete the missions before it first.", ("center", 0, 40, 900, 100),
               None)],
    "cancel": "OkButton",
    "buttons": [("OkButton", "OK", ("center", 0, -120, 260, 110), "toggleLockPanel", False)],
}


def tile_box(k):
    return ("center", TILE_COLUMNS[k % COLUMNS], TILE_ROWS[k // COLUMNS], *TILE)


def level_button(n, k):
    """Mission n, the k-th of its page, with its lock (hidden once it is unlocked)."""
    lock = obj("Lock", id=f"lock{n}",
               components=[ui.stretch(), comp("Image", color=[0, 0, 0, 0.6], raycastTarget=False)],
               children=[ui.label("Locked", 36, "Text", ("bottom", 0, 14, 280, 50))])
    caption = ui.label("Mission", 34, "Caption", ("top", 0, -14, 280, 50))
    b = ui.button(f"Level{n}Button", str(n), tile_box(k), LEVELS("selectLevel", n), size=96,
                  children=[caption, lock])
    return b


def page(i, levels):
    first = levels[0]
    # The screen shows page 1 as it starts.
    return obj(f"Page{i + 1}", id=("first", "second")[i], active=None if i == 0 else False,
               components=[ui.stretch()],
               children=[level_button(n, n - first) for n in levels])


def scene():
    children = [ui.background(), ui.skyline(), ui.title("Choose a Mission")]
    children += [page(i, p) for i, p in enumerate(PAGES)]
    for name, text, box, on_click in BUTTONS:
        children.append(ui.button(name, text, box, on_click, cancel=name == "BackButton",
                                  size=64 if len(text) == 1 else 40))
    name, text, box, on_click = SELECT
    children.append(ui.button(name, text, box, on_click, id="selectBtn"))
    children.append(ui.panel(LOCKED_PANEL, LEVELS))
    children.append(ui.loading_panel("loading"))
    return {"name": NAME, "objects": [
        frontend.music(),
        frontend.click_sound(),
        obj("LevelSelection", id="levelSelection",
            components=[comp("LevelSelection", btnSound=ref(frontend.CLICK_ID), loading=ref("loading"),
                             locks=[ref(f"lock{n}") for n in range(1, LEVEL_COUNT + 1)],
                             levelLockedPanel=ref("levelLockedPanel"), selectBtn=ref("selectBtn"),
                             first=ref("first"), second=ref("second"))]),
        frontend.canvas(children),
    ]}


def problems():
    found = []
    for i, levels in enumerate(PAGES):
        tiles = [(f"Level{n}Button", tile_box(n - levels[0])) for n in levels]
        found += ui.layout_problems([(f"Page{i + 1}", [(b[0], b[2]) for b in BUTTONS] + tiles)])
        if len(levels) > COLUMNS * len(TILE_ROWS):
            found.append(f"page {i + 1} holds {len(levels)} missions; it has room for "
                         f"{COLUMNS * len(TILE_ROWS)}")
    found += ui.layout_problems([("LevelLockedPanel", frontend.panel_buttons(LOCKED_PANEL))])
    if sum(len(p) for p in PAGES) != LEVEL_COUNT:
        found.append("the pages do not hold every mission once")
    return found


def files():
    return {scene_path(NAME): scene()}
