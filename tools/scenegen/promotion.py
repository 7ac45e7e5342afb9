"""The cross-promotion: its manager, which fetches the promoted apps' pictures and links at
the start of the run and keeps them across scenes (the first copy of a run stays), and the
main menu's panel of promotion buttons, each showing its app's picture once it is known and
opening the app's page when tapped. The apps and their addresses are build settings
(assets/config/build.json, "services.promotions"); the panel shows one button for each."""

import json
import os

from . import ui
from .common import comp, obj, ref

BUILD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "config",
                     "build.json")
PANEL_ID = "promoPanel"
SEARCHING_ID = "promoSearching"
TILE = (400, 200)


def apps():
    with open(BUILD, encoding="utf-8") as f:
        return [p["name"] for p in json.load(f)["services"]["promotions"]]


def manager():
    return obj("CrossPromotionManager", components=[comp("cpManager")])


def tile_box(i, count):
    gap = 40
    width = count * TILE[0] + (count - 1) * gap
    x = -width / 2 + TILE[0] / 2 + i * (TILE[0] + gap)
    return ("center", int(x), 10, TILE[0], TILE[1])


def promotion_button(i, name, count):
    """A picture that opens its app; off, and not tappable, until the picture is known."""
    id = f"promo{i + 1}"
    caption = ui.label(name, 34, "Caption", ("bottom", 0, -50, TILE[0], 44))
    caption["active"] = False
    return obj(f"Promotion{i + 1}", id=id,
               components=[ui.rect(tile_box(i, count)), comp("RawImage", color="#ffffff"),
                           comp("Button", interactable=False,
                                onClick=[ui.binding(ref(id), "LoadCp", "OpenLink")]),
                           comp("LoadCp", CpID=i, YourRawImage=ref(id))],
               children=[caption])


PANEL = {
    "name": "CrossPromoPanel", "field": PANEL_ID, "title": "More games from us",
    "window": ("center", 0, 0, 1500, 640), "title_rect": ("center", 0, 230, 1300, 100),
    "buttons": [("CloseButton", "Close", ("center", 0, -230, 300, 100), "SetActive", False)],
}


def panel():
    """Hidden until CrossPromotion opens it; "Looking for offers..." shows for a moment."""
    names = apps()
    hide = lambda method, argument: [ui.binding(ref(PANEL_ID), "GameObject", method, argument)]
    p = ui.panel(PANEL, hide)
    searching = ui.label("Looking for offers...", 36, "Searching", ("center", 0, 160, 900, 60),
                         id=SEARCHING_ID)
    searching["components"].append(comp("DisableAdUi"))
    p["children"] += [promotion_button(i, n, len(names)) for i, n in enumerate(names)]
    p["children"].append(searching)
    return p


def opener_bindings():
    """What opens the panel: CrossPromotion, and the hint shown again."""
    return [ui.binding(ref("crossPromotion"), "CrossPromotion", "CallCrossPromoAd"),
            ui.binding(ref(SEARCHING_ID), "GameObject", "SetActive", True)]


def cross_promotion():
    return obj("CrossPromotion", id="crossPromotion",
               components=[comp("CrossPromotion", AdsArray=[ref(PANEL_ID)])])


def buttons():
    """(name, rect) of the panel's buttons, for the layout check."""
    names = apps()
    return [(f"Promotion{i + 1}", tile_box(i, len(names))) for i in range(len(names))] + \
        [(b[0], b[2]) for b in PANEL["buttons"]]
